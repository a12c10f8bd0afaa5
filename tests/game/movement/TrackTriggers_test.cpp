/*
 * Checks the trigger volumes that change the crowd's speed or close up the file. Each test builds
 * a volume across the track from JSON, then sends either the running crowd or a single tagged
 * crate through it. The outcome is read from two places: the movement or chain value the trigger
 * writes, and whether the volume's collider has switched itself off.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "game/movement/SlowDownBehaviour.h"
#include "game/movement/SpeedChanger.h"
#include "tests/game/movement/MovementTestScene.h"

namespace {

using movetest::MovementTest;
using movetest::SceneOptions;
using nlohmann::json;

class TrackTriggerTest : public MovementTest {
protected:
    eng::Entity* spawn(const json& desc) {
        std::vector<std::string> errors;
        eng::Entity* e = eng::SceneLoader::build(world(), "trigger-test", desc, nullptr, errors);
        for (const std::string& err : errors) ADD_FAILURE() << err;
        return e;
    }
    // A trigger volume across the track at z = 1 carrying `component`.
    eng::Entity* volume(const json& component) {
        json desc = {{"name", "Volume"}, {"position", {0, 0.75, 1}}};
        // nlohmann can read a braced list as an object or as an array depending on its contents;
        // json::array settles it as a list of components.
        desc["components"] = json::array({component, {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2.6, 1.5, 0.4}}}});
        return spawn(desc);
    }
    // Pushes a small solid with this tag through the volume, one physics step at a time.
    void pushThrough(const std::string& tag) {
        // The crate starts two units before the volume, is placed inside it, then two units
        // beyond. The three frames at each place give the physics time to notice the overlap
        // beginning and ending.
        eng::Entity* crate = spawn({{"name", "Crate"}, {"tag", tag}, {"position", {0, 0.5, -1}},
                                    {"components", {{{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}}}}});
        frames(3);
        crate->transform().setPosition({0, 0.5, 1});
        frames(3);
        crate->transform().setPosition({0, 0.5, 3});
        frames(3);
    }
    // Serves as the sign that a volume has fired, since these triggers disable their collider when
    // they react.
    static bool enabled(eng::Entity* e) { return e->getComponent<eng::Collider>()->enabled(); }
};

struct ChangerCase {
    bool slowMode;
    float expected;
};

class SpeedChangerTest : public TrackTriggerTest, public ::testing::WithParamInterface<ChangerCase> {};

TEST_P(SpeedChangerTest, TheFirstMemberToArriveSetsTheSpeedAndTheVolumeShutsOff) {
    load(SceneOptions{.stackmen = true});
    play();
    eng::Entity* gate = volume({{"type", "SpeedChanger"}, {"slowMode", GetParam().slowMode}});
    // A marker value, so that the speed written by the trigger shows up. It is set again below,
    // where it must survive the rest of the crowd.
    movement().speed = 3.0f;
    seconds(0.5f);
    EXPECT_FLOAT_EQ(movement().speed, GetParam().expected);
    EXPECT_FALSE(enabled(gate));
    movement().speed = 3.0f;
    seconds(1.0f);  // the rest of the crowd goes through
    // Makes sure member 2 really is past the volume at z = 1; otherwise an unchanged speed would
    // prove nothing.
    ASSERT_GT(positionOf(2).z, 1.5f);
    EXPECT_FLOAT_EQ(movement().speed, 3.0f) << "only the first member counts";
}

INSTANTIATE_TEST_SUITE_P(Modes, SpeedChangerTest,
                         ::testing::Values(ChangerCase{true, PlayerMovement::kColorAreaSpeed},
                                           ChangerCase{false, PlayerMovement::kDefaultMoveSpeed}));

struct TagCase {
    const char* tag;
    bool reacts;
};

class TriggerTagTest : public TrackTriggerTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TriggerTagTest, SpeedChangerReactsOnlyToCrowdMembers) {
    load(SceneOptions{.drive = true});  // bare members: no colliders of their own
    eng::Entity* gate = volume({{"type", "SpeedChanger"}, {"slowMode", true}});
    pushThrough(GetParam().tag);
    // Comparing two booleans covers both kinds of case: a member's tag must give the colour area's
    // speed, and another tag must not.
    EXPECT_EQ(movement().speed == PlayerMovement::kColorAreaSpeed, GetParam().reacts);
    EXPECT_EQ(enabled(gate), !GetParam().reacts);
}

TEST_P(TriggerTagTest, SlowDownClosesUpTheFileOnlyForCrowdMembers) {
    load();
    eng::Entity* slow = volume({{"type", "SlowDownBehaviour"}});
    pushThrough(GetParam().tag);
    // 0.25 is the chain's normal minDistance, which has to stay untouched when the crate is not a
    // crowd member.
    EXPECT_FLOAT_EQ(chain().minDistance, GetParam().reacts ? SlowDownBehaviour::kClosedUpMinDistance : 0.25f);
    EXPECT_EQ(enabled(slow), !GetParam().reacts);
}

// The index keeps the generated names unique, as three cases share the same prefix: Member0,
// NotMember1, NotMember2, NotMember3.
INSTANTIATE_TEST_SUITE_P(Tags, TriggerTagTest,
                         ::testing::Values(TagCase{"StackMan", true}, TagCase{"Untagged", false},
                                           TagCase{"Enemy", false}, TagCase{"NotATag", false}),
                         [](const auto& info) { return std::string(info.param.reacts ? "" : "Not") + "Member" +
                                                       std::to_string(info.index); });

}  // namespace
