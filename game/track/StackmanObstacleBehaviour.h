#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

namespace eng {
class ParticleEffect;
class SkinnedMeshRenderer;
}  // namespace eng

// A stack-group pair: two coloured groups of figures (child 0 and child 1, each an
// ObstacleStackGroup) that follow two anchors. A crowd member touching the group of the crowd's
// colour adds members, one touching the other group dies; either touch makes both groups vanish.
class StackmanObstacleBehaviour : public eng::Component {
public:
    eng::EntityRef stackGroupOne;  // child 0, taken at the first frame
    eng::EntityRef stackGroupTwo;  // child 1
    eng::EntityRef stackPosOne;    // anchors the groups follow every frame
    eng::EntityRef stackPosTwo;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> groupOneMesh;  // every figure mesh of a group
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> groupTwoMesh;
    std::vector<eng::Ref<eng::ParticleEffect>> groupOneParticle;   // effects in each group's colour
    std::vector<eng::Ref<eng::ParticleEffect>> groupTwoParticle;
    eng::MaterialPtr groupOneMat;  // the colour of each group
    eng::MaterialPtr groupTwoMat;

    static constexpr float kVanishSeconds = 0.2f;
    static constexpr float kParticleAlpha = 0.2f;

    // Shrinks both groups away and then switches them off; either group calls it when touched.
    void DestroySticks();

    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<StackmanObstacleBehaviour>& b);

private:
    void paintGroup(eng::Entity* group, const eng::MaterialPtr& material,
                    std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& meshes,
                    const std::vector<eng::Ref<eng::ParticleEffect>>& particles);
};
