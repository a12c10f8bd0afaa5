/*
 * Computes a collider's shape afresh from the current layout on each query, and registers the
 * collider with the UI system while it is enabled.
 */
#include "engine/ui/Collider2D.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace eng {

std::optional<Collider2D::Volume> Collider2D::volume() const {
    std::optional<RectTransform::Layout> layout = RectTransform::layoutOf(entity());
    if (!layout) return std::nullopt;
    Volume v;
    v.shape = shapeIn(*layout);
    v.worldCanvas = layout->canvas->isScreenSpace() ? nullptr : layout->canvas;
    return v;
}

bool Collider2D::overlaps(const Collider2D& other) const {
    std::optional<Volume> a = volume(), b = other.volume();
    // Shapes compare only within one space: two screen colliders both carry null and match, while
    // a screen and a world one never do.
    return a && b && a->worldCanvas == b->worldCanvas && shapesOverlap(a->shape, b->shape);
}

void Collider2D::OnEnable() { UISystem::of(world()).addCollider(*this); }

void Collider2D::OnDisable() {
    if (UISystem* ui = world().findSystem<UISystem>()) ui->removeCollider(*this);
}

}  // namespace eng
