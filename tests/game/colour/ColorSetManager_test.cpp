/*
 * Checks the fading outline of the crowd's shared material and the choice of the colour group
 * closest to the main camera. Both go through the colour manager's singleton, so a crowd is loaded
 * first in each test.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"

#include <nlohmann/json.hpp>
#include "tests/game/track/TurretTestScene.h"

namespace {

class CrowdColoursTest : public turrettest::TurretTest {
protected:
    float outline() { return ColorSetManager::instance->stickmanMaterial->getFloat("_Outline"); }
};

TEST_F(CrowdColoursTest, TheOutlineShowsFromTheFirstFrameHidesAndShowsAgain) {
    loadColourCrowd(2);
    EXPECT_FLOAT_EQ(outline(), 12.0f);
    ColorSetManager::instance->DisableOutline();
    seconds(0.4f);
    // After 0.4 seconds the outline must be partly faded, which rules out a sudden switch; by 0.9
    // seconds it is gone.
    EXPECT_GT(outline(), 0.0f);
    EXPECT_LT(outline(), 12.0f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(outline(), 0.0f);
    ColorSetManager::instance->EnableOutline();
    seconds(0.8f);
    EXPECT_FLOAT_EQ(outline(), 12.0f);
}

TEST_F(CrowdColoursTest, TheClosestColourGroupToTheCameraWinsAndTheFirstOfEquals) {
    loadColourCrowd(1);
    eng::Entity* eye = build(nlohmann::json::parse(R"({"name": "Eye", "components": [{"type": "Camera"}]})"));
    // Distances are taken from the main camera, so the test first makes sure that this is the one
    // it built.
    ASSERT_EQ(eng::Camera::main(world()), eye->getComponent<eng::Camera>());
    eng::Entity* far = build(nlohmann::json::parse(R"({"name": "Far"})"), glm::vec3(0, 0, 9));
    eng::Entity* left = build(nlohmann::json::parse(R"({"name": "Left"})"), glm::vec3(-3, 0, 0));
    eng::Entity* right = build(nlohmann::json::parse(R"({"name": "Right"})"), glm::vec3(3, 0, 0));
    ColorSetManager& colours = *ColorSetManager::instance;
    EXPECT_EQ(colours.GetClosestColorGroup({far, left, right}), &left->transform());
    // Left and right are both 3 away and far is 9; swapping the equal pair changes the winner, so
    // list order breaks the tie.
    EXPECT_EQ(colours.GetClosestColorGroup({far, right, left}), &right->transform());
    EXPECT_EQ(colours.GetClosestColorGroup({}), nullptr);
}

}  // namespace
