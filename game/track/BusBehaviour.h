#pragma once
#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/core/TemplateRef.h"
#include "engine/graphics/Material.h"

namespace eng {
class SkinnedMeshRenderer;
}

// The bus on the track: it drives in from the side in the crowd's colour, and each effect shows
// the next multiplier ("1X", "2X", ...) floating up from its door while its body swells.
//
// Nothing in the game's code calls StartBus or DoEffect; the bus template binds them to two trigger
// volumes (BusTrigger), so a level only has to place the template:
// - a start volume across the track some way ahead of the bus: the first crowd member through it
//   starts the bus (StartBus) and moves the camera rig forward for it (CameraFollow.BusPose);
// - a door volume at the bus door: every crowd member that runs in calls DoEffect once.
class BusBehaviour : public eng::Component {
public:
    // The first bus controller created.
    static constexpr eng::Service<BusBehaviour> instance{};

    eng::EntityRef Bus;        // the bus body, inactive until the bus starts
    eng::TemplateRef XText;    // the floating multiplier label (BusTextBehaviour and a world text)
    eng::EntityRef busDoor;    // where each label appears
    eng::Ref<eng::SkinnedMeshRenderer> skinnedMeshRenderer;  // the bus body; blend shape 0 swells it
    float blendAmount = 0.0f;  // current weight of blend shape 0
    int Xnumber = 0;           // the multiplier on the last label
    eng::MaterialPtr StickMat; // the crowd's material, whose colour the bus takes
    eng::MaterialPtr BusMat;   // the bus's material

    static constexpr float kDriveInSeconds = 1.6f;
    static constexpr float kDriveInX = 0.0f;     // world x the bus drives to
    static constexpr float kSwellStep = 2.0f;    // blend weight added per effect

    // Shows the bus and drives it onto the track in the crowd's colour.
    void StartBus();
    // The next multiplier label at the door, a pulse, and a bigger bus.
    void DoEffect();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<BusBehaviour>& b);
};
