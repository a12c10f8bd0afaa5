// The light's depth box: it holds the floor the camera sees and the casters above it (and no caster
// far away), keeps its size as the camera turns, and keeps its texel grid fixed in the world as the
// camera moves.
#include "render/passes/ShadowFrustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using render::CameraView;
using render::ShadowFrustum;
using render::WorldBox;

constexpr int kTexels = 1024;
constexpr float kReach = 36.0f;
const glm::vec3 kToLight = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));

// The game's usual view: above and behind, looking down the track, turned by `yaw` degrees.
CameraView cameraAt(glm::vec3 position, float yaw, float pitch = 35.0f) {
    CameraView c;
    c.position = position;
    const float y = glm::radians(yaw), p = glm::radians(pitch);
    c.forward = glm::vec3(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
    c.right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), c.forward));
    c.up = glm::cross(c.forward, c.right);
    c.view = glm::lookAtLH(c.position, c.position + c.forward, glm::vec3(0, 1, 0));
    c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 9.0f / 16.0f, 0.3f, 1000.0f);
    c.viewProjection = c.projection * c.view;
    return c;
}

glm::vec3 clipOf(const ShadowFrustum& f, glm::vec3 p) { return glm::vec3(f.viewProjection * glm::vec4(p, 1.0f)); }

// Texel coordinates of a world point in the box's picture.
glm::vec2 texelOf(const ShadowFrustum& f, glm::vec3 p) {
    const glm::vec3 c = clipOf(f, p);
    return (glm::vec2(c) * 0.5f + 0.5f) * static_cast<float>(kTexels);
}

bool insideBox(const ShadowFrustum& f, glm::vec3 p) {
    const glm::vec3 c = clipOf(f, p);
    return std::abs(c.x) <= 1.0f && std::abs(c.y) <= 1.0f && std::abs(c.z) <= 1.0f;
}

TEST(ShadowFrustumTest, HoldsTheSeenFloorAndTheCastersAboveItFromEveryView) {
    struct Case {
        const char* name;
        glm::vec3 position;
        float yaw;
        glm::vec3 toLight;
    };
    for (const Case& c : {Case{"along the track", {0, 5, -6}, 0.0f, kToLight}, Case{"turned", {20, 5, 40}, 70.0f, kToLight},
                          Case{"turned back", {-3, 8, 12}, 200.0f, kToLight},
                          Case{"sun straight above", {0, 5, -6}, 0.0f, {0, 1, 0}},
                          Case{"sun low", {0, 5, -6}, 0.0f, glm::normalize(glm::vec3(-0.9f, 0.2f, 0.1f))}}) {
        const CameraView camera = cameraAt(c.position, c.yaw);
        // A tall caster on the floor where the view's centre meets it.
        const glm::vec3 ahead = camera.position + camera.forward * (camera.position.y / -camera.forward.y);
        const WorldBox tower{ahead - glm::vec3(0.5f, 0.0f, 0.5f), ahead + glm::vec3(0.5f, 6.0f, 0.5f)};
        const ShadowFrustum f = ShadowFrustum::fit(camera, c.toLight, 0.0f, 0.0f, kReach, kTexels, {tower});
        ASSERT_TRUE(f.valid) << c.name;
        EXPECT_GT(f.texelWorld, 0.0f) << c.name;
        const std::vector<glm::vec3> seen = ShadowFrustum::seenBand(camera, 0.0f, 0.0f, kReach);
        ASSERT_GE(seen.size(), 3u) << c.name;
        for (const glm::vec3& p : seen) {
            EXPECT_NEAR(p.y, 0.0f, 1e-3f) << c.name;
            EXPECT_TRUE(insideBox(f, p)) << c.name;
        }
        const glm::vec3 top = ahead + glm::vec3(0.0f, 6.0f, 0.0f);
        EXPECT_TRUE(insideBox(f, top)) << c.name;
        EXPECT_LT(clipOf(f, top).z, clipOf(f, ahead).z) << c.name << ": nearer the light, less deep";
        // Casters far behind the camera stay out of the picture.
        EXPECT_TRUE(f.overlaps(tower)) << c.name;
        const glm::vec3 behind = camera.position - glm::normalize(glm::vec3(camera.forward.x, 0.0f, camera.forward.z)) * 150.0f;
        EXPECT_FALSE(f.overlaps({behind - glm::vec3(1.0f, 0.0f, 1.0f), behind + glm::vec3(1.0f, 2.0f, 1.0f)})) << c.name;
    }
}

TEST(ShadowFrustumTest, KeepsItsTexelsStillAsTheCameraMovesAndItsSizeAsItTurns) {
    const ShadowFrustum first = ShadowFrustum::fit(cameraAt({0, 5, -6}, 0.0f), kToLight, 0.0f, 0.0f, kReach, kTexels, {});
    const glm::vec3 mark(0.3f, 0.0f, 7.7f);
    const glm::vec2 at = texelOf(first, mark);
    for (float step : {0.013f, 0.37f, 2.9f}) {
        const ShadowFrustum moved = ShadowFrustum::fit(cameraAt({step, 5, -6 + 3 * step}, 0.0f), kToLight, 0.0f, 0.0f, kReach, kTexels, {});
        ASSERT_FLOAT_EQ(moved.texelWorld, first.texelWorld);
        // The same world point falls on the same place within a texel: only whole texels shift.
        const glm::vec2 shift = texelOf(moved, mark) - at;
        EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << step;
        EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << step;
    }
    for (float yaw : {15.0f, 90.0f, 133.0f, 270.0f}) {
        const ShadowFrustum turned = ShadowFrustum::fit(cameraAt({0, 5, -6}, yaw), kToLight, 0.0f, 0.0f, kReach, kTexels, {});
        EXPECT_FLOAT_EQ(turned.texelWorld, first.texelWorld) << yaw;
    }
}

TEST(ShadowFrustumTest, NothingToShadowWhenTheViewMissesTheFloor) {
    // Looking up at the sky from below the floor's height, or with no light at all.
    EXPECT_FALSE(ShadowFrustum::fit(cameraAt({0, 5, -6}, 0.0f, -40.0f), kToLight, 0.0f, 0.0f, 20.0f, kTexels, {}).valid);
    EXPECT_FALSE(ShadowFrustum::fit(cameraAt({0, 5, -6}, 0.0f), glm::vec3(0.0f), 0.0f, 0.0f, kReach, kTexels, {}).valid);
    EXPECT_FALSE(ShadowFrustum::fit(cameraAt({0, 5, -6}, 0.0f), kToLight, 1.0f, 0.0f, kReach, kTexels, {}).valid);
}

}  // namespace
