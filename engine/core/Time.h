#pragma once
#include <cstdint>

namespace eng {

// Frame timing as game code sees it. The host sets deltaTime (real in a window, fixed in the simulator).
struct Time {
    float deltaTime = 1.0f / 60.0f;      // seconds since the previous frame
    float time = 0.0f;                   // seconds since the world started, at the start of this frame
    float fixedDeltaTime = 0.02f;        // physics step
    float fixedTime = 0.0f;              // time of the current/last physics step
    float timeScale = 1.0f;              // scales deltaTime for game code
    int targetFrameRate = 60;            // frame-rate cap the host honours (<=0: uncapped)
    int maxFixedStepsPerFrame = 8;       // spiral-of-death guard
    int64_t frameCount = 0;              // frames completed before this one
    bool inFixedStep = false;            // true while FixedUpdate / physics callbacks run
    float unscaledDeltaTime = 1.0f / 60.0f;
};

}  // namespace eng
