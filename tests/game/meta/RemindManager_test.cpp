/*
 * Checks the feedback shown around the crowd: signed amounts with their colour, the combo text,
 * the rising "+1", the tutorial hand, and how it all shrinks away on a failed level. The fixture
 * builds one manager from JSON, and the tests call it through its static instance, then look at
 * the child entities it switches on, copies or destroys. Timed effects are checked just before and
 * just after they should end, by stepping the world at 60 frames a second.
 */
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "game/common/Vocabulary.h"
#include "game/flow/ProgressStores.h"
#include "tests/game/meta/MetaTestWorld.h"

namespace {

using metatest::MetaTest;
using nlohmann::json;

class RemindTest : public MetaTest {
protected:
    void SetUp() override {
        // The strings in the manager's fields are the ids of the children below, which start
        // inactive so that a test can see them being switched on. The height of 1 counts in the
        // "+1" test.
        manager_ = spawn(json::parse(R"({"name": "Remind", "position": [0, 1, 0], "components": [
            {"type": "SpriteRenderer"},
            {"type": "RemindManager", "addedAmountText": "amount", "comboText": "combo",
             "updatedText": "Templates/FeedbackText", "TutorialHand": "hand"}], "children": [
            {"id": "amount", "name": "Amount", "active": false, "components": [{"type": "WorldText"}]},
            {"id": "combo", "name": "Combo", "active": false, "components": [{"type": "Text"}]},
            {"id": "hand", "name": "Hand", "active": false}]})"));
        frames(1);
    }
    RemindManager& remind() { return *RemindManager::instance; }
    // Goes through the manager's own field, so it can't be used once a test has cleared that
    // field.
    eng::Entity& amount() { return remind().addedAmountText->entity(); }
    eng::Entity& combo() { return remind().comboText->entity(); }
    eng::Entity* manager_ = nullptr;
};

// ---- Amount texts ----

struct AmountCase {
    const char* name;
    // A pointer to the method under test, so one test body serves all three entry points.
    void (RemindManager::*show)(int);
    int amount;
    // Its first character also tells the test which colour to expect.
    const char* text;
    bool combo;
};

class AmountTextTest : public RemindTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AmountTextTest, ShowsTheSignAndTheAmount) {
    const AmountCase c = GetParam();
    (remind().*c.show)(c.amount);
    EXPECT_TRUE(amount().activeSelf());
    EXPECT_EQ(remind().addedAmountText->text, c.text);
    EXPECT_EQ(combo().activeSelf(), c.combo);
    // Taken away reads red, added green.
    const glm::vec3 shown(remind().addedAmountText->color);
    EXPECT_EQ(shown, c.text[0] == '-' ? RemindManager::kRemovedColour : RemindManager::kAddedColour);
}

