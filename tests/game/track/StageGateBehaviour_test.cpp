#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/WorldText.h"
#include "game/track/StageGateBehaviour.h"
#include "tests/game/track/CountGateTestScene.h"

namespace {

using gatetest::CountGateTest;

// A pair as a level places it: the adding gate on the left, the removing gate on the right.
nlohmann::json gatePair(int addNumber, int removeNumber) {
    nlohmann::json pair = nlohmann::json::parse(R"({"name": "Pair", "children": [
        {"template": "Templates/Gates/GateAdd", "id": "add", "name": "AddGate", "position": [-0.65, 0, 0],
         "components": [{"type": "StageGateBehaviour", "otherGate": "remove"}]},
        {"template": "Templates/Gates/GateRemove", "id": "remove", "name": "RemoveGate", "position": [0.65, 0, 0],
         "components": [{"type": "StageGateBehaviour", "otherGate": "add"}]}]})");
    pair["children"][0]["components"][0]["MyNumber"] = addNumber;
    pair["children"][1]["components"][0]["MyNumber"] = removeNumber;
    return pair;
}

class GateTest : public CountGateTest {
protected:
    // Loads the crowd and a gate pair 10 units ahead of it.
    void loadWithPair(int placed, int addNumber, int removeNumber) {
        loadCrowd(placed);
        pair = build(gatePair(addNumber, removeNumber), glm::vec3(0.0f, 0.0f, 10.0f));
        ASSERT_NE(pair, nullptr);
        ticks(1);  // the gates' first frame writes their labels
    }
    // The packaged pair: an adding gate (4) on the left, a removing gate (2) on the right.
    void loadPackagedPair(int placed) {
        loadCrowd(placed);
        pair = spawn("Templates/Gates/GatePair", glm::vec3(0.0f, 0.0f, 10.0f));
        ASSERT_NE(pair, nullptr);
        ticks(1);
    }
    StageGateBehaviour* gate(int child) {
        return pair->transform().child(child)->entity().getComponent<StageGateBehaviour>();
    }
    eng::BoxCollider* volume(int child) { return pair->transform().child(child)->entity().getComponent<eng::BoxCollider>(); }
    glm::vec3 inside(int child) { return pair->transform().child(child)->position(); }
    std::string label(int child) { return gate(child)->MyText->text; }

    eng::Entity* pair = nullptr;
};

struct LabelCase {
    bool red;
    int number;
    std::string label;
};
std::ostream& operator<<(std::ostream& os, const LabelCase& c) { return os << c.label; }

class GateLabelTest : public CountGateTest, public ::testing::WithParamInterface<LabelCase> {};

// The label shows three times the gate's number with the gate's sign.
TEST_P(GateLabelTest, LabelShowsThreeTimesTheNumber) {
    const LabelCase c = GetParam();
    loadCrowd(1);
    nlohmann::json doc = {{"template", c.red ? "Templates/Gates/GateRemove" : "Templates/Gates/GateAdd"},
                          {"components", {{{"type", "StageGateBehaviour"}, {"MyNumber", c.number}, {"redGate", c.red}}}}};
    eng::Entity* built = build(doc, glm::vec3(0.0f, 0.0f, 10.0f));
    ASSERT_NE(built, nullptr);
    ticks(1);
    EXPECT_EQ(built->getComponent<StageGateBehaviour>()->MyText->text, c.label);
}

INSTANTIATE_TEST_SUITE_P(Gates, GateLabelTest,
                         ::testing::Values(LabelCase{false, 4, "+12"}, LabelCase{false, 5, "+15"},
                                           LabelCase{true, 5, "-15"}, LabelCase{true, 0, "-0"},
                                           LabelCase{false, 0, "+0"}));

TEST_F(GateTest, AddingGateAddsItsNumberAndSwitchesThePairOff) {
    loadPackagedPair(5);
    EXPECT_EQ(label(0), "+12");
    EXPECT_EQ(label(1), "-6");
    moveInto(member(0), inside(0));
    EXPECT_EQ(list().size(), 9u);  // the gate's number, not the label's
    EXPECT_EQ(feedbackText(), "+4");
    EXPECT_FALSE(volume(0)->enabled());
    EXPECT_FALSE(volume(1)->enabled());
    EXPECT_EQ(label(0), "+12");  // the label stays
    EXPECT_TRUE(gate(0)->MyText->enabled());
    const auto shown = recordsOf("gate");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["gate"], "GateLeft");
    EXPECT_EQ(shown[0]["text"], "+4");

    // The partner is off: a member running into it afterwards changes nothing.
    moveInto(member(1), inside(1));
    ticks(30);
    EXPECT_EQ(list().size(), 9u);
    EXPECT_EQ(feedbackText(), "+4");
    EXPECT_EQ(recordsOf("gate").size(), 1u);
    EXPECT_EQ(gate(1)->MyNumber, 2);
}

