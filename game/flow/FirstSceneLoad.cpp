/*
 * Leaves the boot scene by asking SceneManagement to load at Start, keeping no state.
 */
#include "game/flow/FirstSceneLoad.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/SceneManagement.h"

ENG_REGISTER_COMPONENT(FirstSceneLoad);

void FirstSceneLoad::Describe(eng::TypeBuilder<FirstSceneLoad>&) {}

void FirstSceneLoad::Start() { SceneManagement::load(); }
