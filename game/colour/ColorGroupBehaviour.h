#pragma once
#include "engine/core/Component.h"

// The parent of a colour group's areas, turrets and exit trigger; switches the group off once the
// crowd is through.
class ColorGroupBehaviour : public eng::Component {
public:
    // Disables every enabled box collider of the group (its active part), except those on
    // entities tagged "ColorDisabler".
    void DisableAllColliders();

    static void Describe(eng::TypeBuilder<ColorGroupBehaviour>& b);
};
