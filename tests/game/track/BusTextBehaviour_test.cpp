#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "game/track/BusTextBehaviour.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

using gatetest::CountGateTest;

class BusTextTest : public CountGateTest {
protected:
    BusTextBehaviour* spawnLabel() {
        // Spawned where it shows, as the bus spawns it: it starts playing at once.
        const glm::vec3 at(0.5f, 2.0f, 5.0f);
        eng::Entity* e = eng::SceneLoader::instantiate(world(), "Templates/Gates/BusText", &at, nullptr, nullptr);
        return e ? e->getComponent<BusTextBehaviour>() : nullptr;
    }
};

// A label pops up at once, rises by 4 in 1.3 s while fading and shrinking, then drops back to where it
// appeared and switches itself off; the next activation plays it again.
TEST_F(BusTextTest, PopsRisesAndSwitchesItselfOff) {
    loadCrowd(1);
    BusTextBehaviour* label = spawnLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->txt.get(), nullptr);
    EXPECT_EQ(label->_Rect.get(), &label->entity());
    EXPECT_FLOAT_EQ(label->yPos, 2.0f);
    EXPECT_EQ(label->transform().localScale(), glm::vec3(0.0f)) << "starts from nothing";

    seconds(0.3f);
    EXPECT_GT(label->transform().localScale().x, 0.95f) << "back to its own scale";
    seconds(0.5f);
    EXPECT_LT(label->transform().localScale().x, 1.0f) << "shrinking away over 1.9 s";
    EXPECT_GT(label->transform().position().y, 2.0f);
    const float alpha = label->txt->alpha();
    EXPECT_GT(alpha, 0.0f);
    seconds(0.48f);  // 1.28 s: nearly up
    EXPECT_LT(label->txt->alpha(), alpha) << "fading";
    EXPECT_NEAR(label->transform().position().y, 6.0f, 0.05f);
    EXPECT_TRUE(label->entity().activeSelf());
    seconds(0.1f);
    EXPECT_FALSE(label->entity().activeSelf());
    EXPECT_NEAR(label->transform().position().y, 2.0f, 1e-4f);

    label->entity().setActive(true);
    EXPECT_EQ(label->transform().localScale(), glm::vec3(0.0f)) << "plays again";
    seconds(0.6f);
    EXPECT_GT(label->transform().position().y, 3.0f);
}

}  // namespace
