#include "render/stickman/StickmanRig.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "render/mesh/Primitives.h"

namespace render {

namespace {

using P = StickmanPose;
using R = StickmanRig;

// Rest places of the joints (figure units).
const glm::vec3 kHips(0.0f, 0.47f, 0.0f);
const glm::vec3 kNeck(0.0f, 0.73f, 0.0f);
const glm::vec3 kShoulderL(-0.135f, 0.69f, 0.0f), kShoulderR(0.135f, 0.69f, 0.0f);
const glm::vec3 kHipL(-0.07f, 0.44f, 0.0f), kHipR(0.07f, 0.44f, 0.0f);
constexpr float kArmPart = 0.17f;   // upper arm and forearm length
constexpr float kLegPart = 0.19f;  // thigh and shin length
constexpr float kHeadRadius = 0.135f;
constexpr float kChestRadius = 0.105f;
constexpr float kArmRadius = 0.05f;
constexpr float kLegRadius = 0.062f;

struct Detail {
    int headSegments, headRings, bodySegments, bodyCapRings, limbSegments, limbCapRings;
    bool bentLimbs;  // a knee and an elbow; otherwise each limb is one straight part
    bool arms;       // a speck of a figure far away can do without
};

constexpr Detail kDetails[] = {
    {9, 7, 7, 2, 6, 2, true, true},
    {8, 6, 6, 1, 5, 2, true, true},
    {5, 3, 4, 1, 3, 1, false, true},
    {4, 3, 4, 1, 3, 1, false, false},
};

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

// A limb hanging down from `top`: one rounded tube of two equal parts, the upper part on bone
// `upper` and the lower part on bone `lower` (so it bends at the middle ring), or all on `upper`
// when lower < 0.
void addLimb(MeshData& mesh, const Detail& d, const glm::vec3& top, float length, float radius, int upper, int lower) {
    // The upper end sits inside the shoulder or hip: one ring is enough there.
    MeshData tube = primitives::tube(radius, length, d.limbSegments, 1, d.limbCapRings, lower >= 0 ? 1 : 0);
    for (Vertex& v : tube.vertices) {
        const bool below = v.position.y < -1e-4f || (v.position.y <= 1e-4f && v.normal.y < 0.0f);
        v.bone = static_cast<float>(lower >= 0 && below ? lower : upper);
    }
    mesh.append(tube, at(top - glm::vec3(0.0f, length * 0.5f, 0.0f)));
}

glm::mat4 rotX(float a) { return glm::rotate(glm::mat4(1.0f), a, glm::vec3(1, 0, 0)); }
glm::mat4 rotY(float a) { return glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 1, 0)); }
glm::mat4 rotZ(float a) { return glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 0, 1)); }

// A part hanging down: swing > 0 brings its far end forward (+z), raise > 0 moves it to +x.
glm::mat4 hanging(float swing, float raise) { return rotZ(raise) * rotX(-swing); }

}  // namespace

MeshData StickmanRig::buildMesh(int detail) {
    const Detail& d = kDetails[std::clamp(detail, 0, kDetailLevels - 1)];
    MeshData mesh;
    // Head: a ball above the neck.
    const glm::vec3 headCentre = kNeck + glm::vec3(0.0f, kHeight - kNeck.y - kHeadRadius, 0.0f);
    mesh.append(primitives::sphere(kHeadRadius, d.headSegments, d.headRings), at(headCentre), Head);
    // Chest: one capsule from the hips to the neck.
    const float chestLength = kNeck.y - kHips.y;
    mesh.append(primitives::capsule(kChestRadius, chestLength - kChestRadius, d.bodySegments, d.bodyCapRings),
                at(kHips + glm::vec3(0.0f, chestLength * 0.5f, 0.0f)), Chest);
    const int foreL = d.bentLimbs ? ForearmL : -1, foreR = d.bentLimbs ? ForearmR : -1;
    const int shinL = d.bentLimbs ? ShinL : -1, shinR = d.bentLimbs ? ShinR : -1;
    if (d.arms) {
        addLimb(mesh, d, kShoulderL, 2.0f * kArmPart, kArmRadius, UpperArmL, foreL);
        addLimb(mesh, d, kShoulderR, 2.0f * kArmPart, kArmRadius, UpperArmR, foreR);
    }
    addLimb(mesh, d, kHipL, 2.0f * kLegPart, kLegRadius, ThighL, shinL);
    addLimb(mesh, d, kHipR, 2.0f * kLegPart, kLegRadius, ThighR, shinR);
    mesh.weld();
    return mesh;
}

void StickmanRig::boneMatrices(const StickmanPose& p, std::array<glm::mat4, BoneCount>& out) {
    // Each joint: parent frame, then the move to the joint, then its rotation. The skinning matrix
    // of a bone is its posed frame after undoing its rest place.
    const glm::mat4 hips = at(kHips + glm::vec3(p[P::RootX], p[P::RootY], p[P::RootZ])) * rotY(p[P::RootYaw]) *
                           rotX(p[P::RootPitch]) * rotZ(p[P::RootRoll]);
    const glm::mat4 chest = hips * rotY(p[P::SpineYaw]) * rotX(p[P::SpinePitch]) * rotZ(p[P::SpineRoll]);
    const glm::mat4 head = chest * at(kNeck - kHips) * rotY(p[P::HeadYaw]) * rotX(p[P::HeadPitch]);
    const glm::mat4 upperArmL = chest * at(kShoulderL - kHips) * hanging(p[P::ArmLSwing], p[P::ArmLRaise]);
    const glm::mat4 upperArmR = chest * at(kShoulderR - kHips) * hanging(p[P::ArmRSwing], p[P::ArmRRaise]);
    const glm::mat4 forearmL = upperArmL * at(glm::vec3(0, -kArmPart, 0)) * rotX(-p[P::ElbowL]);
    const glm::mat4 forearmR = upperArmR * at(glm::vec3(0, -kArmPart, 0)) * rotX(-p[P::ElbowR]);
    const glm::mat4 thighL = hips * at(kHipL - kHips) * hanging(p[P::LegLSwing], p[P::LegLSpread]);
    const glm::mat4 thighR = hips * at(kHipR - kHips) * hanging(p[P::LegRSwing], p[P::LegRSpread]);
    const glm::mat4 shinL = thighL * at(glm::vec3(0, -kLegPart, 0)) * rotX(p[P::KneeL]);
    const glm::mat4 shinR = thighR * at(glm::vec3(0, -kLegPart, 0)) * rotX(p[P::KneeR]);

    auto skin = [](const glm::mat4& posed, const glm::vec3& rest) { return posed * at(-rest); };
    out[Hips] = skin(hips, kHips);
    out[Chest] = skin(chest, kHips);
    out[Head] = skin(head, kNeck);
    out[UpperArmL] = skin(upperArmL, kShoulderL);
    out[UpperArmR] = skin(upperArmR, kShoulderR);
    out[ForearmL] = skin(forearmL, kShoulderL - glm::vec3(0, kArmPart, 0));
    out[ForearmR] = skin(forearmR, kShoulderR - glm::vec3(0, kArmPart, 0));
    out[ThighL] = skin(thighL, kHipL);
    out[ThighR] = skin(thighR, kHipR);
    out[ShinL] = skin(shinL, kHipL - glm::vec3(0, kLegPart, 0));
    out[ShinR] = skin(shinR, kHipR - glm::vec3(0, kLegPart, 0));
}

}  // namespace render
