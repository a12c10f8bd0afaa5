// The stickman's procedural poses: where its joints end up for each clip of the stackman
// controller, and the skeleton those poses move.
#include <gtest/gtest.h>

#include <array>

#include "render/stickman/StickmanPose.h"
#include "render/stickman/StickmanRig.h"

namespace {

using render::StickmanPose;
using render::StickmanRig;

// Where a rest-pose point on a bone goes in a pose.
glm::vec3 posed(const StickmanPose& pose, StickmanRig::Bone bone, glm::vec3 rest) {
    std::array<glm::mat4, StickmanRig::BoneCount> bones;
    StickmanRig::boneMatrices(pose, bones);
    return glm::vec3(bones[bone] * glm::vec4(rest, 1.0f));
}

// Rest places of a few points (figure units: feet at 0, head top at 1).
const glm::vec3 kHeadTop(0.0f, 1.0f, 0.0f);
const glm::vec3 kLeftFoot(-0.07f, 0.06f, 0.0f), kRightFoot(0.07f, 0.06f, 0.0f);
const glm::vec3 kLeftHand(-0.135f, 0.35f, 0.0f), kRightHand(0.135f, 0.35f, 0.0f);

TEST(StickmanPose, RestMeshSpansTheFigureHeight) {
    for (int level = 0; level < StickmanRig::kDetailLevels; ++level) {
        render::MeshData mesh = StickmanRig::buildMesh(level);
        glm::vec3 lo, hi;
        mesh.bounds(lo, hi);
        EXPECT_NEAR(lo.y, 0.0f, 0.01f) << "level " << level;
        EXPECT_NEAR(hi.y, StickmanRig::kHeight, 0.01f) << "level " << level;
        for (const render::Vertex& v : mesh.vertices) ASSERT_LT(v.bone, static_cast<float>(StickmanRig::BoneCount));
    }
    // Each level is cheaper than the one before.
    EXPECT_GT(StickmanRig::buildMesh(0).vertices.size(), StickmanRig::buildMesh(1).vertices.size());
    EXPECT_GT(StickmanRig::buildMesh(1).vertices.size(), StickmanRig::buildMesh(2).vertices.size());
}

TEST(StickmanPose, RunSwingsTheFeetInTurn) {
    const float length = 0.66f;
    const StickmanPose quarter = render::poseForClip("Run", 0.25f * length, length);
    const StickmanPose threeQuarters = render::poseForClip("Run", 0.75f * length, length);
    EXPECT_GT(posed(quarter, StickmanRig::ShinL, kLeftFoot).z, posed(quarter, StickmanRig::ShinR, kRightFoot).z + 0.1f);
    EXPECT_LT(posed(threeQuarters, StickmanRig::ShinL, kLeftFoot).z, posed(threeQuarters, StickmanRig::ShinR, kRightFoot).z - 0.1f);
    // The hands swing against the feet.
    EXPECT_LT(posed(quarter, StickmanRig::ForearmL, kLeftHand).z, posed(quarter, StickmanRig::ForearmR, kRightHand).z);
    // A loop: one clip length later the pose is the same.
    const StickmanPose again = render::poseForClip("Run", 1.25f * length, length);
    for (size_t i = 0; i < again.value.size(); ++i) EXPECT_NEAR(again.value[i], quarter.value[i], 1e-4f);
}

TEST(StickmanPose, EachClipHasItsShape) {
    const StickmanPose idle = render::poseForClip("Idle", 0.0f, 1.6f);
    EXPECT_NEAR(posed(idle, StickmanRig::Head, kHeadTop).y, 1.0f, 0.02f);
    // Dying ends lying on the ground.
    const StickmanPose dead = render::poseForClip("Die", 1.1f, 1.1f);
    EXPECT_LT(posed(dead, StickmanRig::Head, kHeadTop).y, 0.35f);
    // Hanging holds both hands above the head.
    const StickmanPose hang = render::poseForClip("Hang", 0.3f, 1.0f);
    EXPECT_GT(posed(hang, StickmanRig::ForearmL, kLeftHand).y, 1.0f);
    EXPECT_GT(posed(hang, StickmanRig::ForearmR, kRightHand).y, 1.0f);
    // Sneaking crouches.
    const StickmanPose sneak = render::poseForClip("Sneak", 0.0f, 0.9f);
    EXPECT_LT(posed(sneak, StickmanRig::Head, kHeadTop).y, 0.9f);
    // Victory raises the arms; an unknown clip stands idle; names ignore case.
    const StickmanPose victory = render::poseForClip("Victory", 0.0f, 1.4f);
    EXPECT_GT(posed(victory, StickmanRig::ForearmR, kRightHand).y, 0.9f);
    EXPECT_EQ(render::poseForClip("NoSuchClip", 0.0f, 1.0f).value, idle.value);
    EXPECT_EQ(render::poseForClip("victory", 0.0f, 1.4f).value, victory.value);
}

TEST(StickmanPose, BlendRunsFromOnePoseToTheOther) {
    const StickmanPose a = render::poseForClip("Idle", 0.0f, 1.6f);
    const StickmanPose b = render::poseForClip("Hang", 0.0f, 1.0f);
    EXPECT_EQ(render::blendPoses(a, b, 0.0f).value, a.value);
    EXPECT_EQ(render::blendPoses(a, b, 1.0f).value, b.value);
    EXPECT_EQ(render::blendPoses(a, b, 3.0f).value, b.value);  // clamped
    const StickmanPose half = render::blendPoses(a, b, 0.5f);
    EXPECT_NEAR(half[StickmanPose::ArmLSwing], 0.5f * (a[StickmanPose::ArmLSwing] + b[StickmanPose::ArmLSwing]), 1e-5f);
}

}  // namespace
