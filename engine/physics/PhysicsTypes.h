#pragma once

namespace eng {

// How Rigidbody::AddForce interprets its vector.
enum class ForceMode {
    Force,           // newtons, applied over the next physics step (mass matters)
    Acceleration,    // metres per second squared over the next step (mass ignored)
    Impulse,         // newton-seconds, applied at once (mass matters)
    VelocityChange,  // metres per second, applied at once (mass ignored)
};

// Bit flags for Rigidbody::constraints; combine with |.
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 1 << 1,
        FreezePositionY = 1 << 2,
        FreezePositionZ = 1 << 3,
        FreezeRotationX = 1 << 4,
        FreezeRotationY = 1 << 5,
        FreezeRotationZ = 1 << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

// What a dynamics body is made of, apart from its shape.
struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;          // each step the velocity shrinks by 1 / (1 + drag * dt)
    float angularDrag = 0.05f;  // the same for the spin
    bool kinematic = false;     // moved only by its owner; pushes dynamic bodies
    bool useGravity = true;
    int constraints = RigidbodyConstraints::None;
    bool operator==(const BodySettings&) const = default;
};

}  // namespace eng
