#pragma once
#include <glm/vec3.hpp>

namespace eng {

class Collider;
class Entity;
class Rigidbody;

// What OnCollisionEnter receives: the other side of a new contact between solid bodies.
struct Collision {
    Entity* entity = nullptr;        // the other side's entity (the one carrying its collider)
    Collider* collider = nullptr;    // the other side's collider that touched
    Rigidbody* rigidbody = nullptr;  // the other side's body; null for a solid without one
    glm::vec3 point{0.0f};           // world point of the contact
    glm::vec3 normal{0.0f};          // unit normal pointing from the other side toward the receiver
};

}  // namespace eng
