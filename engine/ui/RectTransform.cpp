/*
 * Computes where a screen element sits by walking up to its root canvas and composing rectangles
 * and 2D maps on the way back down. Below the root, a rectangle is kept in a space whose origin is
 * the element's own pivot, and its map leads to screen pixels or, on a world canvas, to canvas
 * units. The corner and hit queries start from this layout, which is computed anew on each call,
 * so it follows changes at once but costs more the deeper the element lies.
 */
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <glm/common.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace eng {

void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("coverInsets", &RectTransform::coverInsets);
}
ENG_REGISTER_COMPONENT(RectTransform);

namespace {

// The pivot lands on the origin: size (100, 40) with pivot (0.5, 0) gives (-50, 0) to (50, 40).
Rect2D rectAroundPivot(glm::vec2 size, glm::vec2 pivot) { return {-size * pivot, size * (glm::vec2(1.0f) - pivot)}; }

}  // namespace

std::optional<RectTransform::Layout> RectTransform::layoutOf(const Entity& entity) {
    const RectTransform* rt = entity.getComponent<RectTransform>();
    if (Canvas* canvas = entity.getComponent<Canvas>(); canvas && canvas->isRoot()) {
        Layout root;
        root.canvas = canvas;
        if (canvas->isScreenSpace()) {
            root.local = {glm::vec2(0.0f), canvas->size()};
            // Elements keep clear of the screen's insets (a notch, a home indicator).
            if (const UISystem* ui = canvas->world().findSystem<UISystem>()) {
                const ScreenInsets& in = ui->screenInsets();
                const float scale = canvas->scaleFactor();
                root.local.min += glm::vec2(in.left, in.bottom) / scale;
                // Insets larger than the screen leave an empty rectangle instead of one with max
                // below min.
                root.local.max = glm::max(root.local.min, root.local.max - glm::vec2(in.right, in.top) / scale);
            }
            // Descendants multiply onto this scale, so their maps end in screen pixels; a world
            // canvas keeps the identity map.
            root.toCanvas = Affine2D::scale(canvas->scaleFactor());
        } else {
            root.local = rectAroundPivot(canvas->size(), rt ? rt->pivot : glm::vec2(0.5f));
        }
        root.shown = root.local;
        return root;
    }
    Transform* parentTransform = entity.transform().parent();
    if (!parentTransform) return std::nullopt;
    std::optional<Layout> parent = layoutOf(parentTransform->entity());
    // An entity without a RectTransform passes its parent's layout on unchanged, so its own
    // position, rotation and scale do not move the elements below it.
    if (!parent || !rt) return parent;

    glm::vec2 parentMin = parent->local.min, parentSize = parent->local.size();
    glm::vec2 anchorLow = parentMin + rt->anchorMin * parentSize;
    glm::vec2 anchorSpan = (rt->anchorMax - rt->anchorMin) * parentSize;
    const Transform& t = entity.transform();
    // Under a parent from (0, 0) to (720, 1280), anchors (0, 0) and (1, 0) with pivot (0.5, 0.5)
    // span (720, 0) and put the pivot at x = 360 before offsets; a sizeDelta of (-40, 100) then
    // makes the rectangle 680 by 100.
    glm::vec2 pivotPoint =
        anchorLow + anchorSpan * rt->pivot + rt->anchoredPosition + glm::vec2(t.localPosition().x, t.localPosition().y);

    Layout out;
    out.canvas = parent->canvas;
    out.local = rectAroundPivot(anchorSpan + rt->sizeDelta, rt->pivot);
    // The pivot is the local origin, so rotation and scale work about it before the move into the
    // parent's space.
    out.toCanvas = parent->toCanvas * Affine2D::trs(pivotPoint, t.localEulerAngles().z,
                                                    glm::vec2(t.localScale().x, t.localScale().y));
    out.shown = out.local;
    // Only the shown rectangle grows; children and touch tests keep using the smaller local one.
    if (rt->coverInsets && out.canvas->isScreenSpace()) {
        if (const UISystem* ui = out.canvas->world().findSystem<UISystem>()) {
            const ScreenInsets& in = ui->screenInsets();
            const float scale = out.canvas->scaleFactor();
            out.shown.min -= glm::vec2(in.left, in.bottom) / scale;
            out.shown.max += glm::vec2(in.right, in.top) / scale;
        }
    }
    return out;
}

std::optional<RectTransform::Layout> RectTransform::layout() const { return layoutOf(entity()); }

glm::vec2 RectTransform::rectSize() const {
    std::optional<Layout> l = layout();
    return l ? l->local.size() : sizeDelta;
}

bool RectTransform::onScreenCanvas() const {
    std::optional<Layout> l = layout();
    return l && l->canvas->isScreenSpace();
}

namespace {

std::array<glm::vec2, 4> cornersOf(const RectTransform::Layout& l) {
    const Rect2D& r = l.local;
    return {l.toCanvas.apply(r.min), l.toCanvas.apply({r.min.x, r.max.y}), l.toCanvas.apply(r.max),
            l.toCanvas.apply({r.max.x, r.min.y})};
}

}  // namespace

std::optional<std::array<glm::vec2, 4>> RectTransform::screenCorners() const {
    std::optional<Layout> l = layout();
    if (!l || !l->canvas->isScreenSpace()) return std::nullopt;
    return cornersOf(*l);
}

std::optional<Rect2D> RectTransform::screenRect() const {
    std::optional<std::array<glm::vec2, 4>> corners = screenCorners();
    if (!corners) return std::nullopt;
    Rect2D box{(*corners)[0], (*corners)[0]};
    for (glm::vec2 c : *corners) {
        box.min = glm::min(box.min, c);
        box.max = glm::max(box.max, c);
    }
    return box;
}

bool RectTransform::containsScreenPoint(glm::vec2 point) const {
    std::optional<Layout> l = layout();
    if (!l || !l->canvas->isScreenSpace() || !l->toCanvas.invertible()) return false;
    // The point is brought into the element's own space, where the rectangle is axis-aligned, so a
    // rotated element is tested by its true outline, not its bounding box.
    return l->local.contains(l->toCanvas.inverse().apply(point));
}

std::optional<std::array<glm::vec3, 4>> RectTransform::worldCorners() const {
    std::optional<Layout> l = layout();
    if (!l || l->canvas->isScreenSpace()) return std::nullopt;
    std::array<glm::vec2, 4> flat = cornersOf(*l);
    const Transform& canvasTransform = l->canvas->transform();
    std::array<glm::vec3, 4> out;
    // The map to the canvas leaves out the canvas's own transform, so it is applied here, once.
    for (int i = 0; i < 4; ++i) out[i] = canvasTransform.transformPoint(glm::vec3(flat[i], 0.0f));
    return out;
}

}  // namespace eng
