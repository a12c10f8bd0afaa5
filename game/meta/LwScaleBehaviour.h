#pragma once
#include "engine/core/Component.h"

// A lucky-wheel element that pops in from nothing when the wheel opens.
class LwScaleBehaviour : public eng::Component {
public:
    static constexpr float kPopSeconds = 0.6f;
    void Start() override;
    static void Describe(eng::TypeBuilder<LwScaleBehaviour>& b);
};
