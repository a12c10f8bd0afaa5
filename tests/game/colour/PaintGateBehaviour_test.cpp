/*
 * These tests drive a crowd through spawned paint gates and compare the colour and material state
 * with expected values. A gate reacts when a member is moved onto it, so the tests place members
 * directly and then step time for the contact to be handled. The crowd's colour is read from one
 * shared material held by the colour manager, and each gate's look from the two materials it
 * holds. The crowd must be loaded before any gate is touched.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "game/colour/ColorPalette.h"
#include "game/colour/PaintGateBehaviour.h"
#include "game/crowd/ColorEquality.h"
#include "tests/game/track/TurretTestScene.h"

namespace {

const glm::vec4 kRed(0.92f, 0.18f, 0.16f, 1.0f);
const glm::vec4 kYellow(1.0f, 0.8f, 0.2f, 1.0f);

class PaintGateTest : public turrettest::TurretTest {
protected:
    glm::vec4 crowdColour() { return ColorSetManager::instance->stickmanMaterial->color(); }
};

TEST_F(PaintGateTest, TwoGatesInARowLeaveTheCrowdWithTheSecondGatesColour) {
    loadColourCrowd(4);
    eng::Entity* red = spawnGroup("Templates/Colour/PaintGate", 10.0f);
    eng::Entity* yellow = spawnGroup("Templates/Colour/PaintGateYellow", 11.0f);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(yellow, nullptr);
    moveInto(member(0), red->transform().position());
    seconds(0.2f);
    EXPECT_TRUE(colorsEqual(crowdColour(), kRed));
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(colorsEqual(placement(i)->myMaterial->color(), kRed)) << "shared: " << i;
    // The gate switches its own collider off after the first contact, so the members that follow
    // cannot trigger it again.
    EXPECT_FALSE(red->getComponent<eng::BoxCollider>()->enabled()) << "one contact is enough";

    moveInto(member(1), red->transform().position());  // the used gate does nothing more
    moveInto(member(1), yellow->transform().position());
    seconds(0.2f);
    EXPECT_TRUE(colorsEqual(crowdColour(), kYellow));
    // Exactly two records prove that the second visit to the red gate, made by member 1, recolours
    // nothing and records nothing.
    const auto changes = recordsOf("colour");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["gate"], "PaintGate");
    EXPECT_EQ(changes[1]["gate"], "PaintGateYellow");
}

TEST_F(PaintGateTest, EachGateShowsItsColourAndPatternOnItsOwnCopiesOfTheMaterials) {
    loadColourCrowd(1);
    eng::Entity* red = spawnGroup("Templates/Colour/PaintGate", 10.0f);
    eng::Entity* yellow = spawnGroup("Templates/Colour/PaintGateYellow", 12.0f);
    auto* gate = red->getComponent<PaintGateBehaviour>();
    EXPECT_TRUE(colorsEqual(gate->myColor, kRed));
    ASSERT_NE(gate->matOne, nullptr);
    ASSERT_NE(gate->matTwo, nullptr);
    EXPECT_EQ(red->getComponent<eng::Renderer>()->sharedMaterial(), gate->matOne);
    EXPECT_EQ(part(red, "Banner")->getComponent<eng::Renderer>()->sharedMaterial(), gate->matTwo);
    EXPECT_TRUE(colorsEqual(gate->matTwo->getColor("_Color"), kRed));
    EXPECT_EQ(gate->matOne->getFloat(ColorPalette::kPatternProperty), static_cast<float>(ColorPalette::Stripes));
    auto* other = yellow->getComponent<PaintGateBehaviour>();
    // The red gate was spawned first, so writing its colour into a material shared by both gates
    // would show up here.
    EXPECT_TRUE(colorsEqual(other->matOne->color(), kYellow)) << "the first gate's colour did not spread";
    EXPECT_EQ(other->matTwo->getFloat(ColorPalette::kPatternProperty), static_cast<float>(ColorPalette::Checks));
}

TEST_F(PaintGateTest, PatternsTurnedOffLeaveTheGatesPlain) {
    // The setting is stored before the gate is spawned, so it is already in place when the gate
    // chooses its pattern.
    ProgressStores::of(world()).prefs().setInt(ColorPalette::kPatternsKey, 0);
    loadColourCrowd(1);
    eng::Entity* red = spawnGroup("Templates/Colour/PaintGate", 10.0f);
    EXPECT_EQ(red->getComponent<PaintGateBehaviour>()->matOne->getFloat(ColorPalette::kPatternProperty),
              static_cast<float>(ColorPalette::None));
}

}  // namespace
