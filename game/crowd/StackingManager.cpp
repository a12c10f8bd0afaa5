/*
 * Keeps the ordered roster of crowd members and turns changes to it into leader announcements, a
 * shown count or a failed level. Growth runs through CreateStacks, which spawns at the last live
 * member and lets CreateListAgain find the newcomers by tag. Losses come through the two removal
 * calls, which erase an entry at once, or through Update, which drops entries whose entity is
 * gone. The list and stackmanCount are separate state that the removal calls change together, and
 * updateLeader has to follow a change of the list so that listeners learn who is in front.
 */
#include "game/crowd/StackingManager.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tweens.h"
#include "game/common/GameSounds.h"
#include "game/common/LevelEvents.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/levelend/CrowdFinale.h"
#include "game/movement/CameraFollow.h"

void StackingManager::Awake() {
    isEnded = false;
    instance.claim(*this);
}

void StackingManager::OnDestroy() { instance.release(*this); }

void StackingManager::Start() {
    invoke(Op::FirstCheck.name, Op::FirstCheck.delay);
    GiveStackLevelMans();
}

void StackingManager::Update() {
    // Taken before the clean-up, so the shown count lags a destroyed member by one frame.
    addedStack = static_cast<int>(myStackList.size());
    if (isEnded) return;
    const size_t before = myStackList.size();
    myStackList.erase(std::remove_if(myStackList.begin(), myStackList.end(),
                                     [](const eng::EntityRef& m) { return !m; }),
                      myStackList.end());
    // The leader is announced again even if the lost entry stood further back, since the size
    // alone doesn't tell which one went.
    if (myStackList.size() != before) updateLeader();
    if (eng::Text* text = countText.get()) text->text = std::to_string(addedStack);
}

// Reads stackmanCount when the scheduled call fires rather than in Start, so changes to the count
// during the delay are included in the target.
void StackingManager::FirstCheck() { tweenAddedStackTo(stackmanCount); }

// `amount` is the end value, not a difference: with addedStack at 20, passing 5 aims at 5, not 15.
void StackingManager::NegativeStackAction(int amount) { tweenAddedStackTo(amount); }

void StackingManager::tweenAddedStackTo(int target) {
    eng::tween::to([this] { return addedStack; }, [this](int v) { addedStack = v; }, target, 1.0f, this);
}

// Skips entries whose entity is gone, so until Update's clean-up it may return a member behind the
// front entry, while updateLeader passes on the front entry as it is.
eng::Entity* StackingManager::leader() const {
    for (const eng::EntityRef& m : myStackList)
        if (eng::Entity* e = m.get()) return e;
    return nullptr;
}

// The null test comes first because a destroyed entry also yields null from get() and would
// otherwise match a null argument.
bool StackingManager::contains(const eng::Entity* member) const {
    return member && std::any_of(myStackList.begin(), myStackList.end(),
                                 [member](const eng::EntityRef& m) { return m.get() == member; });
}

void StackingManager::CreateStacks(int amount) {
    // New members appear where the file ends; with nobody left there is no such place (and the
    // level has already failed).
    eng::Entity* last = nullptr;
    for (auto it = myStackList.rbegin(); it != myStackList.rend() && !last; ++it) last = it->get();
    if (!last) {
        eng::log("no crowd member left to add members at; none added");
        return;
    }
    if (amount > kMaxSpawnPerCall) {
        eng::log("asked for " + std::to_string(amount) + " new members at once; adding " +
                 std::to_string(kMaxSpawnPerCall));
        amount = kMaxSpawnPerCall;
    }
    const glm::vec3 spawnAt = last->transform().position();
    for (int i = 0; i < amount; ++i) {
        eng::Entity* member = eng::SceneLoader::instantiate(world(), stackmanPrefab.path, &spawnAt, nullptr, nullptr);
        if (!member) break;  // the template is missing: logged once by the loader
        if (auto* placement = member->getComponent<PlacementBehaviour>()) placement->PunchScale();
        if (i == 0) GameSounds::of(world()).play(GameMoment::MemberAdded);
    }
    // Runs even for an amount of 0 or after the break above, so members spawned before the
    // template failed still join the list.
    CreateListAgain();
}

void StackingManager::GiveOneStack() {
    eng::log("create stack code is working");
    CreateStacks(1);
}

// Without a SaveManager the amount is 0, yet CreateStacks(0) still reaches CreateListAgain when a
// listed member is alive, so tagged members missing from the list are picked up either way.
void StackingManager::GiveStackLevelMans() {
    CreateStacks(SaveManager::instance ? SaveManager::instance->StackLevel : 0);
}

void StackingManager::CreateListAgain() {
    // The members already listed, looked up once: a big crowd gaining members stays linear.
    std::unordered_set<const eng::Entity*> listed;
    listed.reserve(myStackList.size());
    for (const eng::EntityRef& m : myStackList)
        if (const eng::Entity* e = m.get()) listed.insert(e);
    // Listed members keep their places and newcomers go to the back, so the front entry stays the
    // same unless the list was empty.
    for (eng::Entity* e : world().findAllWithTag(Tag::StackMan)) {
        if (e->pendingDestroy() || listed.count(e)) continue;
        // A member whose death is under way stays out, even while its tag still reads "StackMan".
        if (auto* placement = e->getComponent<PlacementBehaviour>(); placement && placement->isDying()) continue;
        myStackList.push_back(e);
        listed.insert(e);
    }
    if (myStackList.empty()) {
        failLevel();
        eng::haptic(eng::HapticKind::Failure);
        return;
    }
    updateLeader();
    if (CameraFollow::instance) CameraFollow::instance->ActivateCamera();
}

