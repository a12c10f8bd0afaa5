#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace eng

// The motion of a full-screen panel's content: each time the panel appears its content slides in
// a short way and fades in; Hide() slides it on and fades it out, then switches the panel off.
// The panel's own image (its dim) stays where it is, covering the whole screen, so no hard edge
// ever crosses the screen; it fades with the content unless it starts clear (and fades by itself).
// A leaving panel no longer takes touches.
class PanelSlideFade : public eng::Component {
public:
    static constexpr float kSlideDistance = 90.0f;  // canvas units
    static constexpr float kInSeconds = 0.35f;
    static constexpr float kOutSeconds = 0.25f;

    void OnEnable() override;
    // Shows the panel (also one that is leaving: it comes back whole).
    void Show();
    void Hide();
    bool hiding() const { return hiding_; }
    static void Describe(eng::TypeBuilder<PanelSlideFade>& b);

private:
    struct Part {
        eng::Ref<eng::RectTransform> rect;
        glm::vec2 rest{0.0f};
    };
    struct Ink {
        eng::Ref<eng::Image> image;
        eng::Ref<eng::Text> text;
        float shown = 1.0f;  // its alpha when the panel is fully in
    };
    struct Blocker {
        eng::Ref<eng::Image> image;
        eng::Ref<eng::Button> button;
        bool takesTouches = true;  // as authored: the image's raycastTarget, the button switched on
    };
    void letTouchesThrough(bool through);

    void learnContent();
    void move(float fromOffset, float toOffset, float fromShare, float toShare, float seconds, bool thenOff);

    bool learned_ = false;
    bool hiding_ = false;
    std::vector<Part> parts_;
    std::vector<Ink> inks_;
    std::vector<Blocker> blockers_;  // the panel's images and buttons that take touches (none while it leaves)
};
