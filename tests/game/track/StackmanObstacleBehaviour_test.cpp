/*
 * Checks how a StackmanObstacleBehaviour sets up, moves and removes its two stack groups. The
 * fixture places a packaged pair and runs one frame, because the groups, figure meshes and
 * particles are only collected then; the tests read them from the behaviour's public fields
 * afterwards. From there they compare materials and colours, move the anchors, or start the shrink
 * and step frames of 0.02 s to see where it stands. The last test builds its own pair from JSON
 * with one group only.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "game/track/StackmanObstacleBehaviour.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

using gatetest::CountGateTest;

class StackGroupPairTest : public CountGateTest {
protected:
    void loadWithPair() {
        loadCrowd(1);
        pair = spawn("Templates/Gates/StackGroupPair", glm::vec3(0.0f, 0.0f, 10.0f));
        ASSERT_NE(pair, nullptr);
        ticks(1);
        behaviour = pair->getComponent<StackmanObstacleBehaviour>();
    }
    eng::Entity* pair = nullptr;
    StackmanObstacleBehaviour* behaviour = nullptr;
};

// The first frame takes the two groups and their figures and paints each group in its colour.
TEST_F(StackGroupPairTest, SetUpPaintsEachGroupInItsColour) {
    loadWithPair();
    ASSERT_EQ(behaviour->stackGroupOne.get(), &pair->transform().child(0)->entity());
    ASSERT_EQ(behaviour->stackGroupTwo.get(), &pair->transform().child(1)->entity());
    // One group with everything that should carry its colour. The two lists are references into
    // the behaviour, so the loop below inspects the lists it really uses.
    struct Side {
        eng::Entity* group;
        std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& meshes;
        std::vector<eng::Ref<eng::ParticleEffect>>& particles;
        eng::MaterialPtr material;
    };
    for (const Side& side : {Side{behaviour->stackGroupOne.get(), behaviour->groupOneMesh, behaviour->groupOneParticle,
                                  behaviour->groupOneMat},
                             Side{behaviour->stackGroupTwo.get(), behaviour->groupTwoMesh, behaviour->groupTwoParticle,
                                  behaviour->groupTwoMat}}) {
        ASSERT_NE(side.material, nullptr);
        EXPECT_EQ(side.meshes.size(), 3u) << side.group->name();
        for (const auto& mesh : side.meshes) EXPECT_EQ(mesh->sharedMaterial(), side.material);
        EXPECT_EQ(side.group->getComponent<eng::MeshRenderer>()->sharedMaterial(), side.material);
        ASSERT_EQ(side.particles.size(), 1u);
        const glm::vec4 c = side.material->color();
        // The particles take red, green and blue from the group's material, but their alpha is
        // fixed at 0.2 whatever the material's own alpha is.
        EXPECT_EQ(side.particles[0]->startColor, glm::vec4(c.x, c.y, c.z, 0.2f));
    }
    // Without this, the checks above would also pass if both groups shared one colour.
    EXPECT_NE(behaviour->groupOneMat->color(), behaviour->groupTwoMat->color());
}

TEST_F(StackGroupPairTest, GroupsFollowTheirAnchorsEveryFrame) {
    loadWithPair();
    // The anchors get different places, one of them raised by 0.2, so swapped groups or a dropped
    // height would show.
    behaviour->stackPosOne->transform().setPosition(glm::vec3(-1.0f, 0.2f, 12.0f));
    behaviour->stackPosTwo->transform().setPosition(glm::vec3(1.0f, 0.0f, 9.0f));
    ticks(1);
    EXPECT_EQ(behaviour->stackGroupOne->transform().position(), glm::vec3(-1.0f, 0.2f, 12.0f));
    EXPECT_EQ(behaviour->stackGroupTwo->transform().position(), glm::vec3(1.0f, 0.0f, 9.0f));
}

TEST_F(StackGroupPairTest, DestroySticksShrinksBothGroupsThenSwitchesThemOff) {
    loadWithPair();
    behaviour->DestroySticks();
    ticks(5);  // 0.1 s
    for (eng::Entity* g : {behaviour->stackGroupOne.get(), behaviour->stackGroupTwo.get()}) {
        EXPECT_TRUE(g->activeSelf());
        EXPECT_LT(g->transform().localScale().x, 1.0f);
        EXPECT_GT(g->transform().localScale().x, 0.0f);
    }
    // Eleven frames make 0.22 s, by which time the shrink has ended and both groups are inactive.
    ticks(6);
    EXPECT_FALSE(behaviour->stackGroupOne->activeSelf());
    EXPECT_FALSE(behaviour->stackGroupTwo->activeSelf());
}

// A pair built with a single group says so and keeps working with what it has.
TEST_F(StackGroupPairTest, PairWithOneGroupDoesNotFail) {
    loadCrowd(1);
    // The only child becomes group one; it has a renderer but no figures, particles or second
    // material.
    eng::Entity* lone = build(nlohmann::json::parse(R"({"name": "LonePair", "components": [
        {"type": "StackmanObstacleBehaviour", "groupOneMat": "Templates/Gates/Materials/StackRed"}], "children": [
        {"name": "OnlyGroup", "components": [{"type": "MeshRenderer"}]}]})"));
    ASSERT_NE(lone, nullptr);
    ticks(1);
    auto* only = lone->getComponent<StackmanObstacleBehaviour>();
    EXPECT_FALSE(only->stackGroupTwo);
    only->DestroySticks();
    seconds(0.3f);
    EXPECT_FALSE(only->stackGroupOne->activeSelf());
}

}  // namespace
