// Pictures of the game itself (the level scene on the packaged content), checked pixel by pixel:
// each level looks unlike the one before it, the panels stay whole on the tallest phones, and the
// ladder's end shows the badge, the hanging column and the win panel as the player should see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/common/Vocabulary.h"
#include "game/flow/GameManager.h"
#include "game/flow/LaunchOptions.h"
#include "game/meta/IncrementalManager.h"
#include "game/crowd/StackingManager.h"
#include "game/movement/CameraFollow.h"
#include "tests/render/RenderHarness.h"
#include "tests/support/TestWorld.h"

namespace {

using render_test::Picture;

class GamePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!render_test::gpu().renderer) GTEST_FAIL() << "no OpenGL ES 3.0 context: " << render_test::gpu().error;
    }
    // A fresh install started on `level`, after its first frames, with a screen of width x height.
    eng::World& start(int level, int width, int height) {
        world_.reset();
        world_ = testsupport::makeWorld(data_.path() + "/" + std::to_string(level) + "-" + std::to_string(height),
                                        render_test::contentDir());
        world_->setTraceOutput([](const nlohmann::json&) {});
        world_->input().setScreenSize(width, height);
        LaunchOptions::of(*world_).level = level;
        EXPECT_TRUE(world_->loadSceneNow("Boot"));
        for (int i = 0; i < 4; ++i) world_->step(1.0f / 60.0f);
        EXPECT_EQ(world_->sceneName(), FixedName::GameScene);
        return *world_;
    }
    testsupport::TempDir data_{"pictures-test"};
    std::unique_ptr<eng::World> world_;
};

// Average colour of a rectangle [x0, x1) x [y0, y1).
glm::vec3 average(const Picture& p, int x0, int y0, int x1, int y1) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) sum += p.at(x, y);
    return n ? sum / static_cast<float>(n) : sum;
}

TEST_F(GamePictureTest, EachLevelLooksUnlikeTheOneBeforeIt) {
    constexpr int kW = 180, kH = 320;
    glm::vec3 skyBefore(-1.0f), floorBefore(-1.0f);
    for (int level = 1; level <= 7; ++level) {
        start(level, kW, kH);
        // From level 2 the start screen's upgrade buttons stand over that floor: the picture is of the level.
        if (IncrementalManager* upgrades = IncrementalManager::instance.get()) upgrades->entity().setActive(false);
        const Picture p = render_test::draw(*world_, kW, kH);
        // The sky in the top corner beside the title; the floor in front of the crowd's feet.
        const glm::vec3 sky = average(p, 0, kH - 30, 20, kH - 10);
        const glm::vec3 floor = average(p, kW / 2 - 50, 40, kW / 2 - 20, 70);
        SCOPED_TRACE("level " + std::to_string(level));
        if (level > 1) {
            EXPECT_GT(glm::length(sky - skyBefore), 0.08f);
            EXPECT_GT(glm::length(floor - floorBefore), 0.08f);
        }
        skyBefore = sky;
        floorBefore = floor;
    }
}

bool isWhite(glm::vec3 c) { return c.x > 0.9f && c.y > 0.9f && c.z > 0.9f; }

