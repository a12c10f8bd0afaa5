#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

// A paint gate (tagged "PaintGate"): a crowd member entering it gives the whole crowd the gate's colour.
class PaintGateBehaviour : public eng::Component {
public:
    glm::vec4 myColor{1.0f};  // the colour the crowd takes

    static void Describe(eng::TypeBuilder<PaintGateBehaviour>& b);
};
