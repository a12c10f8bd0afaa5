#pragma once
#include <cstdint>
#include <string>

// Choices a page address can make, e.g. index.html?level=3&seed=7 (for testing a level on a phone).
struct LaunchQuery {
    int level = 0;               // 0: the stored level
    std::string levelTemplate;   // asset path of a level template to play instead ("LevelData/Level3")
    uint64_t seed = 0;           // 0: a seed from the clock
    std::string scene;           // empty: the boot scene

    // Reads "?key=value&..." text; unknown keys and bad values are ignored (and listed in `warnings`).
    static LaunchQuery parse(const std::string& query, std::string& warnings);
};