// The last argument names each case after its own field, and GoogleTest accepts only unique names
// of letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Gates, AmountTextTest,
    ::testing::Values(AmountCase{"AddFive", &RemindManager::PositiveAction, 5, "+5", false},
                      AmountCase{"RemoveThree", &RemindManager::NegativeAction, 3, "-3", false},
                      AmountCase{"AddTwelve", &RemindManager::PositiveAction, 12, "+12", false},
                      AmountCase{"GroupReward", &RemindManager::DoAction, 7, "+7", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemindTest, WithoutItsTextsNothingIsShownAndNothingBreaks) {
    // Fetched before the field is cleared, as amount() reads that field. The entity itself lives
    // on and can still be checked.
    eng::Entity& text = amount();
    remind().addedAmountText = nullptr;
    remind().comboText = nullptr;
    remind().PositiveAction(5);
    remind().DoAction(5);
    remind().updatedText = {};
    remind().PlusAnim();
    EXPECT_FALSE(text.activeSelf());
}

// ---- The rising "+1" ----

TEST_F(RemindTest, EveryPlusOneRisesOnItsOwnAndLosesItsTextAfterASecond) {
    remind().PlusAnim();
    frames(10);
    remind().PlusAnim();
    // Looks the copies up afresh each time, oldest first. A copy that has lost its text still
    // counts, since only the component goes and the entity stays.
    auto copies = [this] {
        std::vector<eng::Entity*> out;
        for (const eng::EntityRef& c : manager_->transform().children())
            if (c && c->name() == "PlusOneText") out.push_back(c.get());
        return out;
    };
    ASSERT_EQ(copies().size(), 2u);
    for (eng::Entity* copy : copies()) {
        EXPECT_EQ(copy->transform().localScale(), glm::vec3(1.0f));
        ASSERT_NE(copy->getComponent<eng::Text>(), nullptr);
        EXPECT_EQ(copy->getComponent<eng::Text>()->text, "+1");
    }
    seconds(0.9f);  // the first is 1.07 s old, the second 0.9 s
    EXPECT_EQ(copies()[0]->getComponent<eng::Text>(), nullptr) << "the first one's text is gone";
    ASSERT_NE(copies()[1]->getComponent<eng::Text>(), nullptr) << "the second one still fades";
    EXPECT_GT(copies()[1]->transform().localPosition().y, 5.0f);
    seconds(0.2f);
    EXPECT_EQ(copies()[1]->getComponent<eng::Text>(), nullptr);
    // The manager stands at y 1, so the copy ends at 1 + 6 = 7.
    EXPECT_NEAR(copies()[1]->transform().localPosition().y, 1.0f + 6.0f, 1e-4f) << "its world y at the start + 6";
}

// ---- Tutorial hand ----

struct HandCase {
    int level;
    bool shown;
};

class TutorialHandTest : public RemindTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(TutorialHandTest, ShowsOnceOnTheFirstThreeLevels) {
    ProgressStores::of(world()).prefs().setInt(FixedName::SceneSavedKey, GetParam().level);
    // A separate reference to the hand, which turns empty when the entity is destroyed.
    eng::EntityRef hand = remind().TutorialHand;
    remind().ShowTutorialHand();
    EXPECT_EQ(hand->activeSelf(), GetParam().shown);
    // The flag is set only when the hand really appeared, so a level without a hand leaves it
    // false.
    EXPECT_EQ(remind().once, GetParam().shown);
    // 147 frames, just short of the 2.5 s. The 6 frames that follow bring it to 2.55 s, so the
    // hand has to go in between.
    seconds(2.45f);
    EXPECT_TRUE(hand);
    seconds(0.1f);
    EXPECT_EQ(!hand, GetParam().shown) << "a shown hand is gone after 2.5 s";
}

// Levels 3 and 4 stand on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Levels, TutorialHandTest,
                         ::testing::Values(HandCase{1, true}, HandCase{3, true}, HandCase{4, false},
                                           HandCase{12, false}));

TEST_F(RemindTest, TheHandIsShownAtMostOncePerLevel) {
    remind().ShowTutorialHand();
    seconds(3.0f);
    // An empty reference proves that the first hand was shown and then destroyed.
    ASSERT_FALSE(remind().TutorialHand);
    // A fresh hand, so that only the manager's memory of the first showing can hold the second one
    // back.
    remind().TutorialHand = spawn(json::parse(R"({"name": "Hand2", "active": false})"));
    remind().ShowTutorialHand();
    EXPECT_FALSE(remind().TutorialHand->activeSelf());
}

// ---- Level failure ----

TEST_F(RemindTest, AFailedLevelShrinksTheTextsAway) {
    // The fixture has no GameManager, so this test adds its own and gives it a frame before using
    // the instance.
    spawn(json::parse(R"({"name": "Game", "components": [{"type": "GameManager"}]})"));
    frames(1);
    GameManager::instance->isPlaying = true;
    GameManager::instance->FailLevel();
    // Seven frames, within which the shrinking must be complete.
    seconds(0.12f);
    EXPECT_EQ(manager_->transform().localScale(), glm::vec3(0.0f));
    EXPECT_FALSE(amount().getComponent<eng::WorldText>()->enabled()) << "the first child's world text";
}

}  // namespace