void StackingManager::RemoveFirstStack() {
    if (myStackList.empty()) return;
    --stackmanCount;
    myStackList.erase(myStackList.begin());
    updateLeader();
}

void StackingManager::RemoveKilled(eng::Entity* killedObj) {
    // A null argument matches nothing, not even a destroyed entry; the sound, the count and the
    // leader call below still happen.
    auto it = std::find_if(myStackList.begin(), myStackList.end(),
                           [killedObj](const eng::EntityRef& m) { return killedObj && m.get() == killedObj; });
    if (it != myStackList.end()) myStackList.erase(it);
    GameSounds::of(world()).play(GameMoment::MemberKilled);
    --stackmanCount;
    addedStack = stackmanCount;
    // Comes before the failure, so when the last member dies leaderChanged is raised with null
    // ahead of FailLevel.
    updateLeader();
    if (myStackList.empty()) failLevel();
}

void StackingManager::CheckList() {
    if (myStackList.empty()) failLevel();
}

void StackingManager::failLevel() {
    if (GameManager::instance) GameManager::instance->FailLevel();
}

void StackingManager::updateLeader() {
    LevelEvents::of(world()).leaderChanged.raise(myStackList.empty() ? nullptr : myStackList.front().get());
}

eng::Routine StackingManager::MakeAllStackScale() {
    // Members may die while the wave runs, so every step reads the list afresh.
    eng::Ref<StackingManager> self(this);
    // Decided once, at the wave's start: overlapping waves each add their one member.
    const bool addFirst = static_cast<int>(myStackList.size()) > kWaveAddFirstAbove;
    // With 13 members the newcomer makes 14 and takes part in the wave; with 12 the wave covers
    // those 12 and the newcomer follows it. With 20, the list grows to 21 and the cap keeps the
    // wave to the first 15.
    if (addFirst) CreateStacks(1);
    const size_t loopIndex = std::min(myStackList.size(), static_cast<size_t>(kWaveMaxMembers));
    for (size_t i = 0; i < loopIndex && i < myStackList.size(); ++i) {
        if (eng::Entity* member = myStackList[i].get()) {
            eng::tween::scaleTo(member, kWavePeakScale, kWaveStepSeconds).onComplete([self, i] {
                if (self) self->returnWaveMember(i);
            });
        }
        // Steps start 0.03 s apart but take 0.12 s, so about four members are growing at the same
        // time.
        co_await eng::WaitSeconds{kWaveGapSeconds};
        // The manager may be gone after the wait, so no field may be touched on resuming until
        // self has been checked.
        if (!self) co_return;
    }
    if (!addFirst) CreateStacks(1);
}

void StackingManager::returnWaveMember(size_t index) {
    // Whoever stands at this index by now goes back; nobody there, nothing to do.
    if (index >= myStackList.size()) return;
    if (eng::Entity* member = myStackList[index].get())
        eng::tween::scaleTo(member, kWaveReturnScale, kWaveStepSeconds);
}

void StackingManager::ResetRun() {
    for (const eng::EntityRef& m : myStackList)
        if (m)
            if (auto* animator = m->getComponent<eng::Animator>()) animator->setTrigger(Anim::resetRun);
}

void StackingManager::SneakRun() {
    for (const eng::EntityRef& m : myStackList)
        if (m)
            if (auto* animator = m->getComponent<eng::Animator>()) animator->setTrigger(Anim::sneak);
}

eng::Routine StackingManager::DoLevelEndAction() { return CrowdFinale::FinishSequence(*this); }

void StackingManager::DelayStartCheckingProgress() { CrowdFinale::StartCheckingProgress(*this); }

void StackingManager::Describe(eng::TypeBuilder<StackingManager>& b) {
    b.field("myStackList", &StackingManager::myStackList)
        .field("stackmanPrefab", &StackingManager::stackmanPrefab)
        .field("stackmanCount", &StackingManager::stackmanCount)
        .field("addedStack", &StackingManager::addedStack)
        .field("countText", &StackingManager::countText)
        .field("isEnded", &StackingManager::isEnded)
        .field("firstStackPos", &StackingManager::firstStackPos)
        .field("levelEndCamTarget", &StackingManager::levelEndCamTarget);
    // FirstCheck is registered through the same constant that Start hands to invoke, which keeps
    // the scheduled name and its target matched if the name changes.
    b.op("GiveOneStack", &StackingManager::GiveOneStack)
        .op("GiveStackLevelMans", &StackingManager::GiveStackLevelMans)
        .op("CreateListAgain", &StackingManager::CreateListAgain)
        .op("RemoveFirstStack", &StackingManager::RemoveFirstStack)
        .op("CheckList", &StackingManager::CheckList)
        .op("ResetRun", &StackingManager::ResetRun)
        .op("SneakRun", &StackingManager::SneakRun)
        .op("DelayStartCheckingProgress", &StackingManager::DelayStartCheckingProgress)
        .op(Op::FirstCheck.name, &StackingManager::FirstCheck);
}
ENG_REGISTER_COMPONENT(StackingManager);
