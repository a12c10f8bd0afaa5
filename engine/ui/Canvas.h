#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"

namespace eng {

// Screen: laid out over the whole screen, drawn over the 3D view, answers touches.
// World: a flat panel placed in 3D by its entity's transform (canvas units times that scale).
enum class CanvasRenderMode { Screen = 0, World = 1 };

// Root of a tree of screen elements. Screen canvases are sized from a portrait reference
// resolution and scaled to the actual screen so layouts authored at 720x1280 fit any phone.
class Canvas : public Component {
public:
    static void Describe(TypeBuilder<Canvas>& b);

    CanvasRenderMode renderMode = CanvasRenderMode::Screen;
    glm::vec2 referenceResolution{720.0f, 1280.0f};
    // 0 scales by the width ratio, 1 by the height ratio, between blends them (logarithmically).
    float matchWidthOrHeight = 0.0f;
    // Never scaled so large that part of the reference resolution falls off the screen: on every
    // phone from 9:16 to 9:21 that is the scale of the shorter side, and on a wider screen the
    // layout shrinks to fit whole instead of being cut.
    bool keepWhole = false;
    // Higher draws on top and gets touches first; equal orders: the canvas enabled last is on top.
    int sortingOrder = 0;

    bool isScreenSpace() const { return renderMode == CanvasRenderMode::Screen; }
    // Screen pixels per canvas unit for the current screen size (screen canvases).
    float scaleFactor() const;
    // Pure form of scaleFactor, for a given screen.
    static float scaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match, bool keepWhole = false);
    // The canvas's extent in canvas units: the screen divided by scaleFactor (screen canvases),
    // else its own rect size (its RectTransform's sizeDelta, or the reference resolution).
    glm::vec2 size() const;
    // The outermost canvas above (or at) this one; nested canvases lay out like plain elements.
    Canvas* rootCanvas() const;
    bool isRoot() const { return rootCanvas() == this; }

    void OnEnable() override;
    void OnDisable() override;
};

// Scenes write "renderMode": "screen" or "world" (or 0 / 1).
template <>
struct FieldCodec<CanvasRenderMode> {
    static bool read(const nlohmann::json& j, CanvasRenderMode& out, LoadContext&, std::string& err);
    static nlohmann::json write(const CanvasRenderMode& v);
};

}  // namespace eng
