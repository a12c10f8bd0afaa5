#include <cmath>

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

// Three elements authored at 720x1280: a label pinned to the top-right corner, a button centred
// on the bottom edge, and a panel stretched over the screen with a 20-unit margin.
const char* kLayout = R"({"name":"Canvas","components":[{"type":"Canvas","matchWidthOrHeight":0}],"children":[
  {"name":"TopRight","components":[{"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],
     "anchoredPosition":[-20,-30],"sizeDelta":[100,50]}],
   "children":[{"name":"Badge","components":[{"type":"RectTransform","sizeDelta":[20,20]}]}]},
  {"name":"BottomButton","components":[{"type":"RectTransform","anchorMin":[0.5,0],"anchorMax":[0.5,0],
     "pivot":[0.5,0],"anchoredPosition":[0,100],"sizeDelta":[200,80]}]},
  {"name":"Panel","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-40,-40]}]},
  {"name":"Loose","components":[{"type":"RectTransform","sizeDelta":[200,100]}]},
  {"name":"Dim","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0],
     "coverInsets":true}],
   "children":[{"name":"Title","components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],
     "pivot":[0.5,1],"sizeDelta":[0,50]}]}]}]})";

class RectTransformTest : public ::testing::Test {
protected:
    void SetUp() override { ui.build(kLayout); }
    eng::RectTransform& rect(const std::string& path) {
        return *ui.world.find("Canvas/" + path)->getComponent<eng::RectTransform>();
    }
    static void expectRect(const eng::Rect2D& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
        EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
        EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
        EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
        EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
    }
    UiWorld ui;
};

