#pragma once
#include <memory>

#include "engine/core/WorldSystem.h"
#include "engine/store/PrefStore.h"
#include "engine/store/SaveStore.h"

// The preference store (level number, highscore) and the save store (money, upgrade levels) of one world,
// opened on first use in the world's data folder. Every reader shares these two objects, so a value written by
// one component is what the next one reads.
class ProgressStores : public eng::WorldSystem {
public:
    // The stores of the world game code runs in.
    static ProgressStores& current();
    static ProgressStores& of(eng::World& world);

    eng::PrefStore& prefs();
    eng::SaveStore& saves();

private:
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::SaveStore> saves_;
};
