#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenBuilder.h"

namespace eng {

// The entity whose transform a tween shortcut animates, however the caller names it.
class TweenEntity {
public:
    TweenEntity(Entity* entity) : entity_(entity) {}
    TweenEntity(Entity& entity) : entity_(&entity) {}
    TweenEntity(Transform& transform) : entity_(&transform.entity()) {}
    TweenEntity(Transform* transform) : entity_(transform ? &transform->entity() : nullptr) {}
    TweenEntity(const EntityRef& ref) : entity_(ref.get()) {}
    TweenEntity(const Component* component) : entity_(component ? &component->entity() : nullptr) {}
    TweenEntity(const Component& component) : entity_(&component.entity()) {}
    Entity* get() const { return entity_; }

private:
    Entity* entity_;
};

// Shortcuts for tweens of an entity's transform. Each belongs to the entity: it ends silently
// when the entity is destroyed, and tween::kill(entity) / tween::isTweening(entity) find it.
// The start value is read when the tween starts (after its delay). A missing entity gives an
// empty handle and a log line.
namespace tween {

// Position: world or local, all axes or one.
TweenBuilder<glm::vec3> moveTo(TweenEntity entity, const glm::vec3& position, float duration);
TweenBuilder<glm::vec3> localMoveTo(TweenEntity entity, const glm::vec3& position, float duration);
TweenBuilder<float> moveX(TweenEntity entity, float x, float duration);
TweenBuilder<float> moveY(TweenEntity entity, float y, float duration);
TweenBuilder<float> moveZ(TweenEntity entity, float z, float duration);
TweenBuilder<float> localMoveX(TweenEntity entity, float x, float duration);
TweenBuilder<float> localMoveY(TweenEntity entity, float y, float duration);
TweenBuilder<float> localMoveZ(TweenEntity entity, float z, float duration);

// Local scale: all axes, all axes to one value, or one axis.
TweenBuilder<glm::vec3> scaleTo(TweenEntity entity, const glm::vec3& scale, float duration);
TweenBuilder<glm::vec3> scaleTo(TweenEntity entity, float scale, float duration);
TweenBuilder<float> scaleX(TweenEntity entity, float x, float duration);
TweenBuilder<float> scaleY(TweenEntity entity, float y, float duration);
TweenBuilder<float> scaleZ(TweenEntity entity, float z, float duration);

// Rotation to a quaternion or to Euler angles in degrees, taking the shortest way.
TweenBuilder<glm::quat> rotateTo(TweenEntity entity, const glm::quat& rotation, float duration);
TweenBuilder<glm::quat> rotateTo(TweenEntity entity, const glm::vec3& eulerDegrees, float duration);
TweenBuilder<glm::quat> localRotateTo(TweenEntity entity, const glm::quat& rotation, float duration);
TweenBuilder<glm::quat> localRotateTo(TweenEntity entity, const glm::vec3& eulerDegrees, float duration);
// Turns about the entity's own axes by Euler degrees, all the way (360 is a full turn).
TweenBuilder<glm::vec3> rotateBy(TweenEntity entity, const glm::vec3& eulerDegrees, float duration);

// Punches: the value shoots out by `punch` (local position, local scale, or local rotation in
// Euler degrees), swings back and forth around its start and ends exactly on it. `vibrato` is
// swings per second (at least two in all); `elasticity` in 0..1 is how far it swings past the
// start (0: never).
TweenBuilder<glm::vec3> punchPosition(TweenEntity entity, const glm::vec3& punch, float duration,
                                      float vibrato = 10.0f, float elasticity = 1.0f);
TweenBuilder<glm::vec3> punchScale(TweenEntity entity, const glm::vec3& punch, float duration,
                                   float vibrato = 10.0f, float elasticity = 1.0f);
TweenBuilder<glm::vec3> punchRotation(TweenEntity entity, const glm::vec3& punchDegrees, float duration,
                                      float vibrato = 10.0f, float elasticity = 1.0f);

// Jumps to a world position in `jumps` hops, each `jumpPower` high above the straight path.
TweenBuilder<glm::vec3> jumpTo(TweenEntity entity, const glm::vec3& position, float jumpPower, int jumps,
                               float duration);

}  // namespace tween
}  // namespace eng
