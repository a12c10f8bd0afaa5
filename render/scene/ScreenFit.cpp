#include "render/scene/ScreenFit.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "render/scene/FrameScene.h"

namespace render {

namespace {

// A point's clip position; false when it lies behind the camera.
bool project(const glm::mat4& viewProjection, const glm::vec3& p, glm::vec4& clip) {
    clip = viewProjection * glm::vec4(p, 1.0f);
    return clip.w > 1e-4f;
}

// How far [lo, hi] must move to lie inside [low, high] (centred there when it is wider).
float inside(float lo, float hi, float low, float high) {
    if (hi - lo > high - low) return 0.5f * (low + high) - 0.5f * (lo + hi);
    if (lo < low) return low - lo;
    if (hi > high) return high - hi;
    return 0.0f;
}

}  // namespace

glm::mat4 ScreenFit::matrix() const {
    return glm::translate(glm::mat4(1.0f), pivot + shift) * glm::scale(glm::mat4(1.0f), glm::vec3(scale)) *
           glm::translate(glm::mat4(1.0f), -pivot);
}

ScreenFit ScreenFit::then(const ScreenFit& next) const {
    // next(this(p)) = next.pivot + (pivot + (p - pivot) s + shift - next.pivot) n + next.shift
    ScreenFit out;
    out.pivot = pivot;
    out.scale = scale * next.scale;
    out.shift = next.apply(pivot + shift) - pivot;
    return out;
}

ScreenFit ScreenFit::forText(const CameraView& camera, float aspect, const std::array<glm::vec3, 4>& corners,
                             glm::vec2 boxSize, float fontSize, bool keepOnScreen) {
    ScreenFit fit;
    fit.pivot = 0.25f * (corners[0] + corners[1] + corners[2] + corners[3]);
    if (boxSize.y <= 0.0f || fontSize <= 0.0f) return fit;
    const glm::mat4& vp = camera.viewProjection;
    glm::vec4 centre, top;
    const glm::vec3 up = (corners[1] - corners[0]) / boxSize.y;
    if (!project(vp, fit.pivot, centre) || !project(vp, fit.pivot + up * fontSize, top)) return fit;
    // The em's length on screen, in screen heights (x counted in the same unit).
    const glm::vec2 a(centre.x / centre.w, centre.y / centre.w), b(top.x / top.w, top.y / top.w);
    const float em = glm::length(glm::vec2((b.x - a.x) * aspect, b.y - a.y)) * 0.5f;
    if (em > kMaxEmShare) fit.scale = kMaxEmShare / em;
    if (!keepOnScreen) return fit;

    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& corner : corners) {
        glm::vec4 clip;
        if (!project(vp, fit.apply(corner), clip)) return fit;
        const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    const float lowest = -1.0f + 2.0f * kEdgeShare, highest = 1.0f - 2.0f * kTopBandShare;
    const float limitX = 1.0f - 2.0f * kEdgeShare / std::max(aspect, 1e-3f);
    const glm::vec2 move(inside(lo.x, hi.x, -limitX, limitX), inside(lo.y, hi.y, lowest, highest));
    if (move.x == 0.0f && move.y == 0.0f) return fit;
    // The centre moved on screen at its own depth, back into the world.
    const glm::vec4 moved((a.x + move.x) * centre.w, (a.y + move.y) * centre.w, centre.z, centre.w);
    const glm::vec4 world = glm::inverse(vp) * moved;
    if (std::abs(world.w) < 1e-6f) return fit;
    fit.shift = glm::vec3(world) / world.w - fit.pivot;
    return fit;
}

}  // namespace render
