#pragma once
#include <vector>

#include "engine/store/JsonMapping.h"

// Which level templates the levels play, as tuned remotely: `uniqueLevels` for levels 1..U in order,
// then `recurringLevels` over and over.
struct LevelOptions {
    std::vector<int> uniqueLevels;
    std::vector<int> recurringLevels;

    // JSON field names are the member names.
    static const eng::JsonRecord<LevelOptions>& jsonMapping();
};
