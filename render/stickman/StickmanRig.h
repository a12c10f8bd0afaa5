#pragma once
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/mesh/MeshData.h"
#include "render/stickman/StickmanPose.h"

namespace render {

// The stickman's skeleton and its rounded body. Figure units: feet at y = 0, the top of the head
// at y = 1 (kHeight), facing +z with +x on its right. Every body part is rigid on one bone, except
// the limbs, which bend at their middle ring. (A renderer's figure is centred on its entity: the
// scene collector moves it down by half its height.)
class StickmanRig {
public:
    enum Bone {
        Hips, Chest, Head,
        UpperArmL, ForearmL, UpperArmR, ForearmR,
        ThighL, ShinL, ThighR, ShinR,
        BoneCount
    };
    static constexpr float kHeight = 1.0f;

    // Levels of detail: 0 close up, 1 further away (fewer segments), 2 far away (straight limbs),
    // 3 a speck on the horizon (no arms).
    static constexpr int kDetailLevels = 4;
    static MeshData buildMesh(int detail);

    // Bone matrices (figure space, rest to posed) for a pose.
    static void boneMatrices(const StickmanPose& pose, std::array<glm::mat4, BoneCount>& out);
};

}  // namespace render
