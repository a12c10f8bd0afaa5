#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

// The lucky wheel's no-thanks control: each time it is shown it stays hidden for `delayAmount`
// seconds and then grows back, so the offer is seen first.
class NoThanksButtonBehaviour : public eng::Component {
public:
    static constexpr float kGrowSeconds = 0.8f;
    float delayAmount = 1.5f;

    void Awake() override;
    void OnEnable() override;
    static void Describe(eng::TypeBuilder<NoThanksButtonBehaviour>& b);

private:
    glm::vec3 defaultScale_{1.0f};
};
