#include "game/movement/DirectionalLightManager.h"

#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void DirectionalLightManager::Awake() {
    instance.claim(*this);
}

void DirectionalLightManager::OnDestroy() { instance.release(*this); }

void DirectionalLightManager::RotateLight() {
    // The pitch and roll given are the x and z of the current rotation quaternion, as tuned.
    const glm::quat q = transform().rotation();
    eng::tween::rotateTo(this, glm::vec3(q.x, kLevelEndYaw, q.z), kTurnSeconds);
}

void DirectionalLightManager::Describe(eng::TypeBuilder<DirectionalLightManager>& b) {
    b.op("RotateLight", &DirectionalLightManager::RotateLight);
}
ENG_REGISTER_COMPONENT(DirectionalLightManager);
