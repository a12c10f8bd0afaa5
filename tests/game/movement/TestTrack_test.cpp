/*
 * Runs a small crowd along the test track without any steering and checks speed and formation at
 * chosen points. loadTrack builds a scene from inline JSON, adds the track to the same world,
 * steps one frame and starts play. The tests then move forward with runTo and read the speed, the
 * gaps and the camera rig's state once the leader has passed each z. Since the leader is only run
 * forwards, the checkpoints have to be in ascending order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "tests/game/movement/MovementTestScene.h"

namespace {

using movetest::MovementTest;
using nlohmann::json;

// The test track played hands-off: the crowd the level scene places in advance runs the track's speed
// sections and, with the camera rig in the scene, its fly section. The track holds no crowd of its own.
class TestTrackTest : public MovementTest {
protected:
    // The entities refer to each other by id: the crowd names its four members, its count text
    // and, for the movement, itself. An id changed in one place must be changed in the other.
    void loadTrack(bool withRig) {
        json scene = json::parse(R"({"entities": [
            {"name": "Game", "components": [{"type": "GameManager"}]},
            {"name": "Menu", "children": [{"name": "MenuCanvas", "children": [
                {"name": "WinUI", "active": false}, {"name": "LoseUI", "active": false}]}]},
            {"id": "crowd", "name": "Crowd", "components": [
                {"type": "StackingManager", "myStackList": ["s0", "s1", "s2", "s3"],
                 "stackmanPrefab": "Templates/Stackman", "countText": "countText"},
                {"type": "SnakeMovement"},
                {"type": "PlayerMovement", "snakeMovement": "crowd"}]},
            {"id": "countText", "name": "CountText", "components": [{"type": "WorldText", "text": ""}]},
            {"template": "Templates/Stackman", "id": "s0", "name": "Stackman0", "position": [0, 0, 0]},
            {"template": "Templates/Stackman", "id": "s1", "name": "Stackman1", "position": [0, 0, -0.3]},
            {"template": "Templates/Stackman", "id": "s2", "name": "Stackman2", "position": [0, 0, -0.6]},
            {"template": "Templates/Stackman", "id": "s3", "name": "Stackman3", "position": [0, 0, -0.9]}]})");
        // The rig and its badge are added together, because the rig's counterSprite refers to the
        // id "badge". Both must be in the JSON before the scene is loaded.
        if (withRig) {
            scene["entities"].push_back(json::parse(R"({"template": "Templates/CameraRig", "components": [
                {"type": "CameraFollow", "enabled": true, "counterSprite": "badge"}]})"));
            scene["entities"].push_back(json::parse(R"({"id": "badge", "template": "Templates/CountBadge"})"));
        }
        // Each load error is reported as a failure of its own without stopping, so one run shows
        // them all.
        for (const std::string& e : eng::SceneLoader::loadScene(world(), "track-test", scene)) ADD_FAILURE() << e;
        std::string why;
        const json* track = world().assets().json("Templates/Tracks/TestTrack", &why);
        ASSERT_NE(track, nullptr) << why;
        std::vector<std::string> errors;
        ASSERT_NE(eng::SceneLoader::build(world(), "TestTrack", *track, nullptr, errors), nullptr);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        // One frame passes with the scene and the track in place before play begins.
        frames(1);
        play();
    }
    float leaderZ() { return movement().mainCharacter->transform().position().z; }
    // Runs until the leader passes z (at most `limit` seconds).
    void runTo(float z, float limit = 30.0f) {
        // Reaching the limit is no failure in itself: the loop just stops, after 1800 frames with
        // the default 30 seconds, and the checks that follow have to notice. The leader may end
        // slightly past z, by up to one frame's travel.
        for (int i = 0; i < static_cast<int>(limit * 60) && leaderZ() < z; ++i) frames(1);
    }
};

TEST_F(TestTrackTest, TheCrowdRunsThroughTheSpeedSectionsInOneFile) {
    loadTrack(false);
    ASSERT_EQ(roster().myStackList.size(), 4u) << "the crowd placed in advance, and no second crowd from the track";
    EXPECT_EQ(roster().countText->text, "4");
    // The checkpoints bracket the sections: default speed is expected at 14, the colour area's
    // speed at 16, and default speed again by 28.
    runTo(14.0f);
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
    runTo(16.0f);
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kColorAreaSpeed);
    runTo(28.0f);
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
    // A gap above zero means the order was kept through the speed changes, and one below 1 means
    // nobody was left behind.
    for (size_t i = 1; i < 4; ++i) {
        const float gap = positionOf(i - 1).z - positionOf(i).z;
        EXPECT_GT(gap, 0.0f) << "member " << i << " trails the one before it";
        EXPECT_LT(gap, 1.0f) << i;
    }
}

TEST_F(TestTrackTest, WithTheCameraRigTheCrowdFliesThroughTheFlySection) {
    loadTrack(true);
    runTo(41.0f);
    // The rig's oneTime flag and the fly speed are checked as a pair: both are on at 41, and both
    // are back by 56.
    EXPECT_TRUE(rig().oneTime);
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kFlySpeed);
    runTo(56.0f);
    EXPECT_FALSE(rig().oneTime);
    EXPECT_FLOAT_EQ(movement().speed, PlayerMovement::kDefaultMoveSpeed);
    // Gives the rig time to settle after the fly section before its distance to the leader is
    // compared with its offset.
    seconds(2.0f);
    EXPECT_NEAR(rig().transform().position().z, leaderZ() + rig().offset.z, 1.0f) << "the rig keeps up";
}

}  // namespace
