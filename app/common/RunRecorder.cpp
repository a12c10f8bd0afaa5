/*
 * Gathers a run into a RunRecord while it is played. begin() takes the starting state, copying the
 * data folder before play changes it; after that, frame() adds one step and the input of each
 * frame, and scripted() adds clicks and ad results that never pass through the touch list. Both
 * stamp events with the clock plus the coming step, so events of one frame share one time.
 */
#include "app/common/RunRecorder.h"

#include <filesystem>

#include "engine/core/World.h"
#include "engine/store/FileRead.h"
#include "engine/store/JsonMapping.h"

namespace {

// Bigger files are no store of the game's: they stay out of the record.
constexpr std::size_t kMaxStoreFileBytes = std::size_t(1) << 20;

}  // namespace

void RunRecorder::begin(const SessionOptions& launch, const std::string& platform, const std::string& dataDir,
                        int width, int height) {
    record_ = RunRecord();
    record_.platform = platform;
    record_.launch = launch;
    record_.width = width_ = width;
    record_.height = height_ = height;
    if (!launch.remoteFile.empty()) {
        const eng::FileRead remote = eng::FileRead::of(launch.remoteFile);
        nlohmann::json values;
        // A remote file that cannot be read or is not an object leaves the value null, as if none
        // was given.
        if (remote.ok() && eng::parseJson(remote.text, values) && values.is_object()) record_.remote = values;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 is a prefix test. Earlier run records and the half-written files
        // of RunRecord::write() are skipped, or each record would carry the one before it.
        if (!entry.is_regular_file(error) || name.rfind(kLastRunFile, 0) == 0 || name.find(".partial") != std::string::npos)
            continue;
        const eng::FileRead file = eng::FileRead::of(entry.path().string(), kMaxStoreFileBytes);
        if (file.ok()) record_.stores.emplace_back(name, file.text);
    }
}

void RunRecorder::frame(eng::World& world, float dt) {
    const eng::Input& input = world.input();
    RunRecord::Frame step;
    step.dt = dt;
    // Only a change is stored. Going from 720x1280 to 720x1300 puts 720 and 1300 in this frame;
    // the next ones keep 0 until the size changes again.
    if (input.screenWidth() != width_ || input.screenHeight() != height_) {
        width_ = step.width = input.screenWidth();
        height_ = step.height = input.screenHeight();
    }
    record_.frames.push_back(step);
    // The time the script compares its events with, for the frame about to run.
    const double t = world.clock() + dt;
    for (const eng::Touch& touch : input.touches()) {
        const char* action = touch.phase == eng::TouchPhase::Began   ? "began"
                             : touch.phase == eng::TouchPhase::Moved ? "moved"
                             : touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Canceled
                                 ? "ended"
                                 : nullptr;
        if (!action) continue;  // a finger resting where it was
        record_.input.push_back({{"t", t},
                                 {"touch", action},
                                 {"finger", touch.fingerId},
                                 {"x", touch.position.x},
                                 {"y", touch.position.y}});
    }
    if (input.keyDown(eng::Key::Space)) record_.input.push_back({{"t", t}, {"key", "space"}});
}

void RunRecorder::scripted(const eng::World& world, float dt, const char* kind, const std::string& value) {
    record_.input.push_back({{"t", world.clock() + dt}, {kind, value}});
}
