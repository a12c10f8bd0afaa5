// A full-screen panel's motion: its content slides a short way and fades in each time the panel
// appears and slides on while fading out when it is hidden; the dim of the panel itself stays put.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/PanelSlideFade.h"
#include "tests/game/meta/MetaTestWorld.h"

namespace {

using metatest::MetaTest;

// The panel is built hidden, so a test's first setActive(true) is also its first showing.
// Appearing starts the way in by itself, while leaving has to go through Hide(), since the panel
// must stay active until it has faded.
class PanelSlideFadeTest : public MetaTest {
protected:
    void SetUp() override {
        // The resting values differ on purpose: the title at x 0 with alpha 1, the button at x 10
        // with alpha 0.5, the dim at 0.8. A motion that brought every part back to one common
        // place or alpha would be caught.
        panel_ = spawn(nlohmann::json::parse(R"({"name": "Panel", "active": false, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": [0, 0, 0, 0.8]}, {"type": "PanelSlideFade"}], "children": [
            {"name": "Title", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200]},
                                             {"type": "Text", "text": "WIN", "color": [1, 1, 1, 1]}]},
            {"name": "Button", "components": [{"type": "RectTransform", "anchoredPosition": [10, -200]},
                                              {"type": "Image", "color": [1, 0, 0, 0.5]}, {"type": "Button"}]}]})"));
    }
    eng::Entity& part(const char* name) { return panel_->transform().find(name)->entity(); }
    glm::vec2 at(const char* name) { return part(name).getComponent<eng::RectTransform>()->anchoredPosition; }
    float titleAlpha() { return part("Title").getComponent<eng::Text>()->alpha(); }
    float buttonAlpha() { return part("Button").getComponent<eng::Image>()->alpha(); }
    float dimAlpha() { return panel_->getComponent<eng::Image>()->alpha(); }
    // The panel's own place, with its dim over the whole screen: never moved by the motion.
    void expectDimInPlace() { EXPECT_EQ(panel_->getComponent<eng::RectTransform>()->anchoredPosition, glm::vec2(0.0f)); }
    eng::Entity* panel_ = nullptr;
};

TEST_F(PanelSlideFadeTest, EachShowingSlidesTheContentInAShortWayWhileItFadesIn) {
    // The second showing starts from what the first leave left behind, with parts moved aside and
    // alphas at zero. It fails if those leftovers are taken for the resting values.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        panel_->setActive(true);
        // Checked before any frame has run: the content must already be aside and clear, or it
        // would flash in its final place for a frame.
        EXPECT_EQ(at("Title"), glm::vec2(-PanelSlideFade::kSlideDistance, 200));
        EXPECT_FLOAT_EQ(titleAlpha(), 0.0f);
        // Halfway in, the button must lie strictly between its start, 10 less the slide distance,
        // and its rest at 10, with its alpha between 0 and its own 0.5.
        seconds(PanelSlideFade::kInSeconds / 2);
        EXPECT_GT(at("Button").x, 10 - PanelSlideFade::kSlideDistance);
        EXPECT_LT(at("Button").x, 10.0f);
        EXPECT_GT(buttonAlpha(), 0.0f);
        EXPECT_LT(buttonAlpha(), 0.5f);
        EXPECT_GT(dimAlpha(), 0.0f);
        EXPECT_LT(dimAlpha(), 0.8f) << "the dim fades in with the content";
        expectDimInPlace();
        // With the half already run this makes one and a half times the way in, so the motion is
        // over and exact resting values can be expected.
        seconds(PanelSlideFade::kInSeconds);
        EXPECT_EQ(at("Title"), glm::vec2(0, 200));
        EXPECT_EQ(at("Button"), glm::vec2(10, -200));
        EXPECT_FLOAT_EQ(titleAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(buttonAlpha(), 0.5f) << "each part back at its own alpha";
        EXPECT_FLOAT_EQ(dimAlpha(), 0.8f);
        EXPECT_TRUE(panel_->getComponent<eng::Image>()->raycastTarget) << "shown, it takes the touches";
        EXPECT_TRUE(part("Button").getComponent<eng::Button>()->enabled());
        panel_->getComponent<PanelSlideFade>()->Hide();
        // No frame has run since Hide(), so touches are let go at the start of the leave, not at
        // its end.
        EXPECT_FALSE(panel_->getComponent<eng::Image>()->raycastTarget) << "leaving, it lets them through";
        EXPECT_FALSE(part("Button").getComponent<eng::Image>()->raycastTarget);
        EXPECT_FALSE(part("Button").getComponent<eng::Button>()->enabled());
        seconds(PanelSlideFade::kOutSeconds / 2);
        EXPECT_GT(at("Title").x, 0.0f) << "leaving onwards, the way it came";
        EXPECT_LT(titleAlpha(), 1.0f);
        // Switching the panel off any earlier would cut the fade short.
        EXPECT_TRUE(panel_->activeSelf());
        seconds(PanelSlideFade::kOutSeconds);
        EXPECT_FALSE(panel_->activeSelf());
        EXPECT_FLOAT_EQ(titleAlpha(), 0.0f);
        EXPECT_FLOAT_EQ(dimAlpha(), 0.0f);
        expectDimInPlace();
    }
}

TEST_F(PanelSlideFadeTest, ADimThatStartsClearIsLeftToItsOwnFade) {
    // Cleared before the panel first appears, because a dim found at zero on showing is the case
    // in which the motion keeps its hands off it.
    panel_->getComponent<eng::Image>()->setAlpha(0.0f);
    panel_->setActive(true);
    panel_->getComponent<eng::Image>()->setAlpha(0.3f);  // its own fade under way
    seconds(PanelSlideFade::kInSeconds + 0.1f);
    // Neither 0 nor 0.8: the value set from outside survived the whole way in.
    EXPECT_FLOAT_EQ(dimAlpha(), 0.3f);
    EXPECT_FLOAT_EQ(titleAlpha(), 1.0f) << "the content came in all the same";
}

TEST_F(PanelSlideFadeTest, ShownAgainWhileLeavingItComesBackWhole) {
    panel_->setActive(true);
    seconds(1.0f);
    auto& motion = *panel_->getComponent<PanelSlideFade>();
    motion.Hide();
    motion.Hide();  // a second press while leaving changes nothing
    seconds(PanelSlideFade::kOutSeconds / 2);
    motion.Show();
    // Show() starts again from the left edge of the slide instead of turning round from where the
    // leave had got to.
    EXPECT_EQ(at("Title"), glm::vec2(-PanelSlideFade::kSlideDistance, 200)) << "on its way in again";
    // Time enough for a leave that was still running to have switched the panel off.
    seconds(1.0f);
    EXPECT_TRUE(panel_->activeSelf()) << "the earlier leave does not switch it off";
    EXPECT_EQ(at("Title"), glm::vec2(0, 200));
    EXPECT_FLOAT_EQ(titleAlpha(), 1.0f);
}

}  // namespace
