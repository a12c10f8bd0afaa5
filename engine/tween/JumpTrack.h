#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "engine/tween/TweenTrack.h"

namespace eng {

// Moves a position to an end point in `jumps` hops, each rising `power` above the straight path.
// The path along the ground follows the easing; the hops are even parabolas in time. Power 0 or
// no jumps slides straight to the end.
class JumpTrack : public TweenTrack {
public:
    JumpTrack(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, const glm::vec3& end,
              float power, int jumps);
    void begin() override;
    void apply(float raw, float eased) override;

    // Height above the straight path at linear progress t: 0 at every landing, `power` at each top.
    static float hopHeight(float t, float power, int jumps);

private:
    std::function<glm::vec3()> get_;
    std::function<void(const glm::vec3&)> set_;
    glm::vec3 end_;
    float power_;
    int jumps_;
    glm::vec3 start_{0.0f};
};

}  // namespace eng
