#include "render/passes/ShadowFrustum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace render {

namespace {

// The box's width moves in steps of this much, so that small changes of the seen floor (a
// ramp's lower track coming into view) do not change the texel size every frame.
constexpr float kWidthStep = 2.0f;
// Room beyond the seen floor in the light's depth, world units.
constexpr float kDepthMargin = 0.5f;

struct LightBasis {
    glm::vec3 right, up, along;
};

LightBasis basisFor(const glm::vec3& toLight) {
    LightBasis b;
    b.along = -glm::normalize(toLight);
    // Any fixed reference works; world up unless the light falls nearly straight down it.
    const glm::vec3 reference = std::abs(b.along.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    b.right = glm::normalize(glm::cross(reference, b.along));
    b.up = glm::cross(b.along, b.right);
    return b;
}

}  // namespace

bool ShadowFrustum::overlaps(const WorldBox& box) const {
    if (!valid) return false;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p((i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y, (i & 4) ? box.hi.z : box.lo.z);
        const glm::vec2 c(viewProjection * glm::vec4(p, 1.0f));
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return hi.x >= -1.0f && lo.x <= 1.0f && hi.y >= -1.0f && lo.y <= 1.0f;
}

std::vector<glm::vec3> ShadowFrustum::seenBand(const CameraView& camera, float low, float high, float distance) {
    std::vector<glm::vec3> out;
    const float tanX = 1.0f / std::max(camera.projection[0][0], 1e-4f);
    const float tanY = 1.0f / std::max(camera.projection[1][1], 1e-4f);
    const float depths[2] = {camera.nearClip, std::max(camera.nearClip + 0.01f, distance)};
    // Corners: index bit 0 right/left, bit 1 up/down, bit 2 far/near.
    std::array<glm::vec3, 8> corner;
    for (int i = 0; i < 8; ++i) {
        const float d = depths[(i >> 2) & 1];
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        corner[static_cast<size_t>(i)] =
            camera.position + camera.forward * d + camera.right * (sx * d * tanX) + camera.up * (sy * d * tanY);
    }
    auto inside = [&](const glm::vec3& p) { return p.y >= low - 1e-4f && p.y <= high + 1e-4f; };
    for (const glm::vec3& p : corner) {
        if (inside(p)) out.push_back(p);
    }
    // Where the frustum's edges cross the band's two planes.
    for (int a = 0; a < 8; ++a) {
        for (int bit = 1; bit <= 4; bit <<= 1) {
            const int b = a | bit;
            if (b == a) continue;
            const glm::vec3 p = corner[static_cast<size_t>(a)], q = corner[static_cast<size_t>(b)];
            for (float h : {low, high}) {
                if ((p.y - h) * (q.y - h) >= 0.0f) continue;
                const float t = (h - p.y) / (q.y - p.y);
                out.push_back(p + (q - p) * t);
            }
        }
    }
    return out;
}

ShadowFrustum ShadowFrustum::fit(const CameraView& camera, const glm::vec3& toLight, float floorLow, float floorHigh,
                                 float distance, int resolution, const std::vector<WorldBox>& casters) {
    ShadowFrustum out;
    if (resolution < 1 || glm::dot(toLight, toLight) < 1e-8f || floorHigh < floorLow) return out;
    const std::vector<glm::vec3> seen = seenBand(camera, floorLow, floorHigh, distance);
    if (seen.empty()) return out;
    const LightBasis basis = basisFor(toLight);

    float diameter = 0.0f;
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) diameter = std::max(diameter, glm::length(seen[i] - seen[j]));
    // Any picture of a solid this wide fits a square this wide, whichever way the camera turns.
    const float texels = static_cast<float>(resolution);
    const float width = std::max(kWidthStep, std::ceil(diameter / kWidthStep) * kWidthStep) * (texels + 4.0f) / texels;
    const float texel = width / texels;

    const float big = std::numeric_limits<float>::max();
    glm::vec3 lo(big), hi(-big);  // light space: right, up, along
    for (const glm::vec3& p : seen) {
        const glm::vec3 l(glm::dot(basis.right, p), glm::dot(basis.up, p), glm::dot(basis.along, p));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    const float x0 = std::floor((0.5f * (lo.x + hi.x) - 0.5f * width) / texel) * texel;
    const float y0 = std::floor((0.5f * (lo.y + hi.y) - 0.5f * width) / texel) * texel;
    float nearSide = lo.z - kDepthMargin;
    const float farSide = hi.z + kDepthMargin;
    // Casters over the box (towards the light) pull its near side back to them.
    for (const WorldBox& box : casters) {
        glm::vec3 clo(big), chi(-big);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 p((i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y, (i & 4) ? box.hi.z : box.lo.z);
            const glm::vec3 l(glm::dot(basis.right, p), glm::dot(basis.up, p), glm::dot(basis.along, p));
            clo = glm::min(clo, l);
            chi = glm::max(chi, l);
        }
        if (chi.x < x0 || clo.x > x0 + width || chi.y < y0 || clo.y > y0 + width || clo.z > farSide) continue;
        nearSide = std::min(nearSide, clo.z - kDepthMargin);
    }

    glm::mat4 toLightSpace(1.0f);  // rows: right, up, along
    for (int c = 0; c < 3; ++c) toLightSpace[c] = glm::vec4(basis.right[c], basis.up[c], basis.along[c], 0.0f);
    out.depthRange = farSide - nearSide;
    glm::mat4 box(1.0f);
    box[0][0] = 2.0f / width;
    box[1][1] = 2.0f / width;
    box[2][2] = 2.0f / out.depthRange;
    box[3] = glm::vec4(-1.0f - 2.0f * x0 / width, -1.0f - 2.0f * y0 / width, -1.0f - 2.0f * nearSide / out.depthRange, 1.0f);
    out.viewProjection = box * toLightSpace;
    out.texelWorld = texel;
    out.valid = true;
    return out;
}

}  // namespace render
