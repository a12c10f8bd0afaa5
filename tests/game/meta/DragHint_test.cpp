/*
 * Runs the drag hint on a small canvas and checks when it shows, how its hand swings and what
 * makes it fade. Each test stores a level and builds the canvas through the fixture, then steps
 * frames or feeds touches and reads back the hand's position, its alpha and the start text. A
 * hidden hint is recognised by the world's path lookup returning null, since that lookup passes
 * over inactive entities.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Vocabulary.h"
#include "game/flow/ProgressStores.h"
#include "game/meta/DragHint.h"
#include "tests/game/meta/MetaTestWorld.h"

namespace {

using metatest::MetaTest;
using nlohmann::json;

// The start control's text and the hint beside it, as in the level scene.
class DragHintTest : public MetaTest {
protected:
    // The level is stored before the canvas is spawned so that the hint finds it when it first
    // runs, and the one frame gives it that run before a test looks at anything.
    void start(int level) {
        ProgressStores::of(world()).prefs().setInt(FixedName::SceneSavedKey, level);
        spawn(json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"id": "start", "name": "Start", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "TAP"}]},
            {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "DragHint", "hand": "hand", "replaces": "start"}],
             "children": [
               {"id": "hand", "name": "Hand", "components": [{"type": "RectTransform"},
                 {"type": "Image", "color": [1, 1, 1, 0.8]}]},
               {"name": "Words", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "DRAG"}]}]}]})"));
        frames(1);
    }
    // Dereferences the lookup, so it is only for a hint known to be active; hintOrNull is the form
    // for one that may have gone.
    eng::Entity& hint() { return *world().find("Canvas/Hint"); }
    eng::Entity* hintOrNull() { return world().find("Canvas/Hint"); }
    eng::Text& startText() { return *world().find("Canvas/Start")->getComponent<eng::Text>(); }
    float handX() { return world().find("Canvas/Hint/Hand")->getComponent<eng::RectTransform>()->anchoredPosition.x; }
    // Each call lasts one frame and then clears the touches. The position is the same every time,
    // so a drag reaches the hint through the delta alone.
    void touch(eng::TouchPhase phase, glm::vec2 delta) {
        world().input().setTouches({eng::Touch{0, phase, glm::vec2(360, 500), delta}});
        frames(1);
        world().input().setTouches({});
    }
};

TEST_F(DragHintTest, OnTheFirstLevelsTheHandReplacesTheStartTextAndSwingsFromSideToSide) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        start(level);
        EXPECT_TRUE(hint().activeSelf());
        EXPECT_FALSE(startText().enabled());
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            frames(1);
            lowest = std::min(lowest, handX());
            highest = std::max(highest, handX());
        }
        // The hand is sampled once a frame and may step over its exact turning point, hence nine
        // tenths of the swing on either side.
        EXPECT_LT(lowest, -0.9f * DragHint::kSwing);
        EXPECT_GT(highest, 0.9f * DragHint::kSwing);
        // The helpers look entities up by path, so the old canvas has to go before the next pass
        // spawns another of the same name.
        world().destroy(world().find("Canvas"));
        frames(1);
    }
}

TEST_F(DragHintTest, FromLevelFourTheStartTextStaysAndNoHandShows) {
    start(4);
    EXPECT_EQ(hintOrNull(), nullptr);  // inactive
    EXPECT_TRUE(startText().enabled());
}

TEST_F(DragHintTest, ItStaysThroughTheStartTapAndAnUpwardMoveAndFadesAtTheFirstSidewaysDrag) {
    start(2);
    touch(eng::TouchPhase::Began, {0, 0});
    touch(eng::TouchPhase::Moved, {0, 30});
    touch(eng::TouchPhase::Moved, {1, 0});  // a tremble, not a drag
    seconds(1.0f);
    ASSERT_NE(hintOrNull(), nullptr);
    touch(eng::TouchPhase::Moved, {-12, 0});
    // The scene gives the hand an alpha of 0.8. After the single frame of the drag it must lie
    // strictly between that and zero, which shows a gradual fade and not a sudden hide.
    const float fading = world().find("Canvas/Hint/Hand")->getComponent<eng::Image>()->color.w;
    EXPECT_LT(fading, 0.8f);
    EXPECT_GT(fading, 0.0f);
    seconds(DragHint::kFadeSeconds + 0.05f);
    EXPECT_EQ(hintOrNull(), nullptr);
}

// isPlaying is false both on the start screen and after the level, so the hint may take false as
// the end only once play has begun. The second with play on, between the two, lets it see that.
TEST_F(DragHintTest, ItFadesWhenTheLevelIsOverBeforeThePlayerEverDragged) {
    spawn(json::parse(R"({"name": "Game", "components": [{"type": "GameManager"}]})"));
    start(1);
    GameManager& game = *GameManager::instance;
    seconds(1.0f);
    ASSERT_NE(hintOrNull(), nullptr);  // not playing yet: the start screen
    game.isPlaying = true;
    seconds(1.0f);
    ASSERT_NE(hintOrNull(), nullptr);
    game.isPlaying = false;  // lost or won
    seconds(DragHint::kFadeSeconds + 0.05f);
    EXPECT_EQ(hintOrNull(), nullptr);
}

}  // namespace
