/*
 * Converts screen sizes and touches to reference pixels by one shared factor, and limits the frame
 * rate.
 */
#include "engine/host/ReferenceScreen.h"

#include <algorithm>
#include <cmath>

namespace eng::reference_screen {

// A 1080 x 1920 screen gives 720 / 1080 = 0.667, so size returns 720 x 1280. Treating a shorter
// side below 1 as 1 avoids dividing by zero.
float scale(int w, int h) {
    const int shorter = std::max(1, std::min(w, h));
    return static_cast<float>(kShortSide) / static_cast<float>(shorter);
}

glm::ivec2 size(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    const float s = scale(w, h);
    return {std::max(1, static_cast<int>(std::lround(w * s))), std::max(1, static_cast<int>(std::lround(h * s)))};
}

std::vector<Touch> touches(std::vector<Touch> real, int w, int h) {
    const float s = scale(w, h);
    // Deltas need the same factor as positions, or drags would still depend on the real
    // resolution.
    for (Touch& t : real) {
        t.position *= s;
        t.deltaPosition *= s;
    }
    return real;
}

int frameRate(int targetFrameRate) {
    return targetFrameRate > 0 ? std::min(targetFrameRate, kMaxFramesPerSecond) : kMaxFramesPerSecond;
}

}  // namespace eng::reference_screen
