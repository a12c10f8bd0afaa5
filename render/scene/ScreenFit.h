#pragma once
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace render {

struct CameraView;

// How a label placed in the world is fitted to the screen: scaled about its centre so that its
// letters are never taller than a share of the screen however close it comes, and (for badges
// that must always read) moved back inside the screen when it would leave it.
struct ScreenFit {
    // Tallest em of a world text, as a share of the screen's height.
    static constexpr float kMaxEmShare = 0.085f;
    // Room kept between a badge kept on screen and the screen's edges, as a share of the screen,
    // and the band at the top that the level title and the money counter keep for themselves.
    static constexpr float kEdgeShare = 0.03f;
    static constexpr float kTopBandShare = 0.11f;

    glm::vec3 pivot{0.0f};
    float scale = 1.0f;
    glm::vec3 shift{0.0f};

    glm::vec3 apply(const glm::vec3& p) const { return pivot + (p - pivot) * scale + shift; }
    glm::mat4 matrix() const;
    ScreenFit then(const ScreenFit& next) const;  // this fit, then `next`

    // The fit of a text whose box has these world corners (bottom-left, top-left, top-right,
    // bottom-right) for `boxSize` of its own units and an em of `fontSize` of those units.
    // `aspect` is the picture's width over its height.
    static ScreenFit forText(const CameraView& camera, float aspect, const std::array<glm::vec3, 4>& corners,
                             glm::vec2 boxSize, float fontSize, bool keepOnScreen);
};

}  // namespace render
