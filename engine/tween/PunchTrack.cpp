/*
 * Computes a swinging factor from progress and applies it to a start value. Both tracks read the
 * start in begin, which must come before apply, and share punchShape; one adds the scaled punch,
 * the other multiplies by a rotation.
 */
#include "engine/tween/PunchTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace eng {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Where the value turns around after leg i: the full punch after the first leg, then
// alternately past the start (scaled by elasticity) and toward the punch, shrinking linearly.
float turningPoint(int i, int swings, float elasticity) {
    if (i <= 0 || i >= swings) return 0.0f;
    // With 5 swings and elasticity 0.5 the turns lie at 1, -0.375, 0.5 and -0.125, then 0.
    float size = static_cast<float>(swings - i) / static_cast<float>(swings - 1);
    return i % 2 == 1 ? size : -size * elasticity;
}
}  // namespace

int punchSwings(float vibrato, float duration) {
    float legs = vibrato * duration;
    // The negated test also sends NaN to 2.
    if (!(legs >= 2.0f)) return 2;
    // Capped before the cast, so a huge product still fits an int. Fractions are cut: 3.5 legs
    // become 3.
    return static_cast<int>(std::min(legs, 1000.0f));
}

float punchShape(float t, int swings, float elasticity) {
    if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
    swings = std::max(2, swings);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float legs = t * static_cast<float>(swings);
    // Rounding can lift legs to swings when t is just below 1; the cap keeps the last leg.
    int leg = std::min(static_cast<int>(legs), swings - 1);
    float within = legs - static_cast<float>(leg);
    float from = turningPoint(leg, swings, elasticity);
    float to = turningPoint(leg + 1, swings, elasticity);
    float smooth = (1.0f - std::cos(kPi * within)) / 2.0f;  // eases in and out of each turn
    return from + (to - from) * smooth;
}

PunchTrack::PunchTrack(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                       const glm::vec3& punch, int swings, float elasticity)
    : get_(std::move(get)), set_(std::move(set)), punch_(punch), swings_(swings), elasticity_(elasticity) {}

void PunchTrack::begin() { start_ = get_(); }

void PunchTrack::apply(float, float eased) {
    float s = punchShape(eased, swings_, elasticity_);
    set_(s == 0.0f ? start_ : start_ + punch_ * s);
}

PunchRotationTrack::PunchRotationTrack(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set,
                                       const glm::vec3& punchDegrees, int swings, float elasticity)
    : get_(std::move(get)), set_(std::move(set)), punch_(punchDegrees), swings_(swings), elasticity_(elasticity) {}

void PunchRotationTrack::begin() { start_ = get_(); }

void PunchRotationTrack::apply(float, float eased) {
    float s = punchShape(eased, swings_, elasticity_);
    // Multiplying on the right turns about the object's own axes. A zero factor returns the start
    // untouched, free of rounding.
    set_(s == 0.0f ? start_ : start_ * quatFromEuler(punch_ * s));
}

}  // namespace eng
