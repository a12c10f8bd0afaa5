#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/CircleCollider2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shape2D.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

std::vector<std::string> g_entries;

// Writes "self<-other" for every 2D trigger entry it receives.
class UiTriggerProbe : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<UiTriggerProbe>&) {}
    void OnTriggerEnter2D(eng::Collider2D& other) override {
        g_entries.push_back(name() + "<-" + other.name() + (other.compareTag("LwMultiplier") ? "" : "(untagged)"));
    }
};
ENG_REGISTER_COMPONENT(UiTriggerProbe);

// A needle (a trigger, 20x200) over a row of three solid segments 150x100 at y = 300 (reference
// screen): A spans x 85..235, B 285..435, C 485..635; the gaps between them are 50 wide.
const char* kWheel = R"({"name":"Wheel","components":[{"type":"Canvas"}],"children":[
  {"name":"A","tag":"LwMultiplier","components":[{"type":"RectTransform","anchoredPosition":[-200,-340],"sizeDelta":[150,100]},
     {"type":"BoxCollider2D"},{"type":"UiTriggerProbe"}]},
  {"name":"B","tag":"LwMultiplier","components":[{"type":"RectTransform","anchoredPosition":[0,-340],"sizeDelta":[150,100]},
     {"type":"BoxCollider2D"},{"type":"UiTriggerProbe"}]},
  {"name":"C","tag":"LwMultiplier","components":[{"type":"RectTransform","anchoredPosition":[200,-340],"sizeDelta":[150,100]},
     {"type":"BoxCollider2D"},{"type":"UiTriggerProbe"}]},
  {"name":"Needle","components":[{"type":"RectTransform","anchoredPosition":[-200,-340],"sizeDelta":[20,200]},
     {"type":"BoxCollider2D","isTrigger":true},{"type":"UiTriggerProbe"}]}]})";

class Collider2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_entries.clear();
        ui.build(kWheel);
        needle = ui.world.find("Wheel/Needle")->getComponent<eng::RectTransform>();
    }
    // Moves the needle (anchored x; 0 is the screen centre) and runs a frame; returns its entries.
    std::vector<std::string> needleAt(float x) {
        needle->anchoredPosition.x = x;
        return frame();
    }
    // Runs a frame; returns its entries, sorted (the order between pairs is not promised).
    std::vector<std::string> frame() {
        g_entries.clear();
        ui.world.step(0.02f);
        std::sort(g_entries.begin(), g_entries.end());
        return g_entries;
    }
    using Entries = std::vector<std::string>;
    UiWorld ui;
    eng::RectTransform* needle = nullptr;
};

TEST_F(Collider2DTest, EntryIsRaisedOncePerOverlapOnBothSides) {
    EXPECT_EQ(frame(), (Entries{"A<-Needle(untagged)", "Needle<-A"}));
    EXPECT_EQ(frame(), Entries{}) << "still inside: no second entry";
    EXPECT_EQ(needleAt(-240), Entries{}) << "moved within A";
    EXPECT_EQ(needleAt(-100), Entries{}) << "in the gap between A and B";
    EXPECT_EQ(needleAt(0), (Entries{"B<-Needle(untagged)", "Needle<-B"}));
    EXPECT_EQ(needleAt(-200), (Entries{"A<-Needle(untagged)", "Needle<-A"})) << "back into A: enters again";
    // Grazing: the needle's right edge on B's left edge (x 285) counts as touching.
    EXPECT_EQ(needleAt(-85), (Entries{"B<-Needle(untagged)", "Needle<-B"}));
    EXPECT_EQ(eng::UISystem::of(ui.world).overlappingPairCount(), 1u);
}

TEST_F(Collider2DTest, SwitchingAVolumeOffAndOnEntersAgain) {
    frame();
    eng::Entity* a = ui.world.find("Wheel/A");
    a->getComponent<eng::BoxCollider2D>()->setEnabled(false);
    EXPECT_EQ(frame(), Entries{});
    a->getComponent<eng::BoxCollider2D>()->setEnabled(true);
    EXPECT_EQ(frame(), (Entries{"A<-Needle(untagged)", "Needle<-A"}));
    a->setActive(false);
    EXPECT_EQ(frame(), Entries{});
    a->setActive(true);
    EXPECT_EQ(frame(), (Entries{"A<-Needle(untagged)", "Needle<-A"}));
}

