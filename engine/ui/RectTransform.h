#pragma once
#include <array>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/Rect2D.h"

namespace eng {

class Canvas;

// Where a screen element's rectangle sits, relative to its parent's rectangle.
//
// Layout, in canvas units (a parent without a RectTransform passes its own parent's rectangle on):
//   anchor corners  = parent rect min + anchorMin / anchorMax * parent rect size
//   size            = (anchor max corner - anchor min corner) + sizeDelta
//   pivot point     = anchor min corner + (anchor span * pivot) + anchoredPosition
//                     + the entity transform's local x, y (an extra offset, 0 unless code moves it)
//   the rectangle spans size around the pivot point (pivot (0.5, 0.5) is its centre) and turns
//   and scales about it with the entity transform's local rotation (about z) and local scale x, y.
// A screen canvas turns canvas units into screen pixels (bottom-left origin, y up, like touches).
class RectTransform : public Component {
public:
    static void Describe(TypeBuilder<RectTransform>& b);

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    // A full-screen dim: drawn over the screen's insets too, to the screen's very edges, while
    // its children still lay out clear of them. For elements stretched over the whole canvas.
    bool coverInsets = false;

    // The resolved layout of this element: its own rectangle (pivot at the origin) and the map
    // from it to the root canvas's space (screen pixels for screen canvases, canvas units for
    // world ones). Empty when the element is not under a canvas.
    struct Layout {
        Rect2D local;
        Rect2D shown;  // what is drawn: local, reaching over the screen's insets when coverInsets
        Affine2D toCanvas;
        Canvas* canvas = nullptr;  // the root canvas
    };
    std::optional<Layout> layout() const;
    static std::optional<Layout> layoutOf(const Entity& entity);

    // The rectangle's size in canvas units (before the transform's scale).
    glm::vec2 rectSize() const;
    bool onScreenCanvas() const;
    // Corners in screen pixels, bottom-left, top-left, top-right, bottom-right (screen canvases).
    std::optional<std::array<glm::vec2, 4>> screenCorners() const;
    // Bounding box of the corners in screen pixels; exact for unturned elements.
    std::optional<Rect2D> screenRect() const;
    // Whether a screen point (pixels) lies inside the turned and scaled rectangle; false when
    // not on a screen canvas or scaled to nothing.
    bool containsScreenPoint(glm::vec2 point) const;
    // Corners in 3D for elements of a world canvas (same order as screenCorners).
    std::optional<std::array<glm::vec3, 4>> worldCorners() const;

    // Convenience for code that moves one axis (tweens, slides).
    void setAnchoredX(float x) { anchoredPosition.x = x; }
    void setAnchoredY(float y) { anchoredPosition.y = y; }
};

}  // namespace eng
