#pragma once

namespace eng {

// The standard easing curves. Every tween that names none gets the game-wide default
// (TweenSystem::defaultEase, OutQuad unless the game changes it).
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The eased progress for a linear progress t. t is clamped to [0, 1]; the result is exactly 0 at
// t = 0 and exactly 1 at t = 1 (back and elastic curves leave [0, 1] in between).
float easeValue(Ease ease, float t);

}  // namespace eng
