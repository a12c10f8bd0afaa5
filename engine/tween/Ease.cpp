/*
 * Turns linear progress into eased progress with stateless formulas. easeValue settles both ends
 * first and then picks the curve, so the formulas run only for t strictly between 0 and 1. The
 * helpers supply the bounce and elastic shapes, and inOut builds the in-out curves other than the
 * sine one from their in curve.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace eng {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;
constexpr float kElasticPeriod = 0.3f;       // one wobble every 0.3 of the run
constexpr float kElasticPeriodInOut = 0.45f;

float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float inElastic(float t, float period) {
    // At t = 1 the sine is at -1 and the power at 1, which gives 1. Near t = 0 the swing is about
    // a thousandth in size but not zero, so easeValue has to pin that end.
    return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.0f - period / 4.0f) * 2.0f * kPi / period);
}

// Builds in-out curves from an in curve: the first half runs it, the second half mirrors it.
template <class In>
float inOut(float t, In in) {
    return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}
}  // namespace

float easeValue(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    // Some curves miss their end without this: OutExpo at 1 would give 1 - 1/1024.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return inOut(t, [](float x) { return x * x; });
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return inOut(t, [](float x) { return x * x * x; });
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart: return inOut(t, [](float x) { return x * x * x * x; });
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint: return inOut(t, [](float x) { return x * x * x * x * x; });
        case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo: return inOut(t, [](float x) { return std::pow(2.0f, 10.0f * x - 10.0f); });
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc: return inOut(t, [](float x) { return 1.0f - std::sqrt(1.0f - x * x); });
        case Ease::InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot);
        }
        case Ease::InOutBack:
            return inOut(t, [](float x) { return x * x * ((kBackOvershootInOut + 1.0f) * x - kBackOvershootInOut); });
        case Ease::InElastic: return inElastic(t, kElasticPeriod);
        // An out curve is the in curve run backwards and flipped. Bounce goes the other way, with
        // the out curve as the base.
        case Ease::OutElastic: return 1.0f - inElastic(1.0f - t, kElasticPeriod);
        case Ease::InOutElastic: return inOut(t, [](float x) { return inElastic(x, kElasticPeriodInOut); });
        case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOut(t, [](float x) { return 1.0f - outBounce(1.0f - x); });
    }
    // Reached only by a value that matches no enumerator; it runs linearly.
    return t;
}

}  // namespace eng
