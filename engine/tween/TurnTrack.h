#pragma once
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/TweenTrack.h"

namespace eng {

// Turns a rotation by Euler degrees after its start rotation, step by step, so turns of 360°
// and more go all the way round instead of taking the shortest way.
class TurnTrack : public TweenTrack {
public:
    TurnTrack(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set, const glm::vec3& degrees);
    void begin() override;
    void apply(float raw, float eased) override;

private:
    std::function<glm::quat()> get_;
    std::function<void(const glm::quat&)> set_;
    glm::vec3 degrees_;
    glm::quat start_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace eng
