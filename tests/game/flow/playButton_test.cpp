// Start of play: the first valid touch or the Space key.
#include "tests/game/flow/FlowTestSupport.h"
#include "engine/graphics/Camera.h"
#include "game/flow/GameManager.h"

namespace flowtest {
namespace {

// Starts from a run that SetUp has already booted and feeds input through the world's input state.
// touch() shows one touch for a single frame and then runs another frame without it, so that the
// next call counts as a new touch. Start of play is read from two signs that must agree: isPlaying
// turns true and the StartControl entity is gone from the menu.
class PlayButtonTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        run = std::make_unique<GameRun>(data.path());
        run->boot();
    }
    void touch(glm::vec2 position, eng::TouchPhase phase = eng::TouchPhase::Began) {
        eng::Touch t;
        t.phase = phase;
        t.position = position;
        run->world().input().setTouches({t});
        run->frames(1);
        run->world().input().setTouches({});
        run->frames(1);
    }
    bool playing() { return GameManager::instance->isPlaying; }
    bool startControlLeft() { return run->world().find("Menu/MenuCanvas/StartControl") != nullptr; }
    std::unique_ptr<GameRun> run;
};

TEST_F(PlayButtonTest, TouchBelowTheTopFifthStartsPlay) {
    // The screen is 1280 pixels high: the top fifth begins at 1024 (y grows upwards).
    struct Case {
        float y;
        eng::TouchPhase phase;
        bool starts;
    };
    // One run serves all cases and play is not stopped in between, so the case that starts it must
    // come last. The limit is 1280 * 0.8 = 1024, which is itself still refused.
    const Case cases[] = {
        {1100.0f, eng::TouchPhase::Began, false},
        {1024.0f, eng::TouchPhase::Began, false},
        {600.0f, eng::TouchPhase::Moved, false},
        {1023.0f, eng::TouchPhase::Began, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        touch({360.0f, c.y}, c.phase);
        EXPECT_EQ(playing(), c.starts);
        EXPECT_EQ(startControlLeft(), !c.starts);
    }
}

TEST_F(PlayButtonTest, TouchOverAScreenControlDoesNotStartPlay) {
    // The lose panel covers the screen with an image that takes touches.
    run->world().find("Menu/MenuCanvas")->transform().find(EntityName::LoseUI)->entity().setActive(true);
    // A height of 300 is far below the limit of 1024, so only the panel can keep this touch from
    // starting play.
    touch({360.0f, 300.0f});
    EXPECT_FALSE(playing());
    EXPECT_TRUE(startControlLeft());
}

TEST_F(PlayButtonTest, SpaceKeyStartsPlay) {
    run->world().input().setSpace(true);
    run->frames(1);
    run->world().input().setSpace(false);
    run->frames(1);
    EXPECT_TRUE(playing());
    EXPECT_FALSE(startControlLeft());
}

TEST_F(PlayButtonTest, SpaceKeyStartsPlayLikeATouch) {
    eng::Camera* camera = eng::Camera::main(run->world());
    ASSERT_NE(camera, nullptr);
    eng::Transform* rig = camera->transform().parent();
    ASSERT_NE(rig, nullptr);
    const glm::vec3 before = rig->position();
    run->world().input().setSpace(true);
    run->frames(1);
    run->world().input().setSpace(false);
    run->seconds(2.0f);
    auto* follow = rig->entity().getComponentByTypeName("CameraFollow");
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->enabled());
    // More than 4 units in 2 seconds: the rig has to keep moving, and a small shift at the start
    // would not be enough.
    EXPECT_GT(rig->position().z, before.z + 4.0f) << "the camera rig follows the running crowd";
}

}  // namespace
}  // namespace flowtest
