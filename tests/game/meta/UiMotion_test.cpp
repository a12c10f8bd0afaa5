/*
 * Spawns small entities from inline JSON, steps the test world by frames or seconds, and checks
 * the scale, height, alpha, anchored position and active state their components leave behind. Most
 * samples sit just before and just after an animation should end, so a changed duration fails on
 * one side or the other. The slide-button tests share a fixture that adds a GameManager beside the
 * button, since starting play is one of the things that sends the button away. The last suite only
 * asks the type registry whether names used as component types resolve.
 */
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/RandomNameGenarator.h"
#include "game/meta/SlideButtonBehaviour.h"
#include "tests/game/meta/MetaTestWorld.h"

namespace {

using metatest::MetaTest;
using nlohmann::json;

// ---- Pop-up world text ----

TEST_F(MetaTest, PlusOneTextPopsUpRisesFadesAndSwitchesItselfOff) {
    // Spawned inactive, so nothing runs until setActive(true). The rest pose to come back to is y
    // 1 and scale 2.
    eng::Entity* e = spawn(json::parse(R"({"name": "Plus", "active": false, "position": [0, 1, 0],
        "scale": [2, 2, 2], "components": [{"type": "WorldText", "text": "+3"}, {"type": "plusOneAnim"}]})"));
    auto* text = e->getComponent<eng::Text>();
    // The second round catches a rest pose that was overwritten by the first, such as a rest scale
    // read while the scale was zero.
    for (int round = 0; round < 2; ++round) {
        e->setActive(true);
        // No frame has run since setActive, so activation itself must zero the scale. Otherwise
        // the text could flash at full size first.
        EXPECT_EQ(e->transform().localScale(), glm::vec3(0.0f)) << "round " << round;
        seconds(0.3f);
        EXPECT_LT(glm::distance(e->transform().localScale(), glm::vec3(2.0f)), 1e-5f);
        EXPECT_GT(text->alpha(), 1.0f) << "the flash aims above 1, so the text stays opaque a while";
        seconds(1.65f);
        // 0.3 + 1.65 = 1.95 s is still inside the animation; the next 0.1 s takes it to 2.05 s,
        // past the end.
        EXPECT_TRUE(e->activeSelf());
        EXPECT_GT(e->transform().localPosition().y, 4.5f) << "rising to its y + 4";
        seconds(0.1f);
        EXPECT_FALSE(e->activeSelf());
        EXPECT_FLOAT_EQ(e->transform().localPosition().y, 1.0f) << "back at its place for the next time";
        EXPECT_FLOAT_EQ(text->alpha(), 0.0f);
    }
}

TEST_F(MetaTest, PlusOneTextUnderARaisedBadgeKeepsItsRestHeight) {
    // Under this parent a local height of 1 is a world height of 9 + 0.5 * 1 = 9.5. Mixing the two
    // spaces when saving or restoring the rest height would move the text.
    eng::Entity* badge = spawn(json::parse(R"({"name": "Badge", "position": [0, 9, 0], "scale": [0.5, 0.5, 0.5],
        "children": [{"name": "Plus", "active": false, "position": [0, 1, 0],
                      "components": [{"type": "WorldText", "text": "+3"}, {"type": "plusOneAnim"}]}]})"));
    eng::Entity* plus = badge->transform().find("Plus") ? &badge->transform().find("Plus")->entity() : nullptr;
    ASSERT_NE(plus, nullptr);
    // Repeated showings expose drift, because an error in the restored height would feed into the
    // next start.
    for (int showing = 1; showing <= 3; ++showing) {
        plus->setActive(true);
        seconds(2.1f);
        ASSERT_FALSE(plus->activeSelf()) << "showing " << showing;
        EXPECT_FLOAT_EQ(plus->transform().localPosition().y, 1.0f) << "after showing " << showing;
    }
}

// ---- Swelling screen text ----

TEST_F(MetaTest, ScaleTextSwellsShrinksFadesAndSwitchesItselfOff) {
    // The colour starts with alpha 0, so the full alpha seen at 0.2 s has to come from the
    // animation.
    eng::Entity* e = spawn(json::parse(R"({"name": "Combo", "active": false, "components": [
        {"type": "Text", "text": "COMBO", "color": [1, 1, 1, 0]}, {"type": "TextScaleAnim"}]})"));
    auto* text = e->getComponent<eng::Text>();
    e->setActive(true);
    seconds(0.2f);
    EXPECT_LT(glm::distance(e->transform().localScale(), glm::vec3(2.0f)), 1e-5f);
    EXPECT_FLOAT_EQ(text->alpha(), 1.0f);
    seconds(0.2f);
    EXPECT_LT(glm::distance(e->transform().localScale(), glm::vec3(1.0f)), 1e-5f);
    EXPECT_LT(text->alpha(), 1.0f);
    // The samples fall at 2.35 s and 2.45 s, around the end at 0.2 s of swelling plus 2.2 s of
    // fading.
    seconds(1.95f);
    EXPECT_TRUE(e->activeSelf());
    seconds(0.1f);
    EXPECT_FALSE(e->activeSelf()) << "after the 2.2 s fade";
    EXPECT_FLOAT_EQ(text->alpha(), 0.0f);
}

