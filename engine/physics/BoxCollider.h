#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A box volume, `size` along the entity's local axes (scaled with the entity).
class BoxCollider : public Collider {
public:
    static void Describe(TypeBuilder<BoxCollider>& b);

    glm::vec3 size{1.0f};

    void Awake() override;
    WorldShape shapeIn(const Pose& pose) const override;
    ShapeFields shapeFields() const override { return {center, size}; }
};

}  // namespace eng
