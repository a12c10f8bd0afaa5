/*
 * Links a colour area to the turrets that guard it. The first crowd member to enter sets active
 * and puts the area on KillManager's CAB list; from then on TriggerTarget can aim the turrets at
 * the front of killList. CloseTheArea only shrinks the area and leaves active as it is.
 */
#include "game/colour/ColorAreaBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/colour/ColorPalette.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/common/Vocabulary.h"
#include "game/track/KillManager.h"
#include "game/track/TurretBehaviour.h"

void ColorAreaBehaviour::Start() {
    // Players who cannot tell the colours apart read the area's pattern instead.
    if (auto* renderer = getComponent<eng::Renderer>()) ColorPalette::markPattern(renderer->sharedMaterial());
}

void ColorAreaBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (active || !other.entity().compareTag(Tag::StackMan)) return;
    if (KillManager::instance) KillManager::instance->CAB.push_back(this);
    // Set after registering, so later members return at the check above and the area is listed
    // only once.
    active = true;
}

void ColorAreaBehaviour::TriggerTarget() {
    if (!active || !KillManager::instance || KillManager::instance->killList.empty()) return;
    // The turrets share one target, the front entry. If that member is already gone nobody fires,
    // and the queue is left untouched.
    PlacementBehaviour* head = KillManager::instance->killList.front().get();
    if (!head) return;
    for (const eng::Ref<TurretBehaviour>& t : turret)
        if (t) t->ShootTarget(&head->transform());
}

void ColorAreaBehaviour::CloseTheArea() {
    eng::EntityRef self(&entity());
    // The width starts only after the depth is done, 1.4 seconds in all. The area may be destroyed
    // in between, hence the check of self.
    eng::tween::scaleZ(self, 0.0f, kCloseDepthSeconds).ease(eng::Ease::Linear).onComplete([self] {
        if (self) eng::tween::scaleX(self, 0.0f, kCloseWidthSeconds);
    });
}

void ColorAreaBehaviour::Describe(eng::TypeBuilder<ColorAreaBehaviour>& b) {
    b.field("turret", &ColorAreaBehaviour::turret).field("active", &ColorAreaBehaviour::active);
    b.op("TriggerTarget", &ColorAreaBehaviour::TriggerTarget).op("CloseTheArea", &ColorAreaBehaviour::CloseTheArea);
}
ENG_REGISTER_COMPONENT(ColorAreaBehaviour);