// ---- Slide button ----

class SlideButtonTest : public MetaTest {
protected:
    void SetUp() override {
        spawn(json::parse(R"({"name": "Game", "components": [{"type": "GameManager"}]})"));
        // The button starts at x 700, and sliding in means a falling x.
        button_ = spawn(json::parse(R"({"name": "Button", "components": [
            {"type": "RectTransform", "anchoredPosition": [700, 0]}, {"type": "SlideButtonBehaviour"}]})"));
    }
    float x() { return button_->getComponent<eng::RectTransform>()->anchoredPosition.x; }
    SlideButtonBehaviour& slide() { return *button_->getComponent<SlideButtonBehaviour>(); }
    eng::Entity* button_ = nullptr;
};

TEST_F(SlideButtonTest, SlidesInAtStartAndOutAtTheFirstFrameOfPlayThenStaysOut) {
    seconds(0.55f);
    EXPECT_FLOAT_EQ(x(), SlideButtonBehaviour::kShownX);
    GameManager::instance->isPlaying = true;
    seconds(0.35f);
    EXPECT_FLOAT_EQ(x(), SlideButtonBehaviour::kHiddenX);
    EXPECT_FALSE(slide().enabled());
    // An extra second shows that no later frame brings the button back once its component is off.
    seconds(1.0f);
    EXPECT_FLOAT_EQ(x(), SlideButtonBehaviour::kHiddenX);
}

TEST_F(SlideButtonTest, PlayDuringTheSlideInStopsItWhereItIsAndSlidesOut) {
    frames(10);
    const float midway = x();
    // Guards the test itself: if the slide-in had already ended, there would be nothing to
    // interrupt.
    ASSERT_GT(midway, SlideButtonBehaviour::kShownX);
    GameManager::instance->isPlaying = true;
    frames(1);
    EXPECT_GE(x(), midway - 1e-3f) << "no further slide in";
    seconds(0.35f);
    EXPECT_FLOAT_EQ(x(), SlideButtonBehaviour::kHiddenX);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(x(), SlideButtonBehaviour::kHiddenX) << "the slide-in does not come back";
}

TEST_F(SlideButtonTest, HideButtonSlidesOutAndSwitchesTheComponentOff) {
    seconds(0.55f);
    // Play has not started here, so the slide out comes from the call alone.
    slide().HideButton();
    seconds(0.35f);
    EXPECT_FLOAT_EQ(x(), SlideButtonBehaviour::kHiddenX);
    EXPECT_FALSE(slide().enabled());
}

// ---- Panel fade and random name ----

TEST_F(MetaTest, PanelFadesInTo83Percent) {
    eng::Entity* e = spawn(json::parse(R"({"name": "Panel", "components": [
        {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "PanelFadeAnimation"}]})"));
    // Sampled mid-fade to prove that the alpha climbs gradually and does not jump to its goal.
    seconds(0.8f);
    const float midway = e->getComponent<eng::Image>()->alpha();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 0.83f);
    seconds(0.85f);
    EXPECT_FLOAT_EQ(e->getComponent<eng::Image>()->alpha(), 0.83f);
}

TEST_F(MetaTest, RandomNameShowsOneOfItsEightNames) {
    eng::Entity* e = spawn(json::parse(R"({"name": "Name", "components": [
        {"type": "Text"}, {"type": "RandomNameGenarator"}]})"));
    frames(1);
    const auto& names = e->getComponent<RandomNameGenarator>()->Names;
    ASSERT_EQ(names.size(), 8u);
    // All the entries hold the same string, so the shown text can be checked without knowing which
    // index was picked.
    for (const std::string& n : names) EXPECT_EQ(n, "敌");
    EXPECT_EQ(e->getComponent<eng::Text>()->text, "敌");
}

// ---- Names the content uses ----

class RegisteredTypeTest : public ::testing::TestWithParam<const char*> {};

// The lookup returns null for an unregistered name; nothing is created here.
TEST_P(RegisteredTypeTest, ContentCanNameIt) { EXPECT_NE(eng::TypeRegistry::instance().find(GetParam()), nullptr); }

// The type name doubles as the test's suffix, so it may hold only letters, digits and underscores
// and must be unique in this list.
INSTANTIATE_TEST_SUITE_P(Types, RegisteredTypeTest,
                         ::testing::Values("RemindManager", "plusOneAnim", "TextScaleAnim", "SlideButtonBehaviour",
                                           "PanelFadeAnimation", "RandomNameGenarator", "updatedAmountBehaviour",
                                           "PlayerMovement", "SpeedChanger", "SlowDownBehaviour", "SnakeMovement",
                                           "CameraFollow", "scr_camerashake", "DirectionalLightManager",
                                           "MovementTrace"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
