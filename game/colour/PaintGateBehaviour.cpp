/*
 * Takes a gate's colour from its source material, shows it on the gate's meshes and passes it to
 * the crowd. Two separate callbacks answer a contact: the member's side runs OnMemberEnters, which
 * tweens the shared material, while the gate's own trigger handler switches its box off. Neither
 * reads anything the other writes, so their order does not matter.
 */
#include "engine/core/TypeRegistry.h"
#include "game/colour/PaintGateBehaviour.h"

#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/colour/ColorPalette.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"

namespace {
constexpr float kPaintSeconds = 0.1f;
}  // namespace

void PaintGateBehaviour::OnMemberEnters(PlacementBehaviour& member, eng::Collider& gateCollider) {
    auto* gate = gateCollider.entity().getComponent<PaintGateBehaviour>();
    // Without a gate component on the collider's own entity, or a material on the member, the
    // paint is skipped but the haptic and the punch still happen.
    if (gate && member.myMaterial) {
        // The material is the crowd's shared one: the whole crowd takes the colour.
        eng::MaterialPtr material = member.myMaterial;
        // The lambdas hold the material and not the member, so the tween does not need the member
        // to survive it.
        eng::tween::to([material] { return material->color(); },
                       [material](const glm::vec4& c) { material->setColor(c); }, gate->myColor, kPaintSeconds);
    }
    eng::haptic(eng::HapticKind::RigidImpact);
    member.PunchScale();
}

void PaintGateBehaviour::Start() {
    if (!myMaterial) {
        eng::log("paint gate '" + name() + "' has no colour material: it paints the colour set on it");
    } else {
        const glm::vec4 c = myMaterial->color();
        // Alpha is forced to 1 because colour comparison counts it: an alpha of 0.5 against 1 adds
        // 0.25 to the squared difference, far above the 1e-10 limit.
        myColor = glm::vec4(c.x, c.y, c.z, 1.0f);
    }
    // Own copies, so other gates keep their colours.
    auto* own = getComponent<eng::Renderer>();
    eng::Transform* child = transform().child(0);
    auto* childMesh = child ? child->entity().getComponent<eng::Renderer>() : nullptr;
    matOne = own ? own->material() : nullptr;
    matTwo = childMesh ? childMesh->material() : nullptr;
    for (const eng::MaterialPtr& m : {matOne, matTwo}) {
        if (!m) continue;
        m->setColor(MaterialProperty::Color, myColor);
        ColorPalette::markPattern(m);
    }
}

void PaintGateBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (!other.entity().compareTag(Tag::StackMan)) return;
    auto* box = getComponent<eng::BoxCollider>();
    // The first member gets past this test; those after it find the box off, so the trace is
    // written once per gate.
    if (!box || !box->enabled()) return;
    // One contact recolours the whole crowd: the material is shared.
    box->setEnabled(false);
    eng::trace("colour", {{"gate", name()},
                          {"color", {myColor.x, myColor.y, myColor.z}},
                          {"pattern", static_cast<int>(ColorPalette::patternOf(myColor))}});
}

void PaintGateBehaviour::Describe(eng::TypeBuilder<PaintGateBehaviour>& b) {
    b.field("myMaterial", &PaintGateBehaviour::myMaterial)
        .field("myColor", &PaintGateBehaviour::myColor)
        .field("matOne", &PaintGateBehaviour::matOne)
        .field("matTwo", &PaintGateBehaviour::matTwo);
}
ENG_REGISTER_COMPONENT(PaintGateBehaviour);
