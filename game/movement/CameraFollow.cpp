#include "game/movement/CameraFollow.h"

eng::Ref<CameraFollow> CameraFollow::instance;

void CameraFollow::Awake() {
    if (!instance) instance = this;
}

void CameraFollow::ActivateCamera() {}

void CameraFollow::FlyMode() {}

void CameraFollow::ExitFlyMode() {}

void CameraFollow::Describe(eng::TypeBuilder<CameraFollow>& b) {
    b.field("target", &CameraFollow::target);
    b.op("ActivateCamera", &CameraFollow::ActivateCamera)
        .op("FlyMode", &CameraFollow::FlyMode)
        .op("ExitFlyMode", &CameraFollow::ExitFlyMode);
}
ENG_REGISTER_COMPONENT(CameraFollow);
