#include "game/movement/DirectionalLightManager.h"

#include "engine/tween/Tweens.h"

eng::Ref<DirectionalLightManager> DirectionalLightManager::instance;

void DirectionalLightManager::Awake() {
    if (!instance) instance = this;
}

void DirectionalLightManager::RotateLight() {
    // The pitch and roll given are the x and z of the current rotation quaternion, as tuned.
    const glm::quat q = transform().rotation();
    eng::tween::rotateTo(this, glm::vec3(q.x, kLevelEndYaw, q.z), kTurnSeconds);
}

void DirectionalLightManager::Describe(eng::TypeBuilder<DirectionalLightManager>& b) {
    b.op("RotateLight", &DirectionalLightManager::RotateLight);
}
ENG_REGISTER_COMPONENT(DirectionalLightManager);
