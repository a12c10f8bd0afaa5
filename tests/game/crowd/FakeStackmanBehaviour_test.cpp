/*
 * The test moves one member across the track and checks where its two side figures end up. It
 * records their resting positions in the middle, pushes the member to both edges, then returns it
 * to the middle and expects the same positions again.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "game/crowd/FakeStackmanBehaviour.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace {

using FakeFigureTest = crowdtest::CrowdTest;

// The two figures beside a member of the packaged template, wherever it runs across the track.
TEST_F(FakeFigureTest, FiguresBesideAMemberStayInsideTheRailsAndGoBackBesideItInTheMiddle) {
    const glm::vec3 start(0.0f, 0.0f, 0.0f);
    eng::Entity* member = eng::SceneLoader::instantiate(world(), "Templates/Stackman", &start, nullptr, nullptr);
    ASSERT_NE(member, nullptr);
    eng::Entity* left = &member->transform().find("FigureLeft")->entity();
    eng::Entity* right = &member->transform().find("FigureRight")->entity();
    // The figures need frames to settle before their resting positions can serve as the reference.
    frames(2);
    const float besideLeft = left->transform().position().x, besideRight = right->transform().position().x;
    EXPECT_LT(besideLeft, -0.1f);
    EXPECT_GT(besideRight, 0.1f);
    for (float x : {-1.3f, 1.3f, 1.05f}) {
        SCOPED_TRACE(x);
        member->transform().setPosition({x, 0.0f, 3.0f});
        frames(1);
        for (eng::Entity* figure : {left, right})
            EXPECT_LE(std::abs(figure->transform().position().x), FakeStackmanBehaviour::kRailInside + 1e-4f);
        // Near a rail the two figures may be squeezed together, so the tolerance accepts equal
        // positions but not swapped sides.
        EXPECT_LT(left->transform().position().x, right->transform().position().x + 1e-4f);
    }
    // Coming back to the middle shows that the squeeze left no lasting offset.
    member->transform().setPosition({0.0f, 0.0f, 6.0f});
    frames(1);
    EXPECT_NEAR(left->transform().position().x, besideLeft, 1e-4f);
    EXPECT_NEAR(right->transform().position().x, besideRight, 1e-4f);
}

}  // namespace
