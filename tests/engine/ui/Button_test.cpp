/*
 * Checks how UI buttons turn touches and scripted calls into actions. A JSON scene is loaded into
 * a world, its buttons name an operation on a counting component, and the tests read that counter
 * after simulated fingers or direct click calls. The counter also records what it had counted at
 * its last Update, which shows on which side of Update a click ran. Most tests share one menu
 * layout built afresh for each of them, so counts start at zero; the load tests build small scenes
 * of their own and look at the reported errors or the button's own entity.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

// Counts the clicks that reach it through its "Bump" operation.
class UiClickCounter : public eng::Component {
public:
    // The string is the name that scene JSON gives under "operation", so it must stay equal to the
    // one in the scenes below.
    static void Describe(eng::TypeBuilder<UiClickCounter>& b) { b.op("Bump", &UiClickCounter::Bump); }
    void Bump() { ++clicks; }
    // Keeps the count as it stood when Update ran. The starting -1 differs from any real count, so
    // it means that no Update has run yet.
    void Update() override { clicksSeenInUpdate = clicks; }
    int clicks = 0;
    int clicksSeenInUpdate = -1;
};
// Lets scenes name the type by string, both as a component to create and as the "component" of an
// onClick action.
ENG_REGISTER_COMPONENT(UiClickCounter);

// On the 720x1280 reference screen (canvas units are pixels):
//   Play        (260,590)-(460,690), a button with an Icon image at its centre
//   Blocked     (260,420)-(460,480), a button under Overlay (210,400)-(510,500), an image on top
//   Label       (260,950)-(460,1050), an image that lets touches through
//   Badge       (550,950)-(650,1050), an image that catches touches
//   Shop        inactive panel with ShopButton (260,250)-(460,350)
//   Background  the whole screen, lets touches through
const char* kMenu = R"({"name":"Menu","components":[{"type":"Canvas"}],"children":[
  {"name":"Background","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
     {"type":"Image","raycastTarget":false,"color":[0,0,0,0.5]}]},
  {"name":"Play","components":[{"type":"RectTransform","sizeDelta":[200,100]},{"type":"Image"},
     {"type":"Button","onClick":[{"target":"counter","component":"UiClickCounter","operation":"Bump"}]}],
   "children":[{"name":"Icon","components":[{"type":"RectTransform","sizeDelta":[40,40]},{"type":"Image"}]}]},
  {"name":"Blocked","components":[{"type":"RectTransform","anchoredPosition":[0,-190],"sizeDelta":[200,60]},
     {"type":"Image"},{"type":"Button","onClick":[{"target":"counter","component":"UiClickCounter","operation":"Bump"}]}]},
  {"name":"Overlay","components":[{"type":"RectTransform","anchoredPosition":[0,-190],"sizeDelta":[300,100]},{"type":"Image"}]},
  {"name":"Label","components":[{"type":"RectTransform","anchoredPosition":[0,360],"sizeDelta":[200,100]},
     {"type":"Image","raycastTarget":false}]},
  {"name":"Badge","components":[{"type":"RectTransform","anchoredPosition":[240,360],"sizeDelta":[100,100]},{"type":"Image"}]},
  {"name":"Shop","active":false,"components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}],
   "children":[{"name":"ShopButton","components":[{"type":"RectTransform","anchoredPosition":[0,-340],"sizeDelta":[200,100]},
     {"type":"Image"},{"type":"Button","onClick":[{"target":"counter","component":"UiClickCounter","operation":"Bump"}]}]}]},
  {"id":"counter","name":"Counter","components":[{"type":"UiClickCounter"}]}]})";

// The menu above in a world of its own.
class MenuUi {
public:
    MenuUi() {
        ui.build(kMenu);
        // The lookup goes by entity names, while the buttons' actions refer to the same entity by
        // its id, "counter". It has to follow build, which creates the entity.
        counter = ui.world.find("Menu/Counter")->getComponent<UiClickCounter>();
    }
    // Also finds inactive elements.
    eng::Entity* entity(const std::string& path) { return &ui.world.find("Menu")->transform().find(path)->entity(); }
    eng::Button* button(const std::string& path) { return entity(path)->getComponent<eng::Button>(); }
    // Puts finger 0 down at p and asks at once, with no frame in between, so the answer must
    // reflect the scene's state at the moment of the call.
    bool overControlAt(glm::vec2 p) {
        ui.world.input().setTouches({eng::Touch{0, eng::TouchPhase::Began, p, {0, 0}}});
        return ui.world.input().isOverControl(0);
    }
    UiWorld ui;
    // Points into ui's world and does not own the component; it is valid only while the Counter
    // entity exists.
    UiClickCounter* counter = nullptr;
};

// GoogleTest makes a new fixture object for each test, so changes to the menu do not leak from one
// test to the next.
class ButtonTest : public ::testing::Test, public MenuUi {};

TEST_F(ButtonTest, OverAControlMeansAnActiveRaycastTargetUnderTheFinger) {
    struct Case {
        glm::vec2 point;
        bool over;
        const char* what;
    } cases[] = {
        {{360, 640}, true, "on the Play button"},
        {{460, 690}, true, "on the Play button's corner"},
        {{461, 640}, false, "just right of the Play button"},
        {{360, 1000}, false, "on an image that lets touches through"},
        {{600, 1000}, true, "on an image that catches touches"},
        {{360, 300}, false, "on a button of an inactive panel"},
        {{100, 1200}, false, "on the see-through background only"},
        {{500, 450}, true, "on the overlay"},
    };
    for (const Case& c : cases) EXPECT_EQ(overControlAt(c.point), c.over) << c.what;

    // The last case left finger 0 over the overlay. Setting a list with only finger 3 must drop
    // it, even though finger 3 itself is on Play.
    ui.world.input().setTouches({eng::Touch{3, eng::TouchPhase::Began, {360, 640}, {0, 0}}});
    EXPECT_FALSE(ui.world.input().isOverControl(0)) << "no such finger this frame";

    // From here each change flips the answer for a point already checked above. Under Badge lies
    // only the background, which lets touches through, so nothing else catches (600,1000).
    entity("Badge")->getComponent<eng::Image>()->setEnabled(false);
    EXPECT_FALSE(overControlAt({600, 1000})) << "disabled image";
    entity("Shop")->setActive(true);
    EXPECT_TRUE(overControlAt({360, 300})) << "panel shown";
    ui.world.find("Menu")->getComponent<eng::Canvas>()->setEnabled(false);
    EXPECT_FALSE(overControlAt({360, 640})) << "canvas switched off";
}

TEST(ButtonTouchTest, ClicksOnlyWhenPressAndReleaseAreOverAClickableButton) {
    struct Case {
        const char* what;
        std::function<void(MenuUi&)> setUp;
        glm::vec2 down, up;
        int clicks;
    } cases[] = {
        {"tap on the button", nullptr, {360, 640}, {360, 640}, 1},
        {"tap on the button's icon", nullptr, {360, 645}, {365, 640}, 1},
        {"slide off before lifting", nullptr, {360, 640}, {360, 800}, 0},
        {"slide on from outside", nullptr, {360, 800}, {360, 640}, 0},
        {"not interactable", [](MenuUi& t) { t.button("Play")->interactable = false; }, {360, 640}, {360, 640}, 0},
        {"button component off", [](MenuUi& t) { t.button("Play")->setEnabled(false); }, {360, 640}, {360, 640}, 0},
        {"button's panel inactive", nullptr, {360, 300}, {360, 300}, 0},
        {"image on top of the button", nullptr, {360, 450}, {360, 450}, 0},
    };
    for (const Case& c : cases) {
        // A new menu for each case, because setUp alters the button and the expected counts are
        // absolute.
        MenuUi t;
        // Cases with nullptr hold an empty std::function, and calling one would throw.
        if (c.setUp) c.setUp(t);
        t.ui.press(c.down);
        // The finger moves before it lifts, so a frame sees it at the new place while still down.
        // In "slide off" it goes from (360,640) on Play to (360,800), where only the background
        // lies.
        t.ui.finger.move(0, c.up);
        t.ui.frame();
        EXPECT_EQ(t.counter->clicks, 0) << c.what << ": nothing before the finger lifts";
        t.ui.release(c.up);
        EXPECT_EQ(t.counter->clicks, c.clicks) << c.what;
        // One more frame with no new touch shows that a finished tap is not counted again.
        t.ui.frame();
        EXPECT_EQ(t.counter->clicks, c.clicks) << c.what << ": one click per tap";
    }
}

TEST_F(ButtonTest, SceneActionsRunBeforeCodeListenersAndBothRunOnce) {
    std::vector<int> seen;
    // Records the count at the moment the listener runs: 1 means Bump had already run, 0 would
    // mean that the listener came first.
    button("Play")->addListener([&] { seen.push_back(counter->clicks); });
    ui.tap({360, 640});
    EXPECT_EQ(seen, std::vector<int>{1});
    // Removes only what code added. The second tap still raises the counter to 2 through the
    // scene's action, while seen keeps its single entry.
    button("Play")->removeAllListeners();
    ui.tap({360, 640});
    EXPECT_EQ(counter->clicks, 2);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ButtonTest, HostProcessedTouchesClickBeforeUpdateOtherwiseAfterLateUpdate) {
    ui.press({360, 640});
    // Lifts the finger without ui.release, so that the frame handling the lift can be run with the
    // host flag set.
    ui.finger.release(0, {360, 640});
    ui.frame(/*hostProcessesTouches=*/true);
    EXPECT_EQ(counter->clicksSeenInUpdate, 1) << "the click ran before this frame's Update";

    ui.press({360, 640});
    ui.release({360, 640});
    EXPECT_EQ(counter->clicks, 2) << "processed once, in the frame's end";
    // The count is 2 but the snapshot is still 1, so the last Update ran before the second click.
    // Had the click come first, the snapshot would be 2.
    EXPECT_EQ(counter->clicksSeenInUpdate, 1) << "after this frame's Update";
}

