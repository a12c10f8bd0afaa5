/*
 * Turns a clip name and a playback time into the joint angles of a stickman, with formulas in
 * place of stored keyframes. poseForClip wraps the time into a phase from 0 up to 1 and hands it
 * to the matching pose function; the death clip takes the time itself, since it must not loop. A
 * pose function starts from all zeros and sets only the channels it needs, so an unset joint stays
 * at rest. Nothing is kept between calls, and blendPoses can mix two finished poses.
 */
#include "render/stickman/StickmanPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace render {

namespace {

constexpr float kTau = 6.28318530718f;

using P = StickmanPose;

std::string lower(const std::string& s) {
    std::string out = s;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Eases from 0 to 1 with no speed at either end; input outside that range holds the end value.
float smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Arms hang a little away from the body in every pose.
void restArms(P& p, float raise) {
    // The signs differ because a positive raise turns a hanging arm towards +x, while the left
    // shoulder lies on the -x side.
    p[P::ArmLRaise] = -raise;
    p[P::ArmRRaise] = raise;
}

P idle(float phase) {
    P p;
    float breath = std::sin(kTau * phase);
    restArms(p, 0.14f + 0.02f * breath);
    p[P::RootY] = 0.004f * breath;
    p[P::SpinePitch] = 0.02f * breath;
    p[P::ElbowL] = p[P::ElbowR] = 0.15f;
    return p;
}

P waitIdle(float phase) {
    P p = idle(phase);
    float s = std::sin(kTau * phase);
    p[P::HeadYaw] = 0.35f * s;
    p[P::SpineRoll] = 0.04f * s;
    p[P::ArmLSwing] = p[P::ArmRSwing] = -0.1f;
    return p;
}

P run(float phase) {
    P p;
    float s = std::sin(kTau * phase), c = std::cos(kTau * phase);
    // The hips bob twice per cycle, once for each step: -0.02 at phase 0 and 0.5, 0.01 at 0.25 and
    // 0.75, when the legs are furthest apart.
    p[P::RootY] = 0.03f * (0.5f - 0.5f * std::cos(2.0f * kTau * phase)) - 0.02f;
    p[P::SpinePitch] = 0.2f;
    p[P::SpineYaw] = 0.12f * s;
    p[P::HeadPitch] = -0.12f;
    p[P::LegLSwing] = 0.8f * s;
    p[P::LegRSwing] = -0.8f * s;
    // The knee folds most while the leg swings forward through the air.
    p[P::KneeL] = 0.25f + 0.9f * std::max(0.0f, c);
    // The cosine is the rate of the leg's sine swing, so its sign tells which leg moves forward.
    // At phase 0 the left knee is at 1.15 and the right at 0.25.
    p[P::KneeR] = 0.25f + 0.9f * std::max(0.0f, -c);
    restArms(p, 0.18f);
    p[P::ArmLSwing] = -0.75f * s;
    p[P::ArmRSwing] = 0.75f * s;
    p[P::ElbowL] = p[P::ElbowR] = 1.35f;
    return p;
}

P sneak(float phase) {
    P p;
    float s = std::sin(kTau * phase), c = std::cos(kTau * phase);
    p[P::RootY] = -0.1f;
    p[P::RootZ] = -0.02f;
    p[P::SpinePitch] = 0.55f;
    p[P::HeadPitch] = -0.45f;
    p[P::LegLSwing] = 0.55f + 0.35f * s;
    p[P::LegRSwing] = 0.55f - 0.35f * s;
    p[P::KneeL] = 1.15f + 0.25f * std::max(0.0f, c);
    p[P::KneeR] = 1.15f + 0.25f * std::max(0.0f, -c);
    restArms(p, 0.25f);
    p[P::ArmLSwing] = 0.6f - 0.2f * s;
    p[P::ArmRSwing] = 0.6f + 0.2f * s;
    p[P::ElbowL] = p[P::ElbowR] = 1.2f;
    return p;
}

P fly(float phase) {
    P p;
    float flap = std::sin(kTau * phase);
    p[P::RootPitch] = 0.35f;
    // Cancels the body's forward tip so that the head stays level.
    p[P::HeadPitch] = -0.35f;
    restArms(p, 1.35f + 0.35f * flap);
    p[P::ArmLSwing] = p[P::ArmRSwing] = 0.2f;
    p[P::ElbowL] = p[P::ElbowR] = 0.15f;
    p[P::LegLSwing] = -0.35f + 0.15f * flap;
    p[P::LegRSwing] = -0.35f - 0.15f * flap;
    p[P::KneeL] = p[P::KneeR] = 0.5f;
    p[P::LegLSpread] = -0.12f;
    p[P::LegRSpread] = 0.12f;
    return p;
}

P hang(float phase) {
    P p;
    float sway = std::sin(kTau * phase);
    // Both hands up, holding on to the member above; the legs dangle.
    restArms(p, 0.22f);
    p[P::ArmLSwing] = p[P::ArmRSwing] = 2.95f;
    p[P::ElbowL] = p[P::ElbowR] = 0.1f;
    p[P::LegLSwing] = 0.12f * sway;
    p[P::LegRSwing] = -0.12f * sway;
    p[P::KneeL] = p[P::KneeR] = 0.3f;
    p[P::RootRoll] = 0.05f * sway;
    return p;
}

P die(float time, float length) {
    P p;
    // The fall ends at 70% of the clip and the pose then holds. For a length of 1, time 0.35 gives
    // t = 0.5 and time 0.7 or later gives 1.
    float t = smooth01(time / std::max(length * 0.7f, 1e-3f));
    // Topples backwards and ends lying on the ground, limbs spread.
    p[P::RootPitch] = -1.45f * t;
    p[P::RootY] = -0.33f * t;
    p[P::RootZ] = -0.12f * t;
    p[P::HeadPitch] = 0.3f * t;
    restArms(p, 0.15f + 1.1f * t);
    p[P::ArmLSwing] = p[P::ArmRSwing] = 0.3f * t;
    p[P::LegLSpread] = -0.35f * t;
    p[P::LegRSpread] = 0.35f * t;
    p[P::KneeL] = 0.4f * t;
    p[P::KneeR] = 0.2f * t;
    return p;
}

P attack(float phase) {
    P p;
    // One punch per half cycle, left then right.
    float left = std::max(0.0f, std::sin(kTau * phase));
    float right = std::max(0.0f, -std::sin(kTau * phase));
    p[P::RootY] = -0.04f;
    p[P::SpinePitch] = 0.18f;
    p[P::SpineYaw] = 0.3f * (right - left);
    p[P::LegLSwing] = 0.35f;
    p[P::LegRSwing] = -0.3f;
    p[P::KneeL] = 0.45f;
    p[P::KneeR] = 0.3f;
    restArms(p, 0.3f);
    p[P::ArmLSwing] = 0.5f + 1.0f * left;
    p[P::ArmRSwing] = 0.5f + 1.0f * right;
    // The elbow straightens as its arm swings out: at phase 0.25 the left arm has swing 1.5 and
    // elbow 0.2, while the right stays guarded at 0.5 and 1.9.
    p[P::ElbowL] = 1.9f - 1.7f * left;
    p[P::ElbowR] = 1.9f - 1.7f * right;
    return p;
}

P victory(float phase) {
    P p;
    float s = std::sin(kTau * phase);
    float hop = std::max(0.0f, std::sin(2.0f * kTau * phase));
    p[P::RootY] = 0.1f * hop;
    p[P::HeadPitch] = -0.2f;
    restArms(p, 2.5f + 0.25f * s);
    p[P::ElbowL] = p[P::ElbowR] = 0.2f;
    // Knees straighten at the top of a hop and bend again between hops.
    p[P::KneeL] = p[P::KneeR] = 0.35f * (1.0f - hop);
    p[P::LegLSwing] = p[P::LegRSwing] = 0.15f * (1.0f - hop);
    return p;
}

}  // namespace

StickmanPose poseForClip(const std::string& clip, float time, float length) {
    const float len = length > 1e-3f ? length : 1.0f;
    // Negative times count as 0, and a length near zero was replaced by one second above. Time 2.5
    // in a clip of length 2 gives phase 0.25.
    float phase = std::fmod(std::max(time, 0.0f) / len, 1.0f);
    const std::string name = lower(clip);
    if (name == "run") return run(phase);
    if (name == "waitidle") return waitIdle(phase);
    if (name == "sneak") return sneak(phase);
    if (name == "fly") return fly(phase);
    if (name == "hang") return hang(phase);
    if (name == "die") return die(time, len);
    if (name == "attack") return attack(phase);
    if (name == "victory") return victory(phase);
    return idle(phase);
}

// The weight is clamped, so a blend never overshoots either pose. Angles are mixed as plain
// numbers, without taking the shorter way round a circle.
StickmanPose blendPoses(const StickmanPose& a, const StickmanPose& b, float weight) {
    StickmanPose out;
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (size_t i = 0; i < out.value.size(); ++i) out.value[i] = a.value[i] + (b.value[i] - a.value[i]) * w;
    return out;
}

}  // namespace render
