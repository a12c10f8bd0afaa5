/*
 * Pins down easeValue, which turns a progress t into an eased fraction, in three ways. Sample
 * points tie curves to numbers worked out from their formulas, a walk over the enum checks the
 * ends and out-of-range input, and a symmetry rule checks the InOut family. The walk also reaches
 * curves that have no row in the sample table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"

namespace eng {
namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, CurvesMatchTheirFormulasAtSamplePoints) {
    // InOutQuad has a row on each side of the middle because its halves use different formulas: 2
    // * 0.25^2 = 0.125 at 0.25, and 1 - 2 * 0.25^2 = 0.875 at 0.75. In and Out rows mirror each
    // other, so at 0.5 they add up to 1, as with 0.234375 and 0.765625 for the bounces.
    const std::vector<EasePoint> points = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},   // dips below 0 before leaving
        {Ease::OutBack, 0.5f, 1.0876975f},   // overshoots 1 before settling
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const EasePoint& p : points) {
        EXPECT_NEAR(easeValue(p.ease, p.t), p.expected, 1e-5f) << "curve " << static_cast<int>(p.ease) << " at " << p.t;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
    // The cast relies on the enum counting up from 0 without gaps and on InOutBounce being last; a
    // curve added after it would not be visited.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        Ease ease = static_cast<Ease>(i);
        // The comparison is exact on purpose: the plain formula 2^(10(t - 1)) gives about 0.001 at
        // t = 0, not 0.
        EXPECT_EQ(easeValue(ease, 0.0f), 0.0f) << "curve " << i;
        EXPECT_EQ(easeValue(ease, 1.0f), 1.0f) << "curve " << i;
        EXPECT_EQ(easeValue(ease, -0.5f), 0.0f) << "curve " << i;
        EXPECT_EQ(easeValue(ease, 2.0f), 1.0f) << "curve " << i;
        // NaN fails every ordered comparison, so it can slip past a simple range clamp; it has to
        // count as the start.
        EXPECT_EQ(easeValue(ease, NAN), 0.0f) << "curve " << i;
    }
}

TEST(EaseTest, InOutCurvesAreSymmetricAboutTheMiddle) {
    const Ease inOut[] = {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                          Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce};
    for (Ease ease : inOut) {
        for (float t : {0.1f, 0.3f, 0.45f}) {
            // The second half must be the first half turned about (0.5, 0.5). For InOutQuad, 0.3
            // gives 0.18 and 0.7 gives 0.82.
            EXPECT_NEAR(easeValue(ease, t) + easeValue(ease, 1.0f - t), 1.0f, 1e-5f)
                << "curve " << static_cast<int>(ease) << " at " << t;
        }
    }
}

}  // namespace
}  // namespace eng
