/*
 * Takes the player from a finished level to the next: an optional wait for the money count-up, an
 * interstitial, a pause, then the load through the scene manager.
 */
#include "game/meta/LevelLeaving.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/common/Vocabulary.h"
#include "game/flow/GameManager.h"
#include "game/flow/SceneManagement.h"
#include "game/levelend/DiamondCollect.h"

void LevelLeaving::LoadNextLevel(eng::World& world) {
    eng::Entity* manager = world.find(EntityName::SceneManager);
    SceneManagement* scene = manager ? manager->getComponent<SceneManagement>() : nullptr;
    if (!scene) {
        eng::log("no scene manager in the level: the next level cannot load");
        return;
    }
    scene->LoadNextScene();
}

// The world is held by reference across the waits, so it must outlive the routine.
eng::Routine LevelLeaving::AfterCountUp(eng::World& world) {
    eng::World* w = &world;
    // A deadline on the world's clock, so a count-up that never finishes cannot hold the player in
    // the level. A missing counter ends the wait at once.
    const double giveUpAt = world.clock() + kMaxCountUpSeconds;
    co_await eng::WaitUntil{[w, giveUpAt] {
        const DiamondCollect* counter = DiamondCollect::instance.get();
        return !counter || !counter->countingUp() || w->clock() >= giveUpAt;
    }};
    if (GameManager::instance) GameManager::instance->ShowInterstitial();
    co_await eng::WaitSeconds{kAfterInterstitialSeconds};
    LoadNextLevel(world);
}

eng::Routine LevelLeaving::AfterInterstitial(eng::World& world) {
    if (GameManager::instance) GameManager::instance->ShowInterstitial();
    co_await eng::WaitSeconds{kAfterInterstitialSeconds};
    LoadNextLevel(world);
}