TEST_F(GateTest, EnteringAGateFlashesACopyOfItsPanel) {
    loadWithPair(3, 1, 1);
    eng::Entity* panel = gate(0)->Panel.get();
    ASSERT_NE(panel, nullptr);
    const glm::vec3 rest = panel->transform().localScale();
    moveInto(member(0), inside(0));
    std::vector<eng::Entity*> copies;
    for (eng::Entity* e : world().roots())
        if (e->getComponent<eng::SpriteRenderer>()) copies.push_back(e);  // the panel itself sits in its gate
    ASSERT_EQ(copies.size(), 1u) << "one member entered: one flash";
    eng::EntityRef copy(copies[0]);
    EXPECT_NEAR(glm::distance(copy->transform().position(), panel->transform().position()), 0.0f, 1e-4f);
    seconds(0.2f);
    ASSERT_TRUE(copy) << "still fading";
    EXPECT_GT(copy->transform().localScale().x, rest.x + 0.05f);  // swelling by 0.1 in 0.3 s
    EXPECT_LT(copy->getComponent<eng::SpriteRenderer>()->color.w, 0.2f);  // fading out in 0.3 s
    seconds(0.2f);
    EXPECT_FALSE(copy) << "gone once faded";
    EXPECT_TRUE(panel->activeSelf());
}

struct RemovalCase {
    const char* name;
    int placed;
    int number;
    std::vector<std::string> survivors;  // in crowd order
    int numberAfter;
    int failures;
};
std::ostream& operator<<(std::ostream& os, const RemovalCase& c) { return os << c.name; }

class RedGateTest : public GateTest, public ::testing::WithParamInterface<RemovalCase> {};

// A removing gate takes members from the rear of the crowd, never more than the crowd has; the crowd
// emptied that way fails the level once, although the check 0.5 s later fails it again.
TEST_P(RedGateTest, RemovesFromTheRear) {
    const RemovalCase c = GetParam();
    loadWithPair(c.placed, 1, c.number);
    eng::Entity* entering = member(0);
    const auto before = memberNames();
    moveInto(entering, inside(1));
    EXPECT_EQ(feedbackText(), "-" + std::to_string(c.number));  // the number as set, before lowering
    EXPECT_EQ(gate(1)->MyNumber, c.numberAfter);
    EXPECT_EQ(memberNames(), c.survivors);
    EXPECT_FALSE(volume(0)->enabled());
    seconds(0.6f);  // past the check
    EXPECT_EQ(memberNames(), c.survivors);
    EXPECT_EQ(taggedCount(), c.survivors.size()) << "the removed members are destroyed";
    EXPECT_EQ(levelFailed(), c.failures > 0);
    EXPECT_EQ(failures(), c.failures);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, RedGateTest,
    ::testing::Values(RemovalCase{"TwoOfFive", 5, 2, {"Placed0", "Placed1", "Placed2"}, 2, 0},
                      RemovalCase{"TenOfSix", 6, 10, {}, 6, 1},
                      RemovalCase{"AllOfThree", 3, 3, {}, 3, 1},
                      RemovalCase{"Zero", 3, 0, {"Placed0", "Placed1", "Placed2"}, 0, 0}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// A gate that removes nobody still checks the crowd half a second later.
TEST_F(GateTest, ZeroGateStillChecksTheCrowdHalfASecondLater) {
    loadWithPair(2, 1, 0);
    moveInto(member(0), inside(1));
    EXPECT_EQ(label(1), "-0");
    list().clear();  // the crowd is gone by other means, without the roster noticing
    seconds(0.4f);
    EXPECT_FALSE(levelFailed());
    seconds(0.16f);
    EXPECT_TRUE(levelFailed());
    EXPECT_EQ(failures(), 1);
}

// The crowd list may still hold members destroyed this frame, and the crowd may run out before the
// gate's number does: the removal stops without fault.
TEST_F(GateTest, RemovalStopsWhenTheCrowdRunsOutOnTheWay) {
    loadWithPair(3, 1, 5);
    list().push_back(eng::EntityRef());  // destroyed entries the clean-up has not dropped yet
    list().push_back(eng::EntityRef());
    moveInto(member(0), inside(1));
    EXPECT_EQ(gate(1)->MyNumber, 5);  // lowered to the list's length, which counts the stale entries
    seconds(0.6f);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(taggedCount(), 0u);
    EXPECT_TRUE(levelFailed());
    EXPECT_EQ(failures(), 1);
}

// Only crowd members count: anything else entering the gate is ignored.
TEST_F(GateTest, OnlyCrowdMembersOpenAGate) {
    loadWithPair(2, 3, 1);
    eng::Entity* stranger = build(nlohmann::json::parse(R"({"name": "Stranger", "tag": "Enemy", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.2}]})"),
                                  inside(0));
    ASSERT_NE(stranger, nullptr);
    ticks(2);
    EXPECT_TRUE(volume(0)->enabled());
    EXPECT_EQ(list().size(), 2u);
    EXPECT_TRUE(recordsOf("gate").empty());
}

}  // namespace
