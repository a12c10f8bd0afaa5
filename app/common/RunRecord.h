#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/common/SessionOptions.h"

// A run as a player can send it back: how it was launched, the player's stores as they were when it
// began, every frame's time step and screen, and its input as the simulator's input events. The
// simulator's --replay plays it again to the same trace.
//
// File form (JSON):
//   {"version":1, "platform":"desktop", "level":0, "template":"", "scene":"", "seed":1, "ads":"ready",
//    "screen":[720,1280], "remote":{...} or null,
//    "stores":{"prefs":"<hex bytes>", ...},
//    "frames":[0.016667, [0.016667, 720, 1300], ...],     // a step, or a step and the new screen size
//    "input":[{"t":0.5,"touch":"began","x":360,"y":400}, ...]}
struct RunRecord {
    static constexpr int kVersion = 1;

    struct Frame {
        float dt = 0.0f;
        int width = 0;   // the screen from this frame on; 0: unchanged
        int height = 0;
    };

    std::string platform = "desktop";
    SessionOptions launch;        // level, template, scene, seed and ads of the run
    int width = 720;              // the game's screen at the start
    int height = 1280;
    nlohmann::json remote;        // the remote override's values; null when none was given
    std::vector<std::pair<std::string, std::string>> stores;  // data folder file -> bytes
    std::vector<Frame> frames;
    nlohmann::json input = nlohmann::json::array();

    nlohmann::json toJson() const;
    // False with a reason for a document that is not a run record or is damaged.
    static bool fromJson(const nlohmann::json& doc, RunRecord& out, std::string& error);
    bool write(const std::string& file, std::string& error) const;
    static bool read(const std::string& file, RunRecord& out, std::string& error);
};
