#pragma once
#include "engine/core/Component.h"

// A marker on entities of a colour group; it has no behaviour.
class ColorSelectBehaviour : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<ColorSelectBehaviour>& b);
};
