/*
 * Runs one crowd member from its first frame to its death. Trigger contacts pass a dying check and
 * a per-collider volume count before the rule found in MemberContacts is run, so an element
 * answers a member once however many volumes touch it. The deaths mark the member as dying first,
 * then take it off the roster, and only then schedule its destruction. Animation states are rows
 * of a table applied by setAnim, and level-end steps are handed to CrowdFinale. Colour lives in
 * the shared material; the member itself keeps only a copy to compare with.
 */
#include "game/crowd/PlacementBehaviour.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Haptics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/colour/FailEventManager.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/FakeStackmanBehaviour.h"
#include "game/crowd/LeaderClip.h"
#include "game/crowd/MemberContacts.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/levelend/CrowdFinale.h"

namespace {
// Seconds a body stays after KillMe, the one death here that plays the dying animation; the
// obstacle delay below is just a moment, as nothing has to be seen.
constexpr float kKillMeDestroyDelay = 4.0f;
constexpr float kObstacleDestroyDelay = 0.05f;
constexpr float kKnitSeconds = 0.4f;
}  // namespace

void PlacementBehaviour::Start() {
    playLeaderClip(getComponent<eng::Animator>());
    // The shared material is kept on purpose: a change of its colour shows on every member that
    // uses it, and a private copy would drop this member out of the crowd's repaint.
    if (auto* mesh = getComponentInChildren<eng::SkinnedMeshRenderer>()) myMaterial = mesh->sharedMaterial();
    myAnimator = getComponent<eng::Animator>();
    if (StackingManager::instance) ++StackingManager::instance->stackmanCount;
    lastAreaIsRight = false;
}

void PlacementBehaviour::Update() {
    // Waits for the first Update during play and then never runs again, so a member added in
    // mid-run starts running too, and animation states set later are not overwritten.
    if (once || !GameManager::instance || !GameManager::instance->isPlaying) return;
    once = true;
    if (eng::Animator* own = ownAnimator()) own->setBool(Anim::Run, true);
    setBoolOnAll(Anim::Run, true);
}

// ---- Trigger reactions ----

void PlacementBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (dying_) return;  // a dying member has left the crowd and reacts to nothing
    // Must come before the rule lookup, because the count has to include contacts whose tag has no
    // rule.
    if (!firstTouch(other)) return;
    if (MemberContacts::Rule rule = MemberContacts::onEnter(other.entity().tag())) rule(*this, other);
}

void PlacementBehaviour::OnTriggerExit(eng::Collider& other) {
    // A dying member's counts are left as they are, since no rule will run for it again.
    if (dying_ || !lastTouchEnds(other)) return;
    if (MemberContacts::Rule rule = MemberContacts::onExit(other.entity().tag())) rule(*this, other);
}

// Counts the volumes overlapping one collider and returns true only for the first. With two
// volumes, the first entry stores 1 and returns true, the second raises it to 2 and returns false.
bool PlacementBehaviour::firstTouch(eng::Collider& other) {
    // A collider destroyed while touched leaves an emptied reference that no later contact could
    // match, so such entries are dropped before the search.
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(), [](const Touch& t) { return !t.collider; }),
                    touching_.end());
    for (Touch& t : touching_) {
        if (t.collider.get() == &other) {
            ++t.volumes;
            return false;
        }
    }
    touching_.push_back({&other, 1});
    return true;
}

// The counterpart of firstTouch: with a count of 2, the first exit leaves 1 and returns false, the
// second reaches 0, removes the entry and returns true.
bool PlacementBehaviour::lastTouchEnds(eng::Collider& other) {
    for (auto it = touching_.begin(); it != touching_.end(); ++it) {
        if (it->collider.get() != &other) continue;
        if (--it->volumes > 0) return false;
        touching_.erase(it);
        return true;
    }
    return true;  // an entry it never counted: take the exit as it comes
}

// ---- Deaths and effects ----

void PlacementBehaviour::dieWithEnemy(eng::Entity& enemy) {
    // Set before the steps below, so a contact arriving while they run finds the member already
    // dying.
    dying_ = true;
    if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
    eng::haptic(eng::HapticKind::Warning);
    if (StackingManager::instance) {
        // The blood shows at the crowd's first member.
        if (eng::Entity* first = StackingManager::instance->leader())
            if (auto* firstPlacement = first->getComponent<PlacementBehaviour>()) firstPlacement->BloodSplash();
        // Comes after the leader lookup: if this member is itself the leader, the splash still
        // shows at it instead of at its successor, or nowhere when the crowd is now empty.
        StackingManager::instance->RemoveKilled(&entity());
    }
    eng::destroy(&entity());
    eng::destroy(&enemy);
}