// Every element of the win and lose panels lies inside the screen, and the titles' letters lie
// inside their own rectangles, on the reference phone and on the tallest ones.
TEST_F(GamePictureTest, ThePanelsAreWholeFromNineBySixteenToNineByTwentyOne) {
    for (const glm::ivec2 screen : {glm::ivec2(360, 640), glm::ivec2(360, 760), glm::ivec2(360, 840)}) {
        for (const char* panelName : {EntityName::WinUI, EntityName::LoseUI}) {
            SCOPED_TRACE(std::string(panelName) + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
            start(1, screen.x, screen.y);
            GameManager* game = GameManager::instance.get();
            ASSERT_NE(game, nullptr);
            eng::Entity* panel = (panelName == std::string(EntityName::WinUI) ? game->winPanel : game->losePanel).get();
            ASSERT_NE(panel, nullptr);
            panel->setActive(true);
            for (int i = 0; i < 30; ++i) world_->step(1.0f / 60.0f);  // its content slid and faded in
            const Picture p = render_test::draw(*world_, screen.x, screen.y);
            std::vector<eng::RectTransform*> parts;
            panel->getComponentsInChildren(parts);
            ASSERT_GE(parts.size(), 2u) << "the panel and its title";
            for (eng::RectTransform* part : parts) {
                const std::optional<eng::Rect2D> r = part->screenRect();
                ASSERT_TRUE(r);
                EXPECT_GE(r->min.x, -0.5f) << part->entity().name();
                EXPECT_GE(r->min.y, -0.5f) << part->entity().name();
                EXPECT_LE(r->max.x, screen.x + 0.5f) << part->entity().name();
                EXPECT_LE(r->max.y, screen.y + 0.5f) << part->entity().name();
            }
            eng::RectTransform* title = parts[1];
            ASSERT_NE(title->getComponent<eng::Text>(), nullptr) << title->entity().name();
            const eng::Rect2D r = *title->screenRect();
            const int x0 = static_cast<int>(r.min.x), x1 = static_cast<int>(r.max.x);
            const int y0 = static_cast<int>(r.min.y), y1 = static_cast<int>(r.max.y);
            EXPECT_GT(p.count(x0, y0, x1, y1, isWhite), 150);
            EXPECT_EQ(p.count(0, y0, x0 - 1, y1, isWhite) + p.count(x1 + 1, y0, screen.x, y1, isWhite), 0);
        }
    }
}

// On a phone with a notch and a home indicator the lose panel's dim still reaches the screen's
// edges, while its title keeps clear of the notch.
TEST_F(GamePictureTest, APanelsDimCoversTheInsetsItsContentKeepsClearOfThem) {
    constexpr int kW = 360, kH = 760, kTop = 60, kBottom = 40;
    start(1, kW, kH);
    eng::UISystem::of(*world_).setScreenInsets({0.0f, 0.0f, float(kTop), float(kBottom)});
    GameManager* game = GameManager::instance.get();
    ASSERT_TRUE(game && game->losePanel);
    game->losePanel->setActive(true);
    for (int i = 0; i < 120; ++i) world_->step(1.0f / 60.0f);
    const Picture p = render_test::draw(*world_, kW, kH);
    auto dimmed = [](glm::vec3 c) { return render_test::luminance(c) < 0.25f; };
    EXPECT_EQ(p.count(0, kH - kTop, kW, kH, dimmed), kW * kTop) << "the notch's strip is dimmed";
    EXPECT_EQ(p.count(0, 0, kW, kBottom, dimmed), kW * kBottom) << "and the home indicator's";
    const eng::Transform* title = game->losePanel->transform().find("LoseTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_LE(title->entity().getComponent<eng::RectTransform>()->screenRect()->max.y, float(kH - kTop) + 0.5f);
}

bool isLadderColour(glm::vec3 c) { return c.x > 0.55f && c.x > c.z + 0.25f; }  // the blocks' yellows and oranges
bool isHighscoreGreen(glm::vec3 c) { return c.y > 0.45f && c.y > c.x + 0.2f && c.y > c.z + 0.2f; }

// Level 1 played with the finger held down from the first frame, pictured at three moments of its
// end: the crowd gathered and the camera turned to face it, the column scored, the win panel up.
TEST_F(GamePictureTest, TheLaddersEndShowsTheBadgeTheColumnAndThePanelAsTheyAre) {
    constexpr int kW = 180, kH = 320;
    start(1, kW, kH);
    eng::Touch finger{0, eng::TouchPhase::Began, glm::vec2(kW / 2, kH / 2), glm::vec2(0.0f)};
    auto step = [&] {
        world_->input().setTouches({finger});
        world_->step(1.0f / 60.0f);
        finger.phase = eng::TouchPhase::Stationary;
    };
    int frame = 0;
    for (; frame < 40 * 60 && !(StackingManager::instance && StackingManager::instance->isEnded); ++frame) step();
    ASSERT_LT(frame, 40 * 60) << "the crowd never reached the finish";
    for (int i = 0; i < 60; ++i) step();

    // Facing the crowd, the count badge reads as it does on the run: its colour chip left of the number.
    {
        eng::Entity* badge = CameraFollow::instance->counterSprite.get();
        eng::Camera* camera = eng::Camera::main(*world_);
        ASSERT_TRUE(badge && camera);
        const glm::vec3 at = camera->worldToScreenPoint(badge->transform().position(), kW, kH);
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        ASSERT_TRUE(at.z > 0.0f && x > 30 && x < kW - 30 && y > 6 && y < kH - 6) << "the badge is in view";
        const Picture p = render_test::draw(*world_, kW, kH);
        EXPECT_GT(p.count(x - 30, y - 6, x - 8, y + 6, render_test::isBlue), 12) << "the chip on the left";
        EXPECT_EQ(p.count(x + 8, y - 6, x + 30, y + 6, render_test::isBlue), 0) << "nothing blue on its right";
    }

    for (; frame < 40 * 60 && !CameraFollow::instance->success; ++frame) step();
    ASSERT_LT(frame, 40 * 60) << "the column was never scored";
    // When the column is scored, the camera faces the ladder from in front of it: the blocks fill
    // the picture and the column hangs down along them left of their numbers, from the top third
    // of the picture down into the middle one (the camera, riding down after the last member's
    // block, is still above it).
    {
        const Picture p = render_test::draw(*world_, kW, kH);
        EXPECT_GT(p.count(0, 0, kW, kH, isLadderColour) + p.count(0, 0, kW, kH, isHighscoreGreen), kW * kH / 3)
            << "the blocks fill the view";
        EXPECT_GT(p.count(0, kH * 2 / 3, kW / 2, kH, render_test::isBlue), 300) << "the column's upper part";
        EXPECT_GT(p.count(0, kH / 3, kW / 2, kH * 2 / 3, render_test::isBlue), 300) << "down to the block reached";
        EXPECT_LT(p.count(kW * 3 / 5, 0, kW, kH, render_test::isBlue), 100) << "the numbers stay clear";
    }

    // With the win panel up, its title shows and the hold hint is gone from under it.
    for (int i = 0; i < 90; ++i) step();
    {
        const Picture p = render_test::draw(*world_, kW, kH);
        GameManager* game = GameManager::instance.get();
        ASSERT_TRUE(game && game->winPanel);
        const eng::Transform* title = game->winPanel->transform().find("WinTitle");
        ASSERT_NE(title, nullptr);
        const eng::Rect2D t = *title->entity().getComponent<eng::RectTransform>()->screenRect();
        EXPECT_GT(p.count(int(t.min.x), int(t.min.y), int(t.max.x), int(t.max.y), isWhite), 40) << "the title";
        const eng::Entity* hint = CameraFollow::instance->tapHoldUI.get();
        ASSERT_NE(hint, nullptr);
        const eng::Rect2D h = *hint->getComponent<eng::RectTransform>()->screenRect();
        // White text under the panel's dim shows as a grey brighter than anything around it.
        const int x0 = int(h.min.x), x1 = int(h.max.x), y0 = int(h.min.y), y1 = int(h.max.y);
        float around = 0.0f;
        p.count(x0, y1, x1, y1 + (y1 - y0), [&around](glm::vec3 c) {
            around = std::max(around, render_test::luminance(c));
            return false;
        });
        EXPECT_EQ(p.count(x0, y0, x1, y1, [around](glm::vec3 c) { return render_test::luminance(c) > around + 0.02f; }), 0)
            << "no hold hint under the panel";
    }
}

}  // namespace
