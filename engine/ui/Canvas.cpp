/*
 * Works out how many screen pixels one canvas unit covers and, from that, how large the canvas is
 * in its own units. For screen canvases both follow the current screen size on each call, so
 * nothing has to be refreshed after a resize. Enabling and disabling register the canvas with the
 * UI system and remove it again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Canvas::Describe(TypeBuilder<Canvas>& b) {
    b.field("renderMode", &Canvas::renderMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("keepWhole", &Canvas::keepWhole)
        .field("sortingOrder", &Canvas::sortingOrder);
}
ENG_REGISTER_COMPONENT(Canvas);

float Canvas::scaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match, bool keepWhole) {
    // Absurd sizes fall back to sane ones instead of producing infinities.
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f)) reference = glm::vec2(720.0f, 1280.0f);
    screen = glm::max(screen, glm::vec2(1.0f));
    if (!std::isfinite(match)) match = 0.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // Blending logarithms weighs doubling and halving alike: for 1440x1280 against 720x1280 at
    // match 0.5, the ratios 2 and 1 give 2^0.5, about 1.41, which keepWhole lowers to 1.
    const float scale = std::exp2(logW + (logH - logW) * match);
    return keepWhole ? std::min({scale, screen.x / reference.x, screen.y / reference.y}) : scale;
}

float Canvas::scaleFactor() const {
    const Input& in = world().input();
    return scaleFactorFor(glm::vec2(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())),
                          referenceResolution, matchWidthOrHeight, keepWhole);
}

glm::vec2 Canvas::size() const {
    if (isScreenSpace()) {
        const Input& in = world().input();
        glm::vec2 screen = glm::max(
            glm::vec2(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())), glm::vec2(1.0f));
        // With the default settings a 1080x2400 screen scales by 1.5 and measures 720x1600 units.
        return screen / scaleFactor();
    }
    if (const RectTransform* rt = getComponent<RectTransform>()) return rt->sizeDelta;
    return referenceResolution;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        // Overwritten by each canvas further up, so the outermost one wins; stopping at the first
        // would return a nested canvas.
        if (Canvas* c = p->entity().getComponent<Canvas>()) root = c;
    }
    return root;
}

void Canvas::OnEnable() { UISystem::of(world()).addCanvas(*this); }
void Canvas::OnDisable() {
    if (UISystem* ui = world().findSystem<UISystem>()) ui->removeCanvas(*this);
}

bool FieldCodec<CanvasRenderMode>::read(const nlohmann::json& j, CanvasRenderMode& out, LoadContext&,
                                        std::string& err) {
    if (j == "screen" || j == 0) {
        out = CanvasRenderMode::Screen;
    } else if (j == "world" || j == 1) {
        out = CanvasRenderMode::World;
    } else {
        err = "expected \"screen\" or \"world\"";
        return false;
    }
    return true;
}

nlohmann::json FieldCodec<CanvasRenderMode>::write(const CanvasRenderMode& v) {
    return v == CanvasRenderMode::World ? "world" : "screen";
}

}  // namespace eng