TEST_F(ButtonTest, ScriptedClickByEntityName) {
    eng::UISystem& system = eng::UISystem::of(ui.world);
    EXPECT_TRUE(system.click("Play"));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_TRUE(system.click("Menu/Blocked")) << "a path; overlays do not stop scripted clicks";
    EXPECT_EQ(counter->clicks, 2);

    // Each refusal below returns false, logs its reason and leaves the count at the 2 reached
    // above.
    EXPECT_FALSE(system.click("ShopButton"));
    EXPECT_TRUE(ui.logged("click on 'ShopButton': no active button")) << "inactive panel";
    EXPECT_FALSE(system.click("Badge"));
    EXPECT_TRUE(ui.logged("click on 'Badge': no active button")) << "an image, not a button";
    button("Play")->interactable = false;
    EXPECT_FALSE(system.click("Play"));
    EXPECT_TRUE(ui.logged("button 'Play' is not interactable"));
    EXPECT_EQ(counter->clicks, 2);
}

TEST_F(ButtonTest, ActionOnADestroyedTargetIsLoggedAndSkipped) {
    // The counter pointer must not be used after this, so the test looks only at click's result
    // and the log.
    ui.world.destroy(&counter->entity());
    ui.world.step(0.02f);
    EXPECT_TRUE(eng::UISystem::of(ui.world).click("Play")) << "the click itself happens";
    EXPECT_TRUE(ui.logged("the target of 'Bump' no longer exists"));
}

