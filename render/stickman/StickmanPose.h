#pragma once
#include <array>
#include <string>

namespace render {

// The joint angles of a stickman at one moment, in radians (and figure units for the root's
// offset). A plain array of numbers, so two poses blend by interpolating each entry.
struct StickmanPose {
    enum Channel {
        RootX, RootY, RootZ,            // offset of the hips from their rest place
        RootPitch, RootYaw, RootRoll,   // the whole body (pitch > 0 tips it forward)
        SpinePitch, SpineYaw, SpineRoll,
        HeadPitch, HeadYaw,
        ArmLSwing, ArmLRaise, ElbowL,   // swing > 0 brings the hand forward, raise > 0 outward
        ArmRSwing, ArmRRaise, ElbowR,   // elbow > 0 bends the forearm forward
        LegLSwing, LegLSpread, KneeL,   // swing > 0 brings the foot forward, knee > 0 bends back
        LegRSwing, LegRSpread, KneeR,
        ChannelCount
    };
    std::array<float, ChannelCount> value{};

    float& operator[](Channel c) { return value[c]; }
    float operator[](Channel c) const { return value[c]; }
};

// The pose of a clip at `time` seconds into it, for clip `length` seconds long. Clips are the
// stackman controller's states: "Idle", "WaitIdle", "Run", "Sneak", "Fly", "Hang", "Die",
// "Attack", "Victory" (case-insensitive); any other name stands idle.
StickmanPose poseForClip(const std::string& clip, float time, float length);

// a where weight is 0, b where it is 1.
StickmanPose blendPoses(const StickmanPose& a, const StickmanPose& b, float weight);

}  // namespace render