TEST_F(RectTransformTest, AnchoredLayoutAtTwoScreenSizes) {
    struct Case {
        int w, h;
        const char* element;
        glm::vec2 min, max;
    } cases[] = {
        // The reference screen: canvas units are pixels.
        {720, 1280, "TopRight", {600, 1200}, {700, 1250}},
        {720, 1280, "BottomButton", {260, 100}, {460, 180}},
        {720, 1280, "Panel", {20, 20}, {700, 1260}},
        // A taller, denser phone matched on width: 1.5 pixels per unit, the canvas 720x1560 units,
        // so the corner label follows the top edge and the button stays centred.
        {1080, 2340, "TopRight", {900, 2220}, {1050, 2295}},
        {1080, 2340, "BottomButton", {390, 150}, {690, 270}},
        {1080, 2340, "Panel", {30, 30}, {1050, 2310}},
    };
    for (const Case& c : cases) {
        ui.world.input().setScreenSize(c.w, c.h);
        auto r = rect(c.element).screenRect();
        ASSERT_TRUE(r) << c.element;
        expectRect(*r, c.min, c.max, std::string(c.element) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}

TEST_F(RectTransformTest, ElementsKeepClearOfTheScreensInsetsAndTouchesThereMissThem) {
    // A notch of 90 pixels at the top, a home indicator of 60 at the bottom, a rounded corner of 12
    // on each side of a 1080x2340 phone (1.5 pixels per canvas unit).
    ui.world.input().setScreenSize(1080, 2340);
    auto& system = eng::UISystem::of(ui.world);
    system.setScreenInsets({12, 12, 90, -5});
    EXPECT_EQ(system.screenInsets(), (eng::ScreenInsets{12, 12, 90, 0})) << "a negative inset counts as none";
    system.setScreenInsets({12, 12, 90, 60});
    expectRect(*rect("TopRight").screenRect(), {900 - 12, 2220 - 90}, {1050 - 12, 2295 - 90}, "corner label");
    expectRect(*rect("BottomButton").screenRect(), {390, 150 + 60}, {690, 270 + 60}, "bottom button");
    expectRect(*rect("Panel").screenRect(), {30 + 12, 30 + 60}, {1050 - 12, 2310 - 90}, "stretched panel");
    EXPECT_FALSE(rect("BottomButton").containsScreenPoint({540, 160})) << "where the button was, now the inset";
    EXPECT_TRUE(rect("BottomButton").containsScreenPoint({540, 220}));
    // A full-screen dim is drawn to the screen's edges; what it holds keeps clear of the insets.
    const auto dim = rect("Dim").layout();
    ASSERT_TRUE(dim);
    expectRect({dim->toCanvas.apply(dim->shown.min), dim->toCanvas.apply(dim->shown.max)}, {0, 0}, {1080, 2340},
               "dim drawn");
    expectRect(*rect("Dim/Title").screenRect(), {12, 2340 - 90 - 75}, {1080 - 12, 2340 - 90}, "title in the dim");
    // Insets larger than the screen leave an empty area, never a turned-over one.
    system.setScreenInsets({800, 800, 0, 0});
    const auto squeezed = rect("Panel").screenRect();
    ASSERT_TRUE(squeezed);
    EXPECT_GE(squeezed->width(), -60.0f) << "no wider than the margins that the panel itself asks for";
    system.setScreenInsets({});
    expectRect(*rect("Panel").screenRect(), {30, 30}, {1050, 2310}, "insets taken back");
}

TEST_F(RectTransformTest, MatchFactorBlendsWidthAndHeightRatios) {
    struct Case {
        glm::vec2 screen, reference;
        float match, expected;
    } cases[] = {
        {{1080, 2340}, {720, 1280}, 0.0f, 1.5f},
        {{1080, 2340}, {720, 1280}, 1.0f, 2340.0f / 1280.0f},
        {{1080, 2340}, {720, 1280}, 0.5f, std::sqrt(1.5f * 2340.0f / 1280.0f)},  // geometric mean
        {{1080, 2340}, {720, 1280}, 7.0f, 2340.0f / 1280.0f},                    // clamped to 1
        {{1440, 2560}, {0, -5}, 0.0f, 2.0f},  // absurd reference: the 720x1280 default
        {{0, 0}, {720, 1280}, 0.0f, 1.0f / 720.0f},  // no screen yet: one pixel, never a division by 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(eng::Canvas::scaleFactorFor(c.screen, c.reference, c.match), c.expected, 1e-4f) << c.match;
}

TEST_F(RectTransformTest, AWholeKeepingCanvasScalesByTheShorterSideOnPhonesAndFitsWiderScreens) {
    struct Case {
        glm::vec2 screen;
        float match, expected;
    } cases[] = {
        {{720, 1280}, 0.0f, 1.0f},                 // the reference phone
        {{1080, 2340}, 0.0f, 1.5f},                // 9:19.5: the width, the shorter side
        {{1080, 2520}, 1.0f, 1.5f},                // 9:21 matched on height: still the width
        {{1536, 2048}, 0.0f, 1.6f},                // a 3:4 tablet: the height keeps the layout whole
        {{1920, 1080}, 0.0f, 1080.0f / 1280.0f},   // landscape
    };
    for (const Case& c : cases) {
        const float scale = eng::Canvas::scaleFactorFor(c.screen, {720, 1280}, c.match, true);
        EXPECT_NEAR(scale, c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
        EXPECT_LE(720.0f * scale, c.screen.x + 1e-3f);
        EXPECT_LE(1280.0f * scale, c.screen.y + 1e-3f);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheParentsScaleAboutItsPivot) {
    // The corner label doubles about its top-right pivot (700, 1250): 200x100 to the left and down.
    rect("TopRight").transform().setLocalScale({2, 2, 1});
    expectRect(*rect("TopRight").screenRect(), {500, 1150}, {700, 1250}, "scaled parent");
    // The badge sits at the parent's centre (-50, -25 from the pivot), and doubles with it.
    expectRect(*rect("TopRight/Badge").screenRect(), {580, 1180}, {620, 1220}, "child of scaled parent");
}

TEST_F(RectTransformTest, RotationTurnsTheTouchAreaAboutThePivot) {
    eng::RectTransform& r = rect("Loose");  // 200x100 at the screen centre (360, 640)
    EXPECT_TRUE(r.containsScreenPoint({450, 640}));
    EXPECT_FALSE(r.containsScreenPoint({360, 720}));
    r.transform().setLocalEulerAngles({0, 0, 90});
    expectRect(*r.screenRect(), {310, 540}, {410, 740}, "turned a quarter");
    EXPECT_FALSE(r.containsScreenPoint({450, 640}));
    EXPECT_TRUE(r.containsScreenPoint({360, 720}));
    r.transform().setLocalEulerAngles({0, 0, 0});
    r.transform().setLocalScale({0, 0, 0});
    EXPECT_FALSE(r.containsScreenPoint({360, 640})) << "scaled to nothing covers nothing";
}

TEST_F(RectTransformTest, TransformLocalPositionOffsetsTheLayoutAndAnchoredPositionMovesIt) {
    eng::RectTransform& panel = rect("Panel");
    panel.transform().setLocalPosition({-906, 0, 0});
    expectRect(*panel.screenRect(), {-886, 20}, {-206, 1260}, "moved off to the left");
    eng::RectTransform& button = rect("BottomButton");
    button.setAnchoredX(121);
    expectRect(*button.screenRect(), {381, 100}, {581, 180}, "slid right");
}

TEST(RectTransformCanvasTest, ElementsOutsideACanvasHaveNoScreenRect) {
    UiWorld ui;
    eng::Entity* e = ui.build(R"({"name":"Plain","components":[{"type":"RectTransform"}]})");
    auto* r = e->getComponent<eng::RectTransform>();
    EXPECT_FALSE(r->screenRect());
    EXPECT_FALSE(r->containsScreenPoint({0, 0}));
    EXPECT_FALSE(r->worldCorners());
}

TEST(RectTransformCanvasTest, WorldCanvasPlacesElementsInThreeD) {
    UiWorld ui;
    // A 400x200 canvas centred on its entity at z = 10, 0.01 world units per canvas unit.
    ui.build(R"({"name":"Sign","position":[0,5,10],"scale":[0.01,0.01,0.01],
      "components":[{"type":"Canvas","renderMode":"world"},{"type":"RectTransform","sizeDelta":[400,200]}],
      "children":[{"name":"Corner","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
         "pivot":[0,0],"sizeDelta":[100,100]}]}]})");
    auto* corner = ui.world.find("Sign/Corner")->getComponent<eng::RectTransform>();
    EXPECT_FALSE(corner->screenRect()) << "not on the screen";
    auto w = corner->worldCorners();
    ASSERT_TRUE(w);
    EXPECT_NEAR((*w)[0].x, -2.0f, 1e-4f);
    EXPECT_NEAR((*w)[0].y, 4.0f, 1e-4f);
    EXPECT_NEAR((*w)[2].x, -1.0f, 1e-4f);
    EXPECT_NEAR((*w)[2].y, 5.0f, 1e-4f);
    EXPECT_NEAR((*w)[2].z, 10.0f, 1e-4f);
}

}  // namespace
