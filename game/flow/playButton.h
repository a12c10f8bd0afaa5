#pragma once
#include "engine/core/Component.h"

// The start control: the player's first touch below the top fifth of the screen, away from the
// screen controls, starts play (or the Space key, for desktop testing); traced as kind "play". The control
// is then destroyed.
class playButton : public eng::Component {
public:
    // A touch starts play only below this share of the screen height (the top fifth is left out).
    static constexpr float kTouchHeightDivisor = 1.25f;

    void Update() override;
    static void Describe(eng::TypeBuilder<playButton>& b);

private:
    bool touchStartsPlay() const;
    // Play begins: camera rig, outline on, upgrade buttons away; traced with what started it.
    void startPlay(const char* input);
    void enableCameraRig();
};
