#pragma once
#include "engine/core/Component.h"

namespace eng {
class RectTransform;
}

// A screen button that slides in at the level's start and out once play begins (or when asked).
class SlideButtonBehaviour : public eng::Component {
public:
    static constexpr float kShownX = 121.0f;
    static constexpr float kHiddenX = 591.0f;
    static constexpr float kSlideInSeconds = 0.5f;
    static constexpr float kSlideOutSeconds = 0.3f;

    // Slides the button out; the component switches itself off once it is out.
    void HideButton();

    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<SlideButtonBehaviour>& b);

private:
    eng::RectTransform* rect() const;
    void slideTo(float x, float seconds, bool disableWhenDone);

    bool slidingOut_ = false;  // the slide-out at the start of play has begun
};
