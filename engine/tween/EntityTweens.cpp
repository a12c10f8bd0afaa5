/*
 * Builds the transform shortcuts out of a getter, a setter and a track. Every shortcut ends in
 * startOn, which checks the entity, wraps both accessors so that they look the entity up again on
 * each call, creates the track and hands it to detail::startTween. Plain tweens to an end value
 * get there through valueTween, and single axes through onAxis and then valueTween. Turns, punches
 * and jumps call startOn directly with their own track type.
 */
#include "engine/tween/EntityTweens.h"

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/tween/JumpTrack.h"
#include "engine/tween/PunchTrack.h"
#include "engine/tween/TurnTrack.h"
#include "engine/tween/TweenFunctions.h"

namespace eng::tween {
namespace {

// std::function holds both kinds of accessor used below: plain functions for whole properties and
// capturing lambdas for one axis.
template <class T>
using Read = std::function<T(const Transform&)>;
template <class T>
using Write = std::function<void(Transform&, const T&)>;

// Getter and setter of a transform property of an entity that may be gone by the time they run.
template <class T>
std::function<T()> reader(const EntityRef& ref, Read<T> read) {
    // The closure keeps an EntityRef rather than a raw pointer, because a tween can outlast the
    // call that made it by many frames. When the entity is gone, the getter returns T{} without
    // touching a transform.
    return [ref, read] {
        Entity* e = ref.get();
        return e ? read(e->transform()) : T{};
    };
}
template <class T>
std::function<void(const T&)> writer(const EntityRef& ref, Write<T> write) {
    return [ref, write](const T& value) {
        // A value for an entity that is gone is dropped.
        if (Entity* e = ref.get()) write(e->transform(), value);
    };
}

// Logs the skipped shortcut by name and returns null, which startOn turns into an empty handle.
Entity* present(const TweenEntity& who, const char* what) {
    Entity* e = who.get();
    if (!e) log(std::string("tween: ") + what + " of a missing entity skipped");
    return e;
}

// Starts a Track on the entity's transform property (read, write) with the track's own arguments,
// or logs `what` and gives an empty handle when the entity is missing.
template <class Value, class Track, class T, class... Args>
TweenBuilder<Value> startOn(const TweenEntity& who, const char* what, Read<T> read, Write<T> write, float duration,
                            Args&&... args) {
    Entity* e = present(who, what);
    // Leaves before the track is built, so nothing is started for a missing entity.
    if (!e) return {};
    EntityRef ref(e);
    // Each track type must take the getter and the setter first and then its own arguments in the
    // order the shortcut passes them. T is the type of the property and Value that of the returned
    // handle; they differ for rotations given in Euler degrees.
    auto track = std::make_unique<Track>(reader(ref, std::move(read)), writer(ref, std::move(write)),
                                         std::forward<Args>(args)...);
    // The entity goes along with the track because the tween belongs to it.
    return TweenBuilder<Value>(detail::startTween(e, std::move(track), duration));
}

// The common case: property, end value and handle share one type, and ValueTrack does the work.
template <class T>
TweenBuilder<T> valueTween(const TweenEntity& who, const char* what, Read<T> read, Write<T> write, const T& end,
                           float duration) {
    return startOn<T, ValueTrack<T>>(who, what, std::move(read), std::move(write), duration, end);
}

// These wrappers give the Transform methods one common signature, so they fit both VectorProperty
// and the Read and Write types.
glm::vec3 worldPosition(const Transform& t) { return t.position(); }
void setWorldPosition(Transform& t, const glm::vec3& p) { t.setPosition(p); }
glm::vec3 localPosition(const Transform& t) { return t.localPosition(); }
void setLocalPosition(Transform& t, const glm::vec3& p) { t.setLocalPosition(p); }
glm::vec3 localScale(const Transform& t) { return t.localScale(); }
void setLocalScale(Transform& t, const glm::vec3& s) { t.setLocalScale(s); }
glm::quat worldRotation(const Transform& t) { return t.rotation(); }
void setWorldRotation(Transform& t, const glm::quat& q) { t.setRotation(q); }
glm::quat localRotation(const Transform& t) { return t.localRotation(); }
void setLocalRotation(Transform& t, const glm::quat& q) { t.setLocalRotation(q); }

// A vector property of a transform as the shortcuts name it in log lines, with its getter and setter.
// Plain function pointers: an axis tween calls them on every update.
struct VectorProperty {
    const char* name;
    glm::vec3 (*read)(const Transform&);
    void (*write)(Transform&, const glm::vec3&);
};
const VectorProperty kMove{"move", worldPosition, setWorldPosition};
const VectorProperty kLocalMove{"local move", localPosition, setLocalPosition};
const VectorProperty kScale{"scale", localScale, setLocalScale};

// One axis (0 x, 1 y, 2 z) of a vector property.
TweenBuilder<float> onAxis(const TweenEntity& who, const VectorProperty& property, int axis, float end,
                           float duration) {
    // Only a label for the log, such as "local move y". The axis indexes the letters as well as
    // the vector, so it must be 0, 1 or 2.
    const std::string what = std::string(property.name) + " " + "xyz"[axis];
    // Copied out so that the lambdas hold the function pointers themselves and no reference to the
    // property.
    const auto read = property.read;
    const auto write = property.write;
    return valueTween<float>(
        who, what.c_str(), [read, axis](const Transform& t) { return read(t)[axis]; },
        [read, write, axis](Transform& t, const float& v) {
            // Reads the whole vector anew on each update and replaces one component. The other
            // axes keep whatever they hold at that moment, so moveX and moveY can run on one
            // entity together without undoing each other.
            glm::vec3 p = read(t);
            p[axis] = v;
            write(t, p);
        },
        end, duration);
}

}  // namespace

TweenBuilder<glm::vec3> moveTo(TweenEntity entity, const glm::vec3& position, float duration) {
    return valueTween<glm::vec3>(entity, "move", worldPosition, setWorldPosition, position, duration);
}
TweenBuilder<glm::vec3> localMoveTo(TweenEntity entity, const glm::vec3& position, float duration) {
    return valueTween<glm::vec3>(entity, "local move", localPosition, setLocalPosition, position, duration);
}
TweenBuilder<float> moveX(TweenEntity e, float x, float seconds) { return onAxis(e, kMove, 0, x, seconds); }
TweenBuilder<float> moveY(TweenEntity e, float y, float seconds) { return onAxis(e, kMove, 1, y, seconds); }
TweenBuilder<float> moveZ(TweenEntity e, float z, float seconds) { return onAxis(e, kMove, 2, z, seconds); }
TweenBuilder<float> localMoveX(TweenEntity e, float x, float seconds) { return onAxis(e, kLocalMove, 0, x, seconds); }
TweenBuilder<float> localMoveY(TweenEntity e, float y, float seconds) { return onAxis(e, kLocalMove, 1, y, seconds); }
TweenBuilder<float> localMoveZ(TweenEntity e, float z, float seconds) { return onAxis(e, kLocalMove, 2, z, seconds); }

TweenBuilder<glm::vec3> scaleTo(TweenEntity entity, const glm::vec3& scale, float duration) {
    return valueTween<glm::vec3>(entity, "scale", localScale, setLocalScale, scale, duration);
}
TweenBuilder<glm::vec3> scaleTo(TweenEntity entity, float scale, float duration) {
    // Spreads the one value over all three axes.
    return scaleTo(entity, glm::vec3(scale), duration);
}
TweenBuilder<float> scaleX(TweenEntity e, float x, float seconds) { return onAxis(e, kScale, 0, x, seconds); }
TweenBuilder<float> scaleY(TweenEntity e, float y, float seconds) { return onAxis(e, kScale, 1, y, seconds); }
TweenBuilder<float> scaleZ(TweenEntity e, float z, float seconds) { return onAxis(e, kScale, 2, z, seconds); }

TweenBuilder<glm::quat> rotateTo(TweenEntity entity, const glm::quat& rotation, float duration) {
    // The end is brought to unit length, since only unit quaternions stand for pure rotations.
    return valueTween<glm::quat>(entity, "rotate", worldRotation, setWorldRotation, glm::normalize(rotation), duration);
}
TweenBuilder<glm::quat> rotateTo(TweenEntity entity, const glm::vec3& eulerDegrees, float duration) {
    // The angles become an orientation here, so whole turns are lost: 360 degrees about one axis
    // ends where 0 does. Use rotateBy for those.
    return rotateTo(entity, quatFromEuler(eulerDegrees), duration);
}
TweenBuilder<glm::quat> localRotateTo(TweenEntity entity, const glm::quat& rotation, float duration) {
    return valueTween<glm::quat>(entity, "local rotate", localRotation, setLocalRotation, glm::normalize(rotation),
                                 duration);
}
TweenBuilder<glm::quat> localRotateTo(TweenEntity entity, const glm::vec3& eulerDegrees, float duration) {
    return localRotateTo(entity, quatFromEuler(eulerDegrees), duration);
}

TweenBuilder<glm::vec3> rotateBy(TweenEntity entity, const glm::vec3& eulerDegrees, float duration) {
    // The property is a quaternion, but the angles go to the track as plain degrees, because an
    // orientation cannot tell a full turn from none. The handle is a vec3 for the same reason.
    return startOn<glm::vec3, TurnTrack, glm::quat>(entity, "turn", localRotation, setLocalRotation, duration,
                                                   eulerDegrees);
}

TweenBuilder<glm::vec3> punchPosition(TweenEntity entity, const glm::vec3& punch, float duration, float vibrato,
                                      float elasticity) {
    // The swing rate becomes a fixed number of legs here, from the duration passed in: 10 per
    // second over 0.5 seconds makes 5 legs.
    return startOn<glm::vec3, PunchTrack, glm::vec3>(entity, "position punch", localPosition, setLocalPosition,
                                                     duration, punch, punchSwings(vibrato, duration), elasticity);
}

TweenBuilder<glm::vec3> punchScale(TweenEntity entity, const glm::vec3& punch, float duration, float vibrato,
                                   float elasticity) {
    // The punch is added to the scale, not multiplied: a scale of 1 punched by 0.2 peaks at 1.2.
    return startOn<glm::vec3, PunchTrack, glm::vec3>(entity, "scale punch", localScale, setLocalScale, duration,
                                                     punch, punchSwings(vibrato, duration), elasticity);
}

TweenBuilder<glm::vec3> punchRotation(TweenEntity entity, const glm::vec3& punchDegrees, float duration,
                                      float vibrato, float elasticity) {
    // Needs its own track, since the punch in degrees has to be turned into a rotation before it
    // is combined with the start.
    return startOn<glm::vec3, PunchRotationTrack, glm::quat>(entity, "rotation punch", localRotation,
                                                             setLocalRotation, duration, punchDegrees,
                                                             punchSwings(vibrato, duration), elasticity);
}

TweenBuilder<glm::vec3> jumpTo(TweenEntity entity, const glm::vec3& position, float jumpPower, int jumps,
                               float duration) {
    // The end is in world space and the hops rise along world y. With jumps below 1 the entity
    // just slides there.
    return startOn<glm::vec3, JumpTrack, glm::vec3>(entity, "jump", worldPosition, setWorldPosition, duration,
                                                    position, jumpPower, jumps);
}

}  // namespace eng::tween
