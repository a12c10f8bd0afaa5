#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/Collider2D.h"

namespace eng {

// A box volume; it turns and scales with its element.
class BoxCollider2D : public Collider2D {
public:
    static void Describe(TypeBuilder<BoxCollider2D>& b);

    glm::vec2 size{0.0f};  // canvas units; 0 on an axis takes the element's rectangle size

protected:
    Shape2D shapeIn(const RectTransform::Layout& layout) const override;
};

}  // namespace eng
