#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class PlacementBehaviour;

// A paint gate (tagged "PaintGate"): a crowd member entering it gives the whole crowd the gate's colour.
class PaintGateBehaviour : public eng::Component {
public:
    glm::vec4 myColor{1.0f};  // the colour the crowd takes

    // A crowd member entered the gate: the crowd's shared material tweens to the gate's colour.
    static void OnMemberEnters(PlacementBehaviour& member, eng::Collider& gate);

    static void Describe(eng::TypeBuilder<PaintGateBehaviour>& b);
};
