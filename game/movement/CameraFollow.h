#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// The camera rig: follows the crowd's leader at a fixed offset and performs the level's camera moves.
class CameraFollow : public eng::Component {
public:
    // The registered instance (the first live one).
    static eng::Ref<CameraFollow> instance;

    eng::EntityRef target;  // the followed entity; empty: no following

    // Eases back into following and shows the crowd-count badge.
    void ActivateCamera();
    // Into and out of a fly section.
    void FlyMode();
    void ExitFlyMode();

    void Awake() override;
    static void Describe(eng::TypeBuilder<CameraFollow>& b);
};
