#include "game/colour/PaintGateBehaviour.h"

#include "engine/core/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/crowd/PlacementBehaviour.h"

namespace {
constexpr float kPaintSeconds = 0.1f;
}  // namespace

void PaintGateBehaviour::OnMemberEnters(PlacementBehaviour& member, eng::Collider& gateCollider) {
    auto* gate = gateCollider.entity().getComponent<PaintGateBehaviour>();
    if (gate && member.myMaterial) {
        // The material is the crowd's shared one: the whole crowd takes the colour.
        eng::MaterialPtr material = member.myMaterial;
        eng::tween::to([material] { return material->color(); },
                       [material](const glm::vec4& c) { material->setColor(c); }, gate->myColor, kPaintSeconds);
    }
    eng::haptic(eng::HapticKind::RigidImpact);
    member.PunchScale();
}

void PaintGateBehaviour::Describe(eng::TypeBuilder<PaintGateBehaviour>& b) {
    b.field("myColor", &PaintGateBehaviour::myColor);
}
ENG_REGISTER_COMPONENT(PaintGateBehaviour);
