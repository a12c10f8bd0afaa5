#pragma once
#include <string>

#include "game/flow/LevelOptions.h"

namespace eng {
class Assets;
}

// Which level template a level number plays: the first levels one by one from `uniqueLevels`, then
// `recurringLevels` over and over.
class LevelTemplateChoice {
public:
    // The lists built into the game (the remote tuning's defaults): levels 1..17 play templates 1..17,
    // then templates 5..17 repeat.
    static const LevelOptions& defaultLists();

    // Template number of `level` (below 1 counts as 1) by `lists`; 0 when either list is empty.
    static int fromLists(int level, const LevelOptions& lists);

    // Asset path of a template number: "LevelData/Level" followed by the number.
    static std::string assetPath(int templateNumber);

    // Asset path to spawn for `level`: the choice of `lists` when that template exists and reads as JSON,
    // else (with a log line saying why) the choice of the built-in lists. Empty when not even that one does.
    static std::string choose(int level, const LevelOptions& lists, eng::Assets& assets);
};
