#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A sphere volume; under non-uniform scale its radius follows the largest stretch.
class SphereCollider : public Collider {
public:
    static void Describe(TypeBuilder<SphereCollider>& b);

    float radius = 0.5f;

    void Awake() override;
    WorldShape shapeIn(const Pose& pose) const override;
    ShapeFields shapeFields() const override { return {center, glm::vec3(radius, 0.0f, 0.0f)}; }
};

}  // namespace eng