TEST(ButtonLoadTest, MistakesInActionsAreCaughtWhenTheSceneLoads) {
    struct Case {
        const char* action;
        const char* error;
    } cases[] = {
        {R"({"component":"UiClickCounter","operation":"Bmp"})", "UiClickCounter has no operation 'Bmp'"},
        {R"({"component":"NoSuchType","operation":"Bump"})", "unknown component type 'NoSuchType'"},
        {R"({"target":"nobody","component":"UiClickCounter","operation":"Bump"})", "dangling reference to 'nobody'"},
        {R"({"component":"UiClickCounter"})", "needs \"component\" and \"operation\""},
        {R"({"component":"UiClickCounter","operation":"Bump","delay":1})", "unknown key 'delay'"},
    };
    for (const Case& c : cases) {
        eng::World world;
        std::vector<std::string> errors;
        // Puts the action into the onClick list of a lone button. That entity has no
        // UiClickCounter, yet the misspelt operation must still give just one error.
        std::string json = std::string(R"({"name":"B","components":[{"type":"Button","onClick":[)") + c.action + "]}]}";
        eng::SceneLoader::build(world, "ui_test.json", nlohmann::json::parse(json), nullptr, errors);
        // Stops the test here on a mismatch, since errors[0] below needs at least one entry.
        ASSERT_EQ(errors.size(), 1u) << c.action;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

// With no "target" the component is looked up on the entity that holds the button. The click is
// called directly, so the scene needs no canvas or image.
TEST(ButtonLoadTest, ActionWithoutTargetRunsOnTheButtonsOwnEntity) {
    UiWorld ui;
    eng::Entity* e = ui.build(R"({"name":"Self","components":[{"type":"UiClickCounter"},
        {"type":"Button","onClick":[{"component":"UiClickCounter","operation":"Bump"}]}]})");
    EXPECT_TRUE(e->getComponent<eng::Button>()->click());
    EXPECT_EQ(e->getComponent<UiClickCounter>()->clicks, 1);
}

}  // namespace
