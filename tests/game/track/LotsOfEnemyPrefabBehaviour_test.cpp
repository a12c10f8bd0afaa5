/*
 * Checks that the enemy crowd gives its figures one colour and that this colour decides what a
 * meeting with the player's crowd does: a matching figure joins, another one dies together with
 * the leader. The tests set whatIsColor after spawning and before the first tick, because the
 * figures take their colour at the first frame.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "game/common/Vocabulary.h"
#include "game/track/LotsOfEnemyPrefabBehaviour.h"
#include "tests/game/track/HazardsCrowdTest.h"

namespace {

using hazardtest::framesIn;

constexpr const char* kCrowd = "Templates/Hazards/EnemyCrowd";

class EnemyCrowdTest : public hazardtest::HazardCrowdTest {
protected:
    eng::MaterialPtr material(const std::string& path) { return world().system<eng::MaterialLibrary>().get(path); }
    std::vector<eng::SkinnedMeshRenderer*> skins(eng::Entity& root) {
        return root.getComponentsInChildren<eng::SkinnedMeshRenderer>(true);
    }
};

TEST_F(EnemyCrowdTest, EveryFigureTakesTheCrowdsOneColourAtTheFirstFrame) {
    load(1, 0);
    eng::Entity* crowd = spawn(kCrowd, glm::vec3(0.0f, 0.0f, 40.0f));
    ASSERT_NE(crowd, nullptr);
    LotsOfEnemyPrefabBehaviour* colour = crowd->getComponent<LotsOfEnemyPrefabBehaviour>();
    ASSERT_NE(colour, nullptr);
    colour->whatIsColor = material("Templates/Hazards/Materials/EnemyBlue");  // as a level sets it
    ticks(1);
    // Stops here on a wrong count; with an empty list the loop below would pass without checking
    // anything.
    ASSERT_EQ(skins(*crowd).size(), 12u);
    for (eng::SkinnedMeshRenderer* skin : skins(*crowd)) EXPECT_EQ(skin->sharedMaterial(), colour->whatIsColor);
}

TEST_F(EnemyCrowdTest, EnemyCrowdWithoutAColourKeepsItsFiguresOwn) {
    load(1, 0);
    eng::Entity* crowd = spawn(kCrowd, glm::vec3(0.0f, 0.0f, 40.0f));
    ASSERT_NE(crowd, nullptr);
    // Cleared explicitly, so the test does not depend on the colour the template comes with.
    crowd->getComponent<LotsOfEnemyPrefabBehaviour>()->whatIsColor = nullptr;
    ticks(1);
    for (eng::SkinnedMeshRenderer* skin : skins(*crowd))
        EXPECT_EQ(skin->sharedMaterial(), material("Templates/Hazards/Materials/EnemyRed"));
}

struct MeetingCase {
    std::string colour;
    bool joins;
};
std::ostream& operator<<(std::ostream& os, const MeetingCase& c) { return os << c.colour; }

class EnemyCrowdMeetingTest : public EnemyCrowdTest, public ::testing::WithParamInterface<MeetingCase> {};

// The crowd's stackmen start in the colour of Materials/Crowd, which EnemyBlue matches.
TEST_P(EnemyCrowdMeetingTest, FigureOfTheCrowdsColourJoinsAndAnyOtherTakesTheLeaderWithIt) {
    const MeetingCase c = GetParam();
    load(3, 0);
    eng::Entity* leader = member(0);
    // Column 1 of the front row stands on the leader; no other figure touches the crowd.
    eng::Entity* crowd = spawn(kCrowd, leader->transform().position() + glm::vec3(0.15f, 0.0f, 0.0f));
    ASSERT_NE(crowd, nullptr);
    crowd->getComponent<LotsOfEnemyPrefabBehaviour>()->whatIsColor = material(c.colour);
    eng::Transform* met = crowd->transform().find("Enemy1");
    ASSERT_NE(met, nullptr);
    // Held as a reference, not a pointer, because the figure is destroyed during the run and the
    // reference then tests false.
    eng::EntityRef figure(&met->entity());

    ticks(framesIn(1.0f));

    EXPECT_FALSE(figure) << "the figure met is gone either way";
    // One of the 12 figures is used up in either case, which leaves 11.
    EXPECT_EQ(world().findAllWithTag(Tag::Enemy).size(), 11u);
    if (c.joins) {
        // The crowd starts with 3: a joining figure makes it 4 and the leader keeps its place.
        EXPECT_EQ(list().size(), 4u);
        EXPECT_EQ(member(0), leader);
    } else {
        // Here 3 becomes 2 and another member leads. The old leader may be destroyed by now, so
        // its pointer is only compared, never followed.
        EXPECT_EQ(list().size(), 2u);
        EXPECT_NE(member(0), leader);
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, EnemyCrowdMeetingTest,
                         ::testing::Values(MeetingCase{"Templates/Hazards/Materials/EnemyBlue", true},
                                           MeetingCase{"Templates/Hazards/Materials/EnemyRed", false}));

}  // namespace
