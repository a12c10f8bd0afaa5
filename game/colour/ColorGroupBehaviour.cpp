/*
 * Switches off a colour group's box colliders, searching the group's entity and its children.
 * Other kinds of collider stay on, and the ColorDisabler tag counts only on the collider's own
 * entity.
 */
#include "game/colour/ColorGroupBehaviour.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "game/common/Vocabulary.h"

void ColorGroupBehaviour::DisableAllColliders() {
    for (eng::BoxCollider* box : entity().getComponentsInChildren<eng::BoxCollider>()) {
        if (box->enabled() && !box->entity().compareTag(Tag::ColorDisabler)) box->setEnabled(false);
    }
}

void ColorGroupBehaviour::Describe(eng::TypeBuilder<ColorGroupBehaviour>& b) {
    b.op("DisableAllColliders", &ColorGroupBehaviour::DisableAllColliders);
}
ENG_REGISTER_COMPONENT(ColorGroupBehaviour);