void PlacementBehaviour::dieOnObstacle() {
    if (dying_) return;
    dying_ = true;
    BloodSplash();
    // Forgets the recorded area, so a failure that follows has no area to report unless another
    // one is entered first. It precedes the roster removal so that a failure resulting from it
    // already sees the cleared reference.
    if (FailEventManager::instance) FailEventManager::instance->currentColorArea.reset();
    eng::haptic(eng::HapticKind::LightImpact);
    if (StackingManager::instance) StackingManager::instance->RemoveKilled(&entity());
    eng::destroy(&entity(), kObstacleDestroyDelay);
}

void PlacementBehaviour::KillMe() {
    if (dying_) return;
    dying_ = true;
    BloodSplash();
    // The body stays in the world for four seconds; without the crowd's tag it cannot use up a
    // paint gate, whose trigger handler accepts only StackMan.
    entity().setTag(Tag::Untagged);
    eng::haptic(eng::HapticKind::SoftImpact);
    if (StackingManager::instance) StackingManager::instance->RemoveKilled(&entity());
    SetAnimToDie();
    eng::destroy(&entity(), kKillMeDestroyDelay);
}

// Removes the member as quickly as an obstacle death does, but gives no haptic and leaves the
// recorded colour area in place.
void PlacementBehaviour::DestroyStick() {
    if (dying_) return;
    dying_ = true;
    BloodSplash();
    if (StackingManager::instance) StackingManager::instance->RemoveKilled(&entity());
    eng::destroy(&entity(), kObstacleDestroyDelay);
}

void PlacementBehaviour::BloodSplash() {
    if (bloodExplosion.empty()) return;
    const glm::vec3 at = transform().position() + glm::vec3(0.0f, kBloodRise, 0.0f);
    eng::Entity* blood = world().instantiate(bloodExplosion, at, transform().rotation());
    if (!blood) return;
    auto* effect = blood->getComponentInChildren<eng::ParticleEffect>();
    // The colour is read at the moment of the splash, so it matches the crowd even after a
    // repaint. Without a material the effect keeps its own colour.
    if (effect && myMaterial) effect->setStartColor(myMaterial->color());
}

// Scales the member up and, once that tween completes, back to its resting scale. The callbacks
// hold entity references and test them, because the member or a figure may be destroyed between
// the two steps.
void PlacementBehaviour::PunchScale() {
    eng::EntityRef self(&entity());
    eng::tween::scaleTo(self, kPunchScale, kPunchStepSeconds).onComplete([self] {
        if (self) eng::tween::scaleTo(self, kRestScale, kPunchStepSeconds);
    });
    const bool leads = StackingManager::instance && !StackingManager::instance->myStackList.empty() &&
                       StackingManager::instance->myStackList.front().get() == &entity();
    // The leader punches alone; its extra figures keep their scale.
    if (leads) return;
    for (FakeStackmanBehaviour* figure : entity().getComponentsInChildren<FakeStackmanBehaviour>()) {
        // A figure component on the member itself would start a second scale tween on the same
        // entity, with another target.
        if (&figure->entity() == &entity()) continue;  // descendants only
        eng::EntityRef f(&figure->entity());
        eng::tween::scaleTo(f, kFigurePunchScale, kPunchStepSeconds).onComplete([f] {
            if (f) eng::tween::scaleTo(f, kRestScale, kPunchStepSeconds);
        });
    }
}

// Swaps two children sideways on each call. From knitMove false the left one goes to -kKnitX and
// the right one to +kKnitX, and the next call reverses both. It relies on the hierarchy order:
// they must be the third and fourth children.
void PlacementBehaviour::DoKnit() {
    const bool was = knitMove;
    knitMove = !knitMove;
    eng::Transform* left = transform().child(2);
    eng::Transform* right = transform().child(3);
    if (left) eng::tween::localMoveX(left, was ? kKnitX : -kKnitX, kKnitSeconds);
    if (right) eng::tween::localMoveX(right, was ? -kKnitX : kKnitX, kKnitSeconds);
}

// ---- Level end ----

void PlacementBehaviour::TriggerTheFinish() {
    // The routine is started on the roster, not on this member, which may be destroyed before the
    // level end is over.
    if (StackingManager* roster = StackingManager::instance.get()) roster->startRoutine(roster->DoLevelEndAction());
}

void PlacementBehaviour::PlaceMeToRandomPoint(eng::Transform& collidedArea) {
    CrowdFinale::PlaceToRandomPoint(*this, collidedArea);
}

