#pragma once
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/TweenTrack.h"

namespace eng {

// The punch shape: how far along the punch vector the value is at progress t. It is 0 at the
// start, reaches 1 (the full punch) at the first swing, then swings back and forth with
// shrinking size and is exactly 0 again at t = 1. `swings` is the number of legs (at least 2);
// elasticity 1 swings as far past the start as toward the punch, 0 never passes the start.
float punchShape(float t, int swings, float elasticity);

// Legs of a punch: vibrato legs per second of duration, at least 2.
int punchSwings(float vibrato, float duration);

// Shakes a vec3 (position or scale) around its start value by up to `punch`, ending exactly on
// the start value.
class PunchTrack : public TweenTrack {
public:
    PunchTrack(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, const glm::vec3& punch,
               int swings, float elasticity);
    void begin() override;
    void apply(float raw, float eased) override;

private:
    std::function<glm::vec3()> get_;
    std::function<void(const glm::vec3&)> set_;
    glm::vec3 punch_;
    int swings_;
    float elasticity_;
    glm::vec3 start_{0.0f};
};

// Shakes a rotation around its start by up to `punch` Euler degrees, ending exactly on the start.
class PunchRotationTrack : public TweenTrack {
public:
    PunchRotationTrack(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set,
                       const glm::vec3& punchDegrees, int swings, float elasticity);
    void begin() override;
    void apply(float raw, float eased) override;

private:
    std::function<glm::quat()> get_;
    std::function<void(const glm::quat&)> set_;
    glm::vec3 punch_;
    int swings_;
    float elasticity_;
    glm::quat start_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace eng
