#pragma once
#include "engine/core/Component.h"

// Tutorial pin: every frame moves the entity tagged "TPlayer" onto this entity's position.
class TutorialStarter : public eng::Component {
public:
    eng::EntityRef myLoc;            // this entity, refreshed every frame
    eng::EntityRef PlayerTransform;  // the entity tagged "TPlayer", refreshed every frame

    void Update() override;
    static void Describe(eng::TypeBuilder<TutorialStarter>& b);
};