void PlacementBehaviour::CheckLevelEndStatus() { CrowdFinale::CheckStatus(*this); }

// Stays a method of this component because it is scheduled by name, and such operations run on the
// component that scheduled them.
void PlacementBehaviour::DoScaleZero() { CrowdFinale::ScaleToZero(*this); }

// ---- Animation ----

eng::Animator* PlacementBehaviour::ownAnimator() const {
    if (eng::Animator* a = myAnimator.get()) return a;
    return getComponent<eng::Animator>();  // before the first frame
}

void PlacementBehaviour::setBoolOnAll(const std::string& name, bool value) const {
    for (eng::Animator* a : entity().getComponentsInChildren<eng::Animator>()) a->setBool(name, value);
}

namespace {

// One parameter change of an animation state.
struct ParamChange {
    // A trigger needs only its name; the value field is read for Bool alone.
    enum class Kind { Bool, SetTrigger, ResetTrigger };
    Kind kind;
    const char* name;
    bool value = false;  // for Kind::Bool

    void applyTo(eng::Animator& animator) const {
        switch (kind) {
            case Kind::Bool: animator.setBool(name, value); break;
            case Kind::SetTrigger: animator.setTrigger(name); break;
            case Kind::ResetTrigger: animator.resetTrigger(name); break;
        }
    }
};

ParamChange setBool(const char* name, bool value) { return {ParamChange::Kind::Bool, name, value}; }
ParamChange setTrigger(const char* name) { return {ParamChange::Kind::SetTrigger, name}; }
ParamChange resetTrigger(const char* name) { return {ParamChange::Kind::ResetTrigger, name}; }

// What each animation state changes, in order: first on the member's own controller, then on every
// controller of the member and its figures.
struct AnimState {
    std::vector<ParamChange> own;
    std::vector<ParamChange> all;
};

// Looks the state up with at(), which throws for a missing key, so a new AnimName needs its row in
// this table before setAnim can be called with it.
const AnimState& animState(PlacementBehaviour::AnimName state) {
    using A = PlacementBehaviour::AnimName;
    // WaitingIdle and Hang leave the second list empty, so only the member's own controller
    // changes. That is why Run clears waitIdle in its first list alone. Fly and Sneak also reset
    // resetRun, so that a request still pending cannot send the figure straight back to running.
    static const std::map<A, AnimState> states = {
        {A::Run,
         {{setBool(Anim::Hide, false), setBool(Anim::go, false), setBool(Anim::Die, false), setBool(Anim::Run, true),
           setBool(Anim::waitIdle, false)},
          {setBool(Anim::Hide, false), setBool(Anim::go, false), setBool(Anim::Die, false), setBool(Anim::Run, true)}}},
        {A::WaitingIdle, {{setBool(Anim::waitIdle, true), setBool(Anim::Run, false)}, {}}},
        {A::Idle,
         {{setBool(Anim::Hide, true), setBool(Anim::Run, false)}, {setBool(Anim::Hide, true), setBool(Anim::Run, false)}}},
        {A::Hang, {{setBool(Anim::Hang, true), setBool(Anim::Run, false), setBool(Anim::Hide, false)}, {}}},
        {A::Die,
         {{setBool(Anim::Run, false), setBool(Anim::Hide, false), setBool(Anim::go, false), setBool(Anim::Die, true)},
          {setBool(Anim::Run, false), setBool(Anim::Hide, false), setBool(Anim::go, false), setBool(Anim::Die, true)}}},
        {A::Fly,
         {{setTrigger(Anim::fly), resetTrigger(Anim::resetRun)}, {setTrigger(Anim::fly), resetTrigger(Anim::resetRun)}}},
        {A::ResetFly, {{setTrigger(Anim::resetRun)}, {setTrigger(Anim::resetRun)}}},
        {A::Sneak,
         {{setTrigger(Anim::sneak), resetTrigger(Anim::resetRun)},
          {setTrigger(Anim::sneak), resetTrigger(Anim::resetRun)}}},
        {A::ResetRun, {{setTrigger(Anim::resetRun), resetTrigger(Anim::sneak)}, {setTrigger(Anim::resetRun)}}},
    };
    return states.at(state);
}

}  // namespace

void PlacementBehaviour::setAnim(AnimName state) {
    const AnimState& changes = animState(state);
    if (eng::Animator* own = ownAnimator())
        for (const ParamChange& c : changes.own) c.applyTo(*own);
    // States without shared changes skip the search through the hierarchy.
    if (changes.all.empty()) return;
    // Collected once for all changes; each change then reaches every controller before the next
    // one is applied.
    const std::vector<eng::Animator*> animators = entity().getComponentsInChildren<eng::Animator>();
    for (const ParamChange& c : changes.all)
        for (eng::Animator* a : animators) c.applyTo(*a);
}

