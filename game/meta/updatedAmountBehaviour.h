#pragma once
#include "engine/core/Component.h"

// A marker on the entities that show an updated amount; it has no behaviour of its own.
class updatedAmountBehaviour : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<updatedAmountBehaviour>& b);
};
