#pragma once
#include <string>

namespace eng {
class World;
}

// Choices a host (the simulator, a desktop or web launcher) makes for a world before its boot scene
// loads. The level scene reads them; nothing here is saved, and a new world starts with none.
struct LaunchOptions {
    // Level number to play, written as the stored level number when the level scene first loads
    // (then cleared, so "next level" goes on from it). 0 or less keeps the stored number.
    int level = 0;
    // Level template to spawn instead of the one the level number picks, on every load of the level
    // scene: an asset path under the content folder ("LevelData/Level3") or a template JSON file
    // anywhere (a QA's own file). Empty: the level's own template.
    std::string levelTemplate;
    // The system's language as the host knows it (a locale such as "zh_CN.UTF-8" or a tag such as
    // "en-US"); the game's texts follow it until the player chooses a language. Empty: unknown.
    std::string systemLanguage;

    // The options of `world`.
    static LaunchOptions& of(eng::World& world);
};
