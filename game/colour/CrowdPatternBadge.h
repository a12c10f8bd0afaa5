#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

// A chip beside the crowd's count badge that shows the crowd's current colour with its pattern,
// for players who cannot tell the colours apart. Hidden while patterns are turned off.
class CrowdPatternBadge : public eng::Component {
public:
    void Start() override;
    void LateUpdate() override;
    static void Describe(eng::TypeBuilder<CrowdPatternBadge>& b);

private:
    glm::vec4 shown_{-1.0f};
};