TEST_F(Collider2DTest, TwoSolidsNeverMeetAndDisabledReceiversHearNothing) {
    frame();
    ui.world.find("Wheel/C")->getComponent<eng::RectTransform>()->anchoredPosition.x = 0;  // C onto B
    EXPECT_EQ(frame(), Entries{}) << "neither is a trigger";

    ui.world.find("Wheel/Needle")->getComponent<UiTriggerProbe>()->setEnabled(false);
    EXPECT_EQ(needleAt(0), (Entries{"B<-Needle(untagged)", "C<-Needle(untagged)"}));
}

TEST_F(Collider2DTest, VolumesFollowScaleAndCirclesFitTheirRectangle) {
    frame();
    // A circle needle of default radius (10, half its width) centred at x 360 - 110 = 250: in the gap.
    eng::Entity* n = ui.world.find("Wheel/Needle");
    n->getComponent<eng::BoxCollider2D>()->setEnabled(false);
    auto* circle = n->addComponent<eng::CircleCollider2D>();
    circle->isTrigger = true;
    EXPECT_EQ(needleAt(-110), Entries{});
    n->transform().setLocalScale({1.5f, 1.5f, 1});  // radius 15 reaches A's edge at 235, not B's at 285
    EXPECT_EQ(frame(), (Entries{"A<-Needle(untagged)", "Needle<-A"}));
    ui.world.find("Wheel/B")->transform().setLocalScale({0, 0, 0});  // B shrinks to its centre, x 360
    n->transform().setLocalScale({12, 12, 1});                        // radius 120 reaches x 370
    EXPECT_EQ(frame(), Entries{}) << "an element scaled to nothing touches nothing";
}

TEST(Shape2DTest, OverlapIsExactForTurnedBoxesAndCircles) {
    using S = eng::Shape2D;
    auto box = [](glm::vec2 min, glm::vec2 max) {
        return S::quad({min, glm::vec2(min.x, max.y), max, glm::vec2(max.x, min.y)});
    };
    // A square of half-diagonal 1 turned 45 degrees, centred at c.
    auto diamond = [](glm::vec2 c) {
        return S::quad({c + glm::vec2(0, -1), c + glm::vec2(-1, 0), c + glm::vec2(0, 1), c + glm::vec2(1, 0)});
    };
    struct Case {
        S a, b;
        bool overlap;
        const char* what;
    } cases[] = {
        {box({0, 0}, {1, 1}), box({1, 0}, {2, 1}), true, "boxes sharing an edge touch"},
        {box({0, 0}, {1, 1}), box({1.01f, 0}, {2, 1}), false, "boxes a hair apart"},
        {box({0, 0}, {1, 1}), diamond({1.8f, 1.8f}), false, "diamond off the corner: bounds overlap, shapes do not"},
        {box({0, 0}, {1, 1}), diamond({1.4f, 1.4f}), true, "diamond tip over the corner"},
        {box({0, 0}, {1, 1}), S::circle({1.6f, 1.6f}, 0.8f), false, "circle off the corner: bounds overlap"},
        {box({0, 0}, {1, 1}), S::circle({1.5f, 1.5f}, 0.8f), true, "circle over the corner"},
        {box({0, 0}, {4, 4}), S::circle({2, 2}, 0.5f), true, "circle inside a box"},
        {S::circle({0, 0}, 1), S::circle({2, 0}, 1), true, "circles touching"},
        {S::circle({0, 0}, 1), S::circle({2.1f, 0}, 1), false, "circles apart"},
        {box({0, 0}, {4, 4}), box({1, 1}, {1, 3}), false, "a box squashed to a line touches nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::shapesOverlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(eng::shapesOverlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

}  // namespace
