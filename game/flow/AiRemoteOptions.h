#pragma once
#include <vector>

#include "engine/store/JsonMapping.h"

// Strength of the level-end AI crowd per level, as tuned remotely; element L - 1 belongs to level L.
struct aiRemoteOptions {
    std::vector<int> AI_Atk_lvl;  // attack level
    std::vector<int> AI_Def_lvl;  // defence level
    std::vector<int> AI_Count;    // crowd size

    // JSON field names are the member names.
    static const eng::JsonRecord<aiRemoteOptions>& jsonMapping();
};
