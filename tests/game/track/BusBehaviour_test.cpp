/*
 * Runs the bus template inside the crowd's test scene, first by calling BusBehaviour directly and
 * then by moving crowd members into the template's volumes. An effect raises the bus's count,
 * swells its mesh and leaves a text label at the door; starting the bus shows its body and drives
 * it in from the side. The start volume triggers the drive and the door volume the effects. Time
 * passes only when a test steps the world, by 0.02 s a step.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/track/BusBehaviour.h"
#include "game/track/BusTextBehaviour.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

using gatetest::CountGateTest;

class BusTest : public CountGateTest {
protected:
    // The crowd and the packaged bus 20 units ahead (its start volume 10 units before it).
    void loadWithBus(int placed) {
        // The crowd's scene has to be loaded first, since the bus is spawned into that world. If
        // the template fails to build, the assertion leaves only this helper and bus stays null.
        loadCrowd(placed);
        root = spawn("Templates/Gates/Bus", glm::vec3(0.0f, 0.0f, 20.0f));
        ASSERT_NE(root, nullptr);
        ticks(1);
        bus = root->getComponent<BusBehaviour>();
    }
    std::vector<BusTextBehaviour*> labels() { return world().findObjectsOfType<BusTextBehaviour>(true); }
    eng::Entity* child(const std::string& name) { return world().find(root->name() + "/" + name); }

    eng::Entity* root = nullptr;
    BusBehaviour* bus = nullptr;
};

// Every effect shows the next multiplier at the door and swells the bus by 2 more.
TEST_F(BusTest, EachEffectShowsTheNextMultiplier) {
    loadWithBus(1);
    EXPECT_EQ(BusBehaviour::instance.get(), bus);
    const glm::vec3 door = bus->busDoor->transform().position();
    struct Step {
        std::string label;
        float weight;
    };
    // The weight is twice the count: the third effect shows "3X" at weight 6.
    const std::vector<Step> steps = {{"1X", 2.0f}, {"2X", 4.0f}, {"3X", 6.0f}};
    for (size_t i = 0; i < steps.size(); ++i) {
        bus->DoEffect();
        EXPECT_EQ(bus->Xnumber, static_cast<int>(i) + 1);
        EXPECT_FLOAT_EQ(bus->blendAmount, steps[i].weight);
        EXPECT_FLOAT_EQ(bus->skinnedMeshRenderer->getBlendShapeWeight(0), steps[i].weight);
        const auto shown = labels();
        ASSERT_EQ(shown.size(), i + 1);
        BusTextBehaviour* newest = shown.back();
        EXPECT_EQ(newest->txt->text, steps[i].label);
        EXPECT_FLOAT_EQ(newest->yPos, door.y) << "appears at the door";
        EXPECT_NEAR(glm::distance(newest->transform().position(), door), 0.0f, 1e-4f);
        EXPECT_EQ(newest->transform().parent(), nullptr);
        // Five steps are 0.1 s, far less than the 1.3 s a label rises, so earlier labels still
        // exist when the next round counts them.
        ticks(5);
    }
    EXPECT_EQ(pulseCount(eng::HapticKind::MediumImpact), 3);
    ASSERT_EQ(recordsOf("bus").size(), 3u);
    EXPECT_EQ(recordsOf("bus")[2]["text"], "3X");
}

TEST_F(BusTest, StartBusDrivesInInTheCrowdsColour) {
    loadWithBus(1);
    eng::Entity* body = bus->Bus.get();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->activeSelf());
    // An unusual colour at half opacity shows that red, green and blue are copied while the bus
    // itself stays opaque.
    bus->StickMat->setColor(glm::vec4(0.9f, 0.1f, 0.3f, 0.5f));
    bus->StartBus();
    EXPECT_TRUE(body->activeSelf());
    EXPECT_EQ(bus->BusMat->color(), glm::vec4(0.9f, 0.1f, 0.3f, 1.0f));
    EXPECT_EQ(bus->skinnedMeshRenderer->sharedMaterial(), bus->BusMat) << "the body draws with the bus material";
    const float startX = body->transform().position().x;
    EXPECT_LT(startX, -2.0f) << "it comes from the side";
    // After 0.8 s the bus must be on its way but short of x = 0; another 0.82 s, 1.62 s in all,
    // must bring it to rest there.
    seconds(0.8f);
    EXPECT_GT(body->transform().position().x, startX);
    EXPECT_LT(body->transform().position().x, 0.0f);
    seconds(0.82f);
    EXPECT_NEAR(body->transform().position().x, 0.0f, 1e-4f);
}

// The template runs the bus for the crowd: the first member through the start volume starts it and
// moves the camera rig forward by 3 in 1 s; every member entering the door counts once.
TEST_F(BusTest, TemplateVolumesRunTheBusForTheCrowd) {
    loadWithBus(3);
    CameraFollow::instance->setEnabled(false);  // hold the rig still, so only the bus move shows
    const float rigZ = CameraFollow::instance->transform().position().z;
    eng::Entity* start = child("StartVolume");
    eng::Entity* door = child("DoorVolume");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(door, nullptr);

    moveInto(member(0), start->transform().position());
    EXPECT_TRUE(bus->Bus->activeSelf());
    EXPECT_FALSE(start->getComponent<eng::Collider>()->enabled());
    // With the start collider off, the second member sets nothing going. A second camera move
    // would add another 3 to the rig's z and fail the check below.
    moveInto(member(1), start->transform().position());
    seconds(1.0f);
    EXPECT_NEAR(CameraFollow::instance->transform().position().z, rigZ + 3.0f, 1e-3f) << "one bus move only";
    EXPECT_EQ(bus->Xnumber, 0);

    moveInto(member(0), door->transform().position());
    moveInto(member(1), door->transform().position());
    moveAway(member(0));
    // This step lets physics see the member outside the door, so that coming back is a real new
    // entry. The count still stays at 2, so members already counted must be remembered.
    ticks(1);
    moveInto(member(0), door->transform().position());  // the same member again
    EXPECT_EQ(bus->Xnumber, 2);
    EXPECT_EQ(labels().size(), 2u);
    EXPECT_EQ(list().size(), 3u) << "the bus changes no crowd";
}

TEST_F(BusTest, TheFirstBusCreatedIsTheOneRegistered) {
    loadWithBus(1);
    eng::Entity* second = spawn("Templates/Gates/Bus", glm::vec3(0.0f, 0.0f, 60.0f));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(BusBehaviour::instance.get(), bus);
    // The effect runs on the unregistered bus, and the registered one must keep its count of 0.
    second->getComponent<BusBehaviour>()->DoEffect();
    EXPECT_EQ(bus->Xnumber, 0) << "each bus keeps its own count";
}

}  // namespace
