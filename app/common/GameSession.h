#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/common/HostFolders.h"
#include "app/common/RunRecorder.h"
#include "app/common/SessionOptions.h"
#include "app/common/bot/Autopilot.h"
#include "engine/core/World.h"
#include "engine/host/InputScript.h"
#include "game/publisher/AdMediation.h"

class HttpTransport;

// What only the host knows: its name, its screen, where it keeps data by default, how it shows
// advertisements and reaches servers, and where its trace goes.
struct HostSetup {
    std::string platform = "sim";      // "sim", "desktop" or "web"
    int screenWidth = 720;
    int screenHeight = 1280;
    bool keepsProgress = false;        // no --data-dir: the player's own folder, else a fresh one removed at the end
    std::string systemLanguage;        // the system's locale or language tag; empty: unknown
    AdMediation::PresenterFactory adPresenter;     // empty: the simulator's presenter
    std::shared_ptr<HttpTransport> transport;      // null: no network
    std::function<void(const nlohmann::json&)> trace;  // empty: --trace FILE, else the world's log lines
};

// The one game every host runs: the content and data folders, the world, the game's launch
// options, the input script and the first scene. The simulator, the window and the web page
// each build one and only add their own frame loop, so they all start the same game. A fresh data
// folder the session made for itself goes with it; a given one and the player's own stay.
class GameSession {
public:
    // Builds the world and applies the launch options; the first scene is not loaded yet, so a
    // host can trace or set up what it needs first. False with a reason for bad options or files.
    bool open(const SessionOptions& options, const HostSetup& host, std::string& error);
    // Loads --scene (a scene name or a scene JSON file), else the boot scene.
    bool loadFirstScene(std::string& error);

    // One frame of `dt` seconds: the script's events (when scripted) or the autopilot's touches, clicks on buttons before
    // the frame's Update (as on a device), then the world's step.
    void step(float dt);

    // Keeps this run for the player to send back, from now on (before the first scene loads).
    void startRecording();
    const RunRecorder* recorder() const { return recorder_.get(); }
    // Writes the run so far to `file`; false with a reason.
    bool writeRecord(const std::string& file, std::string& error) const;

    // The game went out of sight (the window lost focus or was minimised, the page was hidden) or
    // came back. Hidden, its sound holds; the host stops stepping it meanwhile.
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }
    // Writes the saved progress and the preferences again and syncs the analytics journals, as the player
    // may never return.
    void writeStores();

    // The last record of a run: frames stepped, scene, entities and the crowd's size.
    nlohmann::json endSummary(long frames) const;

    eng::World& world() { return *world_; }
    eng::InputScript& script() { return script_; }
    bool scripted() const { return scripted_; }  // --input given: the script plays instead of the host's input
    // --bot given: the autopilot plays instead of the host's input (null otherwise).
    const Autopilot* autopilot() const { return autopilot_.get(); }

private:
    bool applyGameOptions(std::string& error);

    SessionOptions options_;
    std::string hostLanguage_;
    // Before the world, so that it goes after the world's stores are done with it.
    HostFolders::FreshFolder freshData_;
    std::unique_ptr<eng::World> world_;
    eng::InputScript script_;
    bool scripted_ = false;
    bool hidden_ = false;
    std::unique_ptr<RunRecorder> recorder_;
    float stepping_ = 0.0f;  // the step of the frame being fed, for the recorder
    std::unique_ptr<Autopilot> autopilot_;
};
