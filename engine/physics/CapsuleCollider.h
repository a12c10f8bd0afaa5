#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A capsule volume along one local axis (`direction`: 0 x, 1 y, 2 z). `height` is the full
// length, caps included; the radius follows the larger stretch across the axis.
class CapsuleCollider : public Collider {
public:
    static void Describe(TypeBuilder<CapsuleCollider>& b);

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void Awake() override;
    WorldShape shapeIn(const Pose& pose) const override;
    ShapeFields shapeFields() const override { return {center, glm::vec3(radius, height, static_cast<float>(direction))}; }
};

}  // namespace eng
