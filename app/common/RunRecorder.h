#pragma once
#include <string>

#include "app/common/RunRecord.h"

namespace eng {
class World;
}

// Keeps a run as it is played, for the player to send back (RunRecord): the launch and the data
// folder's files when it starts, then every frame's step, screen and input as the game reads them.
class RunRecorder {
public:
    // The name of the last run's record in the data folder.
    static constexpr const char* kLastRunFile = "last-run.json";

    // Notes the launch and copies the data folder's files (not the records of earlier runs).
    void begin(const SessionOptions& launch, const std::string& platform, const std::string& dataDir, int width,
               int height);
    // The frame about to be stepped by `dt`, after the host or the script set its input: its step,
    // any change of screen, and its touches and Space key as input events.
    void frame(eng::World& world, float dt);
    // A scripted button press or advertisement result, as the script gave it during this frame.
    void scripted(const eng::World& world, float dt, const char* kind, const std::string& value);

    const RunRecord& record() const { return record_; }

private:
    RunRecord record_;
    int width_ = 0;
    int height_ = 0;
};
