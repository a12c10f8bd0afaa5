#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

// A coloured (optionally sprite-textured) rectangle on a canvas, filling its RectTransform.
// Also what blocks touches: an enabled image with raycastTarget counts as a screen control.
class Image : public Component {
public:
    static void Describe(TypeBuilder<Image>& b);

    glm::vec4 color{1.0f};  // r, g, b, a; alpha may be set above 1 (it shows as 1)
    std::string sprite;     // sprite asset name; empty draws a plain colour
    float fillAmount = 1.0f;  // share of the image shown, 0..1 (for bars and radial fills)
    bool raycastTarget = true;

    float alpha() const { return color.w; }
    void setAlpha(float a) { color.w = a; }
    // What is drawn: every channel clamped to 0..1 (a fade to 255 shows as fully opaque).
    glm::vec4 shownColor() const;
    float shownFill() const;
};

}  // namespace eng
