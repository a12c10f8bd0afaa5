#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shape2D.h"

namespace eng {

class Canvas;

// A 2D trigger volume on a screen element (an entity with a RectTransform under a canvas).
// UISystem tests every enabled one once per frame after Update; when two start to overlap and
// at least one is a trigger, every enabled component of each side gets OnTriggerEnter2D with the
// other side's collider. A pair enters again only after it has separated (or one side was
// disabled or deactivated in between). Volumes on different world canvases never meet; every
// screen canvas shares the screen.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    glm::vec2 offset{0.0f};  // in the element's own canvas units, from its rectangle's centre

    struct Volume {
        Shape2D shape;
        const Canvas* worldCanvas = nullptr;  // null: screen pixels
    };
    // The volume where it is now; empty when the element is not under a canvas.
    std::optional<Volume> volume() const;
    bool overlaps(const Collider2D& other) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape in the canvas's space, from the element's rectangle and its map to the canvas.
    virtual Shape2D shapeIn(const RectTransform::Layout& layout) const = 0;

    template <class T>
    static void describeColliderFields(TypeBuilder<T>& b) {
        b.template field<bool>("isTrigger", &T::isTrigger).template field<glm::vec2>("offset", &T::offset);
    }
};

}  // namespace eng
