#pragma once
#include "engine/ui/Collider2D.h"

namespace eng {

// A circle volume; under non-uniform scale its radius follows the larger stretch.
class CircleCollider2D : public Collider2D {
public:
    static void Describe(TypeBuilder<CircleCollider2D>& b);

    float radius = 0.0f;  // canvas units; 0 fits the circle inside the element's rectangle

protected:
    Shape2D shapeIn(const RectTransform::Layout& layout) const override;
};

}  // namespace eng
