/*
 * Checks the conversion from real screens to a reference space whose shorter side is 720, and the
 * frame rate limit for hosts. Sizes and touches go through the same scale, so a gesture means the
 * same on each screen tested.
 */
#include <gtest/gtest.h>

#include "engine/host/ReferenceScreen.h"

namespace {

using namespace eng::reference_screen;

struct ScreenCase {
    const char* name;
    int w, h;
    glm::ivec2 size;
};

class ReferenceScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ReferenceScreenTest, ScreenKeepsItsShapeWithTheShorterSideAt720) {
    const ScreenCase c = GetParam();
    EXPECT_EQ(size(c.w, c.h), c.size);
}

// The phone scales by 720 / 1170, so its long side is 2532 * 720 / 1170 = 1558.2, giving 1558.
// Sides of zero or less have no shape to keep and give a 720 square.
INSTANTIATE_TEST_SUITE_P(Screens, ReferenceScreenTest,
                         ::testing::Values(ScreenCase{"Reference", 720, 1280, {720, 1280}},
                                           ScreenCase{"ThreeTimesDensePhone", 1170, 2532, {720, 1558}},
                                           ScreenCase{"SmallWindow", 360, 640, {720, 1280}},
                                           ScreenCase{"Landscape", 2532, 1170, {1558, 720}},
                                           ScreenCase{"Degenerate", 0, -5, {720, 720}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReferenceScreen, TenPixelDragSteersTheSameOnEveryScreen) {
    // The same finger movement: 10 pixels on a 1x screen 720 wide, 30 on a 3x one 2160 wide.
    eng::Touch slow{0, eng::TouchPhase::Moved, {370.0f, 600.0f}, {10.0f, 0.0f}};
    // The scale is 720 / 2160 = 1/3, so x 1110 becomes 370 and the 30 pixel drag becomes 10;
    // position and delta must both be scaled.
    eng::Touch dense{0, eng::TouchPhase::Moved, {1110.0f, 1800.0f}, {30.0f, 0.0f}};
    const auto a = touches({slow}, 720, 1280);
    const auto b = touches({dense}, 2160, 3840);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FLOAT_EQ(a[0].deltaPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(b[0].deltaPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(b[0].position.x, 370.0f);
    EXPECT_FLOAT_EQ(b[0].position.y, 600.0f);
    EXPECT_EQ(b[0].phase, eng::TouchPhase::Moved);
}

TEST(ReferenceScreen, HostsRunAtMostSixtyGameFramesASecond) {
    // The limit only lowers a rate: 300 becomes 60 but 30 stays 30.
    EXPECT_EQ(frameRate(300), 60);
    EXPECT_EQ(frameRate(60), 60);
    EXPECT_EQ(frameRate(30), 30);
    EXPECT_EQ(frameRate(0), 60) << "no cap asked: the reference rate";
    EXPECT_EQ(frameRate(-1), 60);
}

}  // namespace
