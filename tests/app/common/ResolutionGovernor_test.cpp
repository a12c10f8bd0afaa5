#include "app/common/ResolutionGovernor.h"

#include <gtest/gtest.h>

namespace {

constexpr double kBudget = 1000.0 / 60.0;

// Feeds `frames` frames of `ms` each; the ratios it changed to, in order.
std::vector<float> feed(ResolutionGovernor& governor, int frames, double ms) {
    std::vector<float> changes;
    for (int i = 0; i < frames; ++i) {
        if (governor.frame(ms, kBudget)) changes.push_back(governor.ratio());
    }
    return changes;
}

TEST(ResolutionGovernor, StartsAtTheDeviceRatioCappedAndNeverBelowOne) {
    struct Case {
        float device;
        float start;
        float lowest;
    };
    const Case cases[] = {{3.0f, 2.0f, 1.0f}, {2.0f, 2.0f, 1.0f}, {1.5f, 1.5f, 1.0f},
                          {1.0f, 1.0f, 1.0f}, {0.8f, 0.8f, 0.8f}, {0.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        ResolutionGovernor governor(c.device);
        EXPECT_FLOAT_EQ(governor.ratio(), c.start) << "device ratio " << c.device;
        feed(governor, 3000, 90.0);
        EXPECT_FLOAT_EQ(governor.ratio(), c.lowest) << "device ratio " << c.device << ": long frames for ever";
    }
}

TEST(ResolutionGovernor, LowersOnLongFramesAndKeepsTheRatioOnFramesOnBudget) {
    ResolutionGovernor governor(3.0f);
    EXPECT_TRUE(feed(governor, 600, kBudget).empty()) << "frames on budget change nothing";
    EXPECT_EQ(feed(governor, 30, 24.0), std::vector<float>{1.75f}) << "one slow window lowers one step";
    EXPECT_EQ(feed(governor, 30, 40.0), std::vector<float>{1.25f}) << "a very slow window lowers two";
    // A few stalls (a hidden page) are not the drawing's cost.
    for (int i = 0; i < 100; ++i) governor.frame(i % 3 ? kBudget : 1000.0, kBudget);
    EXPECT_FLOAT_EQ(governor.ratio(), 1.25f);
}

TEST(ResolutionGovernor, RaisesOnlyAfterFramesStayShortAndBacksOffFromARaiseThatWasTooMuch) {
    ResolutionGovernor::Settings settings;
    ResolutionGovernor governor(2.0f, settings);
    feed(governor, 30, 24.0);
    ASSERT_FLOAT_EQ(governor.ratio(), 1.75f);
    // Short frames raise it again after `raiseAfter` windows, not before.
    EXPECT_TRUE(feed(governor, 30 * settings.raiseAfter - 1, kBudget).empty());
    EXPECT_EQ(feed(governor, 1, kBudget), std::vector<float>{2.0f});
    // The raise made frames long again: lowered, and the next raise waits twice as long.
    EXPECT_EQ(feed(governor, 30, 24.0), std::vector<float>{1.75f});
    EXPECT_TRUE(feed(governor, 30 * settings.raiseAfter * 2 - 1, kBudget).empty());
    EXPECT_EQ(feed(governor, 1, kBudget), std::vector<float>{2.0f});
    // Frames between short and long keep the ratio where it is and restart the wait.
    feed(governor, 30, 24.0);
    feed(governor, 30 * 3, kBudget);
    feed(governor, 30, 20.0);
    EXPECT_TRUE(feed(governor, 30 * settings.raiseAfter * 4 - 1, kBudget).empty());
}

}  // namespace