// These wrappers take no arguments, so Describe can register each state as an operation with its
// own name.
void PlacementBehaviour::SetAnimToRun() { setAnim(AnimName::Run); }
void PlacementBehaviour::SetAnimToWaitingIdle() { setAnim(AnimName::WaitingIdle); }
void PlacementBehaviour::SetAnimToIdle() { setAnim(AnimName::Idle); }
void PlacementBehaviour::SetAnimToHang() { setAnim(AnimName::Hang); }
void PlacementBehaviour::SetAnimToDie() { setAnim(AnimName::Die); }
void PlacementBehaviour::SetAnimToFly() { setAnim(AnimName::Fly); }
void PlacementBehaviour::SetAnimResetFly() { setAnim(AnimName::ResetFly); }
void PlacementBehaviour::SetAnimToSneak() { setAnim(AnimName::Sneak); }
void PlacementBehaviour::SetAnimToResetRun() { setAnim(AnimName::ResetRun); }

// ---- Colours ----

void PlacementBehaviour::refreshColor() {
    if (myMaterial) myColor = myMaterial->color();
}

// Returns false and leaves the output untouched when there is no renderer or material. It reads
// the shared material, as asking for the entity's own would give it a separate copy.
bool PlacementBehaviour::meshColorOf(const eng::Entity& entity, glm::vec4& out) {
    auto* renderer = entity.getComponent<eng::Renderer>();
    eng::MaterialPtr material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material) return false;
    out = material->color();
    return true;
}

// Searches the children as well, unlike meshColorOf, which looks at the entity alone; the result
// on failure is the same.
bool PlacementBehaviour::skinnedColorOf(const eng::Entity& entity, glm::vec4& out) {
    auto* mesh = entity.getComponentInChildren<eng::SkinnedMeshRenderer>();
    eng::MaterialPtr material = mesh ? mesh->sharedMaterial() : nullptr;
    if (!material) return false;
    out = material->color();
    return true;
}

void PlacementBehaviour::Describe(eng::TypeBuilder<PlacementBehaviour>& b) {
    b.field("myColor", &PlacementBehaviour::myColor)
        .field("lastAreaIsRight", &PlacementBehaviour::lastAreaIsRight)
        .field("once", &PlacementBehaviour::once)
        .field("shouldDie", &PlacementBehaviour::shouldDie)
        .field("isEnteredLevelEndColorArea", &PlacementBehaviour::isEnteredLevelEndColorArea)
        .field("knitMove", &PlacementBehaviour::knitMove)
        .field("bloodExplosion", &PlacementBehaviour::bloodExplosion)
        .field("sword", &PlacementBehaviour::sword)
        .field("shiled", &PlacementBehaviour::shiled);
    // DoScaleZero is registered under the name held in Op, so the scheduled name and this entry
    // cannot drift apart. The others are literals, and renaming a method does not rename its
    // operation.
    b.op("KillMe", &PlacementBehaviour::KillMe)
        .op("DestroyStick", &PlacementBehaviour::DestroyStick)
        .op("BloodSplash", &PlacementBehaviour::BloodSplash)
        .op("PunchScale", &PlacementBehaviour::PunchScale)
        .op("SetAnimToRun", &PlacementBehaviour::SetAnimToRun)
        .op("SetAnimToWaitingIdle", &PlacementBehaviour::SetAnimToWaitingIdle)
        .op("SetAnimToSneak", &PlacementBehaviour::SetAnimToSneak)
        .op("SetAnimToResetRun", &PlacementBehaviour::SetAnimToResetRun)
        .op("SetAnimToFly", &PlacementBehaviour::SetAnimToFly)
        .op("SetAnimResetFly", &PlacementBehaviour::SetAnimResetFly)
        .op("SetAnimToIdle", &PlacementBehaviour::SetAnimToIdle)
        .op("SetAnimToHang", &PlacementBehaviour::SetAnimToHang)
        .op("SetAnimToDie", &PlacementBehaviour::SetAnimToDie)
        .op("TriggerTheFinish", &PlacementBehaviour::TriggerTheFinish)
        .op("CheckLevelEndStatus", &PlacementBehaviour::CheckLevelEndStatus)
        .op(Op::DoScaleZero.name, &PlacementBehaviour::DoScaleZero)
        .op("DoKnit", &PlacementBehaviour::DoKnit);
}
ENG_REGISTER_COMPONENT(PlacementBehaviour);
