/*
 * Names the two template lists for JSON; the static mapping is built once, on first use, and
 * returned by reference.
 */
#include "game/flow/LevelOptions.h"

const eng::JsonRecord<LevelOptions>& LevelOptions::jsonMapping() {
    static const auto mapping = eng::JsonRecord<LevelOptions>()
                                    .field("uniqueLevels", &LevelOptions::uniqueLevels)
                                    .field("recurringLevels", &LevelOptions::recurringLevels);
    return mapping;
}
