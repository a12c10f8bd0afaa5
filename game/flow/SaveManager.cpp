/*
 * Keeps the player's progress in plain int fields and copies them to and from the save store under
 * one save name. The table returned by members() is walked by both load() and SaveManagerSave(),
 * so a value takes part in saving only if it is listed there. Awake claims the shared instance
 * first and then loads.
 */
#include "game/flow/SaveManager.h"

#include <map>

#include "engine/core/TypeRegistry.h"
#include "game/flow/ProgressStores.h"

ENG_REGISTER_COMPONENT(SaveManager);

void SaveManager::Describe(eng::TypeBuilder<SaveManager>& b) {
    b.field("money", &SaveManager::money)
        .field("earningLevel", &SaveManager::earningLevel)
        .field("StackLevel", &SaveManager::StackLevel)
        .field("attackLevel", &SaveManager::attackLevel)
        .field("defenceLevel", &SaveManager::defenceLevel);
    b.op("SaveManagerSave", &SaveManager::SaveManagerSave);
}

std::vector<std::pair<std::string, int*>> SaveManager::members() {
    return {{"money", &money},
            {"earningLevel", &earningLevel},
            {"StackLevel", &StackLevel},
            {"attackLevel", &attackLevel},
            {"defenceLevel", &defenceLevel}};
}

void SaveManager::Awake() {
    instance.claim(*this);
    load();
}

void SaveManager::OnDestroy() { instance.release(*this); }

void SaveManager::load() {
    std::map<std::string, int> stored;
    // The map starts with the current values, so a name the store leaves untouched is written back
    // unchanged.
    for (const auto& [name, value] : members()) stored[name] = *value;
    if (!ProgressStores::of(world()).saves().load(kSaveName, stored)) return;
    for (const auto& [name, value] : members()) *value = stored[name];
}

void SaveManager::SaveManagerSave() {
    std::vector<std::pair<std::string, int>> values;
    for (const auto& [name, value] : members()) values.emplace_back(name, *value);
    ProgressStores::of(world()).saves().write(kSaveName, values);
}
