/*
 * Ties the record's three per-level lists to their JSON names in one mapping, built on the first
 * call and shared by reference with every later caller.
 */
#include "game/flow/AiRemoteOptions.h"

const eng::JsonRecord<aiRemoteOptions>& aiRemoteOptions::jsonMapping() {
    static const auto mapping = eng::JsonRecord<aiRemoteOptions>()
                                    .field("AI_Atk_lvl", &aiRemoteOptions::AI_Atk_lvl)
                                    .field("AI_Def_lvl", &aiRemoteOptions::AI_Def_lvl)
                                    .field("AI_Count", &aiRemoteOptions::AI_Count);
    return mapping;
}
