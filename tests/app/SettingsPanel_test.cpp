// The settings panel in the simulator: switched off from the start screen's gear, sound and
// vibration stay off for this run and the next one on the same stores, and come back when switched on.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

std::string simBinary() {
    const char* bin = std::getenv("GAME_SIM_BIN");
    return bin ? bin : "";
}

// Serves both as the time of the starting touch and as the border after which a sound counts as
// heard in play, so the two cannot drift apart.
constexpr double kPlayStarts = 0.5;

struct Heard {
    int sounds = 0;
    int soundsInPlay = 0;  // after the start screen's clicks
    int clickSounds = 0;
    int haptics = 0;
    int gates = 0;
    // Button names in trace order, so a comparison checks the sequence of clicks as well as which
    // buttons answered.
    std::vector<std::string> clicked;
};

// Level 3 hands off on the stores in `dir`, after clicking `clicks` (entity names) on the start screen.
Heard play(const testsupport::TempDir& dir, const std::vector<std::string>& clicks) {
    json input = json::array();
    // Raised before each use: four clicks fall at 0.15, 0.20, 0.25 and 0.30 s. A longer list must
    // still end before play starts at 0.5 s.
    double t = 0.1;
    for (const std::string& name : clicks) input.push_back({{"t", t += 0.05}, {"click", name}});
    input.push_back({{"t", kPlayStarts}, {"touch", "began"}, {"x", 360}, {"y", 400}});
    input.push_back({{"t", 0.6}, {"touch", "ended"}});
    // The input is replaced at each call while the data folder stays the same, which is how one
    // call's settings reach the next.
    dir.write("input.json", input.dump());
    const std::string command = "'" + simBinary() + "' --level 3 --seconds 12 --input " + dir.file("input.json") +
                                " --data-dir " + dir.file("data") + " --trace " + dir.file("trace.jsonl") +
                                " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Heard run;
    std::ifstream in(dir.file("trace.jsonl"));
    for (std::string line; std::getline(in, line);) {
        const json r = json::parse(line, nullptr, false);
        const std::string kind = r.value("kind", "");
        run.sounds += kind == "sound";
        run.soundsInPlay += kind == "sound" && r.value("t", 0.0) > kPlayStarts;
        run.clickSounds += kind == "sound" && r.value("effect", "") == "click";
        run.haptics += kind == "haptic";
        run.gates += kind == "gate";
        if (kind == "click") run.clicked.push_back(r.value("button", ""));
    }
    return run;
}

// The four runs share one folder and depend on their order: a baseline, switching off, a plain
// restart, then switching on again. Each starts from the settings the one before it left behind.
TEST(SettingsPanel, SwitchedOffSoundAndVibrationStayOffAcrossARestart) {
    if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    testsupport::TempDir dir("settings-panel");
    const Heard heard = play(dir, {});
    EXPECT_GT(heard.soundsInPlay, 3);
    EXPECT_GT(heard.haptics, 3);

    const Heard off = play(dir, {"SettingsGear", "SoundButton", "VibrationButton", "SettingsCloseButton"});
    EXPECT_EQ(off.clicked,
              (std::vector<std::string>{"SettingsGear", "SoundButton", "VibrationButton", "SettingsCloseButton"}));
    EXPECT_EQ(off.clickSounds, 1) << "only the gear's own click, before sound went off";
    EXPECT_EQ(off.soundsInPlay, 0);
    EXPECT_EQ(off.haptics, 0);
    // Equal gate counts show that the level really ran, so the zeros above mean silence and not a
    // run that stalled behind the panel.
    EXPECT_EQ(off.gates, heard.gates) << "the panel closed and the run played as before";

    const Heard restarted = play(dir, {});
    EXPECT_EQ(restarted.sounds, 0) << "kept in the stores";
    EXPECT_EQ(restarted.haptics, 0);
    EXPECT_EQ(restarted.gates, heard.gates);

    // The same clicks as before now have the opposite effect, because the buttons toggle what is
    // stored. The gear is clicked while sound is still off, so only three of the four clicks are
    // heard.
    const Heard on = play(dir, {"SettingsGear", "SoundButton", "VibrationButton", "SettingsCloseButton"});
    EXPECT_EQ(on.clickSounds, 3) << "the sound switch's own click (sound is on by then), the vibration's, the close's";
    EXPECT_EQ(on.soundsInPlay, heard.soundsInPlay);
    EXPECT_EQ(on.haptics, heard.haptics);
}

TEST(SettingsPanel, TheLanguageChosenThereIsKeptForTheNextRun) {
    if (simBinary().empty()) GTEST_SKIP() << "GAME_SIM_BIN not set";
    testsupport::TempDir dir("settings-language");
    // Built once and run twice: the paths are fixed, so only the content of input.json differs
    // between the runs.
    const std::string command = "'" + simBinary() + "' --level 3 --seconds 1 --input " + dir.file("input.json") +
                                " --data-dir " + dir.file("data") + " --trace " + dir.file("trace.jsonl") +
                                " > /dev/null 2>&1";
    dir.write("input.json", R"([{"t":0.1,"click":"SettingsGear"},{"t":0.2,"click":"LanguageButton"}])");
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The second run opens and closes the panel without touching the language, so a value that was
    // lost on restart or reset by the panel would show up in the stored file.
    dir.write("input.json", R"([{"t":0.1,"click":"SettingsGear"},{"t":0.2,"click":"SettingsCloseButton"}])");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream prefs(dir.file("data") + "/prefs");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A missing file gives an empty text, which fails the search below.
    const std::string stored((std::istreambuf_iterator<char>(prefs)), std::istreambuf_iterator<char>());
    EXPECT_NE(stored.find("\"Language\":1"), std::string::npos) << "English, kept: " << stored;
}

}  // namespace
