/*
 * Looks the tagged entity up again each frame and copies this entity's position onto it,
 * overwriting movement it made since the last Update.
 */
#include "game/flow/TutorialStarter.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/common/Vocabulary.h"

ENG_REGISTER_COMPONENT(TutorialStarter);

void TutorialStarter::Describe(eng::TypeBuilder<TutorialStarter>& b) {
    b.field("myLoc", &TutorialStarter::myLoc).field("PlayerTransform", &TutorialStarter::PlayerTransform);
}

void TutorialStarter::Update() {
    myLoc = &entity();
    PlayerTransform = world().findWithTag(Tag::TPlayer);
    if (eng::Entity* pinned = PlayerTransform.get()) pinned->transform().setPosition(transform().position());
}
