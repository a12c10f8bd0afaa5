/*
 * Runs the arena fight from its set-up to the payout. Start turns both sides' levels into loss
 * intervals, StartLevelEndFight fills stackmanList and enemyList, and FixedUpdate then pulls the
 * bodies together. StartKilling, invoked with a delay, raises shouldKill, which lets Update count
 * down one timer per side and remove members. The side found empty lowers shouldKill again: for
 * the player that means FailLevel at once, for the AI a delayed FinishLevelWait that pays by the
 * remaining stackmen. The lists hold handles, which can go dead between calls.
 */
#include "game/levelend/LevelEndFightManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/PlacementBehaviour.h"
#include "game/flow/AiRemoteOptions.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelOptions.h"
#include "game/flow/LevelTemplateChoice.h"
#include "game/flow/RemoteManager.h"
#include "game/flow/SaveManager.h"
#include "game/flow/SceneManagement.h"
#include "game/levelend/DiamondCollect.h"
#include "game/levelend/LevelEndAISystem.h"
#include "game/levelend/LevelEndEnemyBehaviour.h"
#include "game/levelend/PrefabManager.h"
#include "game/meta/LevelEndIncrementalButtonManager.h"
#include "game/meta/MoneyMath.h"
#include "game/movement/CameraFollow.h"

namespace {

// Entry `level` - 1 of a remote array, when the array reaches that far.
bool entryFor(const std::vector<int>& values, int level, int& out) {
    // Levels count from 1, so level 1 reads element 0. On false, out is left untouched and the
    // caller must use its own fallback.
    if (level < 1 || level > static_cast<int>(values.size())) return false;
    out = values[static_cast<size_t>(level - 1)];
    return true;
}

eng::Animator* animatorOf(eng::Entity& member) {
    if (auto* a = member.getComponent<eng::Animator>()) return a;
    return member.getComponentInChildren<eng::Animator>();
}

}  // namespace

void LevelEndFightManager::Awake() { instance.claim(*this); }

void LevelEndFightManager::OnDestroy() { instance.release(*this); }

int LevelEndFightManager::AiCountFor(int level, int stackLevel, const aiRemoteOptions& ai, const LevelOptions& levels) {
    int remote = 0;
    int64_t count = 0;
    if (entryFor(ai.AI_Count, level, remote)) {
        count = remote;
    } else {
        // Beyond the remote table: the count of the template this level plays (also for a level within
        // the unique levels that the table does not reach), grown by the crowd-size level.
        int templateNumber = LevelTemplateChoice::fromLists(level, levels);
        // A result below 1 is no usable template, so the default lists are asked instead. The
        // clamp below still bounds the index: template 0 would read entry 0 and template 20 entry
        // 16.
        if (templateNumber < 1) templateNumber = LevelTemplateChoice::fromLists(level, LevelTemplateChoice::defaultLists());
        const int last = static_cast<int>(default_AI_counts.size());
        const int index = std::clamp(templateNumber, 1, last) - 1;
        // Crowd-size level 3 leaves the template's count as it is. Template 4 at stackLevel 5
        // gives 16 + 5 - 3 = 18. The sum is done in 64 bits so that an extreme stackLevel cannot
        // overflow before the clamp.
        count = static_cast<int64_t>(default_AI_counts[static_cast<size_t>(index)]) + stackLevel - 3;
    }
    const int64_t bounded = std::clamp<int64_t>(count, 0, kMaxAiCount);
    if (bounded != count)
        eng::log("AI crowd of " + std::to_string(count) + " for level " + std::to_string(level) + " is out of 0.." +
                 std::to_string(kMaxAiCount) + "; using " + std::to_string(bounded));
    return static_cast<int>(bounded);
}

LevelEndFightManager::Strength LevelEndFightManager::StrengthFor(int level, int attackLevel, int defenceLevel,
                                                                 int stackLevel, const aiRemoteOptions& ai,
                                                                 const LevelOptions& levels) {
    Strength s{};
    s.playerAtk = static_cast<float>(attackLevel);
    s.playerDef = static_cast<float>(defenceLevel);
    int value = 0;
    // Without a remote entry the AI matches the player's attack but defends one level lower,
    // except that defence level 1 stays 1: player defence 4 gives the AI 3.
    s.enemyAtk = entryFor(ai.AI_Atk_lvl, level, value) ? static_cast<float>(value) : s.playerAtk;
    if (entryFor(ai.AI_Def_lvl, level, value)) s.enemyDef = static_cast<float>(value);
    else s.enemyDef = defenceLevel == 1 ? 1.0f : static_cast<float>(defenceLevel) - 1.0f;
    s.aiCount = AiCountFor(level, stackLevel, ai, levels);
    return s;
}

LevelEndFightManager::Strength LevelEndFightManager::CurrentStrength() {
    const SaveManager* save = SaveManager::instance.get();
    const RemoteManager* remote = RemoteManager::instance.get();
    const aiRemoteOptions noTable{};
    const aiRemoteOptions& ai = remote ? remote->AI_options : noTable;
    const LevelOptions& levels = remote ? remote->levelOptions : LevelTemplateChoice::defaultLists();
    return StrengthFor(SceneManagement::loadLastIndex(), save ? save->attackLevel : 1, save ? save->defenceLevel : 1,
                       save ? save->StackLevel : 0, ai, levels);
}

// Defence 4 against attack 2 gives 4 / 2 x 0.35 = 0.7 s between losses; defence 0 against attack 5
// is taken as 1 / 5 and gives 0.07 s.
float LevelEndFightManager::KillInterval(float defence, float attack) {
    // A level below 1 (a corrupt save, an absurd remote value) counts as 1: an attack of 0 would make
    // the fight endless, a defence of 0 would kill a member every frame.
    return std::max(defence, 1.0f) / std::max(attack, 1.0f) * kKillSeconds;
}

void LevelEndFightManager::Start() {
    const Strength s = CurrentStrength();
    playerAtk = s.playerAtk;
    playerDef = s.playerDef;
    enemyAtk = s.enemyAtk;
    enemyDef = s.enemyDef;
    if (LevelEndAISystem* ai = LevelEndAISystem::instance.get()) ai->SetCrowdSize(s.aiCount);
    shouldKill = false;
    // Each timer is named for the side that loses a member when it runs out, so the enemy's uses
    // enemy defence and player attack. Starting at a full interval delays the first loss.
    timerEnemyRemaining = KillInterval(enemyDef, playerAtk);
    timerPlayerRemaining = KillInterval(playerDef, enemyAtk);
    if (PrefabManager* prefabs = PrefabManager::instance.get()) dollarPrefab = prefabs->dollarPrefab;
}

void LevelEndFightManager::joinFight(eng::Entity& member, bool aiMember) {
    auto* body = member.getComponent<eng::Rigidbody>();
    if (!body) body = member.addComponent<eng::Rigidbody>();
    body->drag = kBodyDrag;
    // pull steers by velocity, so the body has to be dynamic; frozen rotation keeps members from
    // tipping over as they collide.
    body->isKinematic = false;
    body->constraints = eng::RigidbodyConstraints::FreezeRotation;
    if (auto* capsule = member.getComponent<eng::CapsuleCollider>()) capsule->setEnabled(true);
    if (aiMember)
        if (auto* enemy = member.getComponent<LevelEndEnemyBehaviour>()) enemy->EquipmentActive();
    startRoutine(SetAnimToAttack(&member));
}

void LevelEndFightManager::StartLevelEndFight() {
    // A second call would enlist the members twice and schedule StartKilling again.
    if (isFightFormation) return;
    if (LevelEndIncrementalButtonManager::instance) LevelEndIncrementalButtonManager::instance->ActiveStats();
    for (eng::Entity* member : world().findAllWithTag(Tag::StackMan)) {
        if (member->pendingDestroy()) continue;
        stackmanList.push_back(member);
        joinFight(*member, false);
    }
    for (eng::Entity* member : world().findAllWithTag(Tag::LevelEndEnemy)) {
        if (member->pendingDestroy()) continue;
        enemyList.push_back(member);
        joinFight(*member, true);
    }
    isFightFormation = true;
    invoke(Op::StartKilling.name, Op::StartKilling.delay);
    if (CameraFollow* rig = CameraFollow::instance.get()) {
        rig->setEnabled(true);
        rig->target = &entity();
    }
    eng::trace("fight", {{"op", "start"},
                         {"stackmen", static_cast<int>(stackmanList.size())},
                         {"enemies", static_cast<int>(enemyList.size())},
                         {"playerInterval", KillInterval(playerDef, enemyAtk)},
                         {"enemyInterval", KillInterval(enemyDef, playerAtk)}});
}

eng::Routine LevelEndFightManager::SetAnimToAttack(eng::EntityRef member) {
    // The random wait spreads the attack triggers over 0.1 to 1 s, and the handle is resolved
    // after it because the member may be destroyed meanwhile.
    co_await eng::WaitSeconds{world().random().range(kAttackMinSeconds, kAttackMaxSeconds)};
    if (eng::Entity* m = member.get())
        if (eng::Animator* animator = animatorOf(*m)) animator->setTrigger(Anim::attack);
}

// Kept from the first look-up: searching a member's components every fixed step for its body
// cost more than pulling it.
eng::Rigidbody* LevelEndFightManager::bodyOf(eng::Entity& member) {
    const uint32_t slot = eng::idOf(&member).index;
    if (slot < bodyBySlot_.size()) {
        eng::Rigidbody* kept = bodyBySlot_[slot].get();
        // A slot can come to hold another entity, so a kept body counts only if it still belongs
        // to this member; otherwise the look-up below replaces it.
        if (kept && &kept->entity() == &member) return kept;
    }
    eng::Rigidbody* body = member.getComponent<eng::Rigidbody>();
    if (body) {
        if (slot >= bodyBySlot_.size()) bodyBySlot_.resize(slot + 1);
        bodyBySlot_[slot] = body;
    }
    return body;
}

// The velocity is the offset to the target times 5, so a member 0.4 away moves at 2 units per
// second and slows as it gets closer. Each call overwrites the previous velocity, vertical part
// included.
void LevelEndFightManager::pull(std::vector<eng::EntityRef>& list, const eng::Entity& target) {
    const glm::vec3 point = target.transform().position();
    for (const eng::EntityRef& ref : list) {
        eng::Entity* member = ref.get();
        if (!member) continue;
        if (eng::Rigidbody* body = bodyOf(*member))
            body->setVelocity((point - member->transform().position()) * kPull);
    }
}

void LevelEndFightManager::FixedUpdate() {
    if (!isFightFormation) return;
    eng::Entity* enemyPoint = enemyTarget.get();
    eng::Entity* playerPoint = stackmanTarget.get();
    if (enemyPoint) pull(enemyList, *enemyPoint);
    if (playerPoint) pull(stackmanList, *playerPoint);
    if (!enemyPoint || !playerPoint) return;
    eng::Transform& p = playerPoint->transform();
    eng::Transform& e = enemyPoint->transform();
    // The two points close in only while the enemy's has the higher z. The signs below need both
    // to face lower z; each step then narrows the gap by 2/35, about 0.057.
    if (e.position().z > p.position().z) {
        p.setPosition(p.position() - p.forward() * kTargetStep);
        e.setPosition(e.position() + e.forward() * kTargetStep);
    }
}

void LevelEndFightManager::StartKilling() {
    shouldKill = true;
    for (float shift : {-kEffectShiftX, kEffectShiftX})
        world().instantiate(fightEffects, transform().position() + glm::vec3(shift, 0.0f, 0.0f), transform().rotation());
}

void LevelEndFightManager::Update() {
    if (!shouldKill) return;
    const float dt = world().time().deltaTime;
    // The loss comes on the frame after the timer reaches zero or less, and the overshoot is not
    // carried over. At 0.1 s a frame, 0.35 s falls to -0.05 in four frames and the fifth takes the
    // member.
    if (timerPlayerRemaining > 0.0f) {
        timerPlayerRemaining -= dt;
    } else {
        timerPlayerRemaining = KillInterval(playerDef, enemyAtk);
        KillOneManFromPlayer();
    }
    // KillOneManFromPlayer may just have ended the fight, so the enemy timer stops with it. The
    // player's side goes first: with both sides empty and both timers due, the player loses.
    if (!shouldKill) return;
    if (timerEnemyRemaining > 0.0f) {
        timerEnemyRemaining -= dt;
    } else {
        timerEnemyRemaining = KillInterval(enemyDef, playerAtk);
        KillOneManFromEnemy();
    }
}

void LevelEndFightManager::triggerAll(eng::World& world, const char* tag, const char* trigger) {
    for (eng::Entity* e : world.findAllWithTag(tag))
        if (eng::Animator* animator = animatorOf(*e)) animator->setTrigger(trigger);
}

void LevelEndFightManager::KillOneManFromPlayer() {
    // Registered as an op, this can be called by name outside Update, so it checks shouldKill
    // itself.
    if (!shouldKill) return;
    // Dropping dead handles first guarantees that front() resolves, which is why member is used
    // without a null test.
    std::erase_if(stackmanList, [](const eng::EntityRef& m) { return !m || m->pendingDestroy(); });
    // The last member's death does not end the fight; the next call, normally one interval later,
    // finds the list empty and declares the defeat.
    if (!stackmanList.empty()) {
        eng::Entity* member = stackmanList.front().get();
        if (auto* placement = member->getComponent<PlacementBehaviour>()) placement->BloodSplash();
        eng::haptic(eng::HapticKind::MediumImpact);
        stackmanList.erase(stackmanList.begin());
        world().destroy(member);
        return;
    }
    shouldKill = false;
    eng::trace("fight", {{"op", "lost"}, {"enemies", static_cast<int>(enemyList.size())}});
    if (LevelEndIncrementalButtonManager* screen = LevelEndIncrementalButtonManager::instance.get()) {
        screen->ActiveButtons();
        if (eng::Entity* next = screen->MyNextButton.get()) next->setActive(false);
    }
    if (GameManager::instance) GameManager::instance->FailLevel();
    triggerAll(world(), Tag::LevelEndEnemy, Anim::victory);
}

void LevelEndFightManager::KillOneManFromEnemy() {
    if (!shouldKill) return;
    std::erase_if(enemyList, [](const eng::EntityRef& m) { return !m || m->pendingDestroy(); });
    if (!enemyList.empty()) {
        eng::haptic(eng::HapticKind::MediumImpact);
        eng::Entity* member = enemyList.front().get();
        enemyList.erase(enemyList.begin());
        world().destroy(member);
        return;
    }
    shouldKill = false;
    // StartKilling can raise shouldKill again, so once keeps a repeated win from scheduling a
    // second payout.
    if (!once) {
        once = true;
        eng::log("PARA VERILDIIIIIIIIIIIIIIIIIII");
        eng::trace("fight", {{"op", "won"}, {"stackmen", static_cast<int>(stackmanList.size())}});
        invoke(Op::FinishLevelWait.name, Op::FinishLevelWait.delay);
        startRoutine(MoneyVisualEffect());
    }
    triggerAll(world(), Tag::StackMan, Anim::victory);
}

eng::Routine LevelEndFightManager::MoneyVisualEffect() {
    eng::Ref<LevelEndFightManager> self(this);
    co_await eng::WaitSeconds{kDollarsAfter};
    // self is tested before each pass reads the list, as the manager may be destroyed during a
    // wait. The first dollar comes after 1 s and the rest 0.1 s apart, so the twelfth appears at
    // about 2.1 s.
    for (size_t i = 0; self && i < stackmanList.size(); ++i) {
        eng::haptic(eng::HapticKind::MediumImpact);
        if (eng::Entity* member = stackmanList[i].get())
            world().instantiate(dollarPrefab, member->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f),
                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        co_await eng::WaitSeconds{kBetweenDollars};
    }
}

void LevelEndFightManager::FinishLevelWait() {
    if (LevelEndIncrementalButtonManager* screen = LevelEndIncrementalButtonManager::instance.get()) {
        screen->ActiveButtons();
        screen->DeActiveStats();
    }
    if (CameraFollow* rig = CameraFollow::instance.get()) {
        rig->smoothSpeed = kEndSmoothSpeed;
        rig->offset.y = kEndOffsetY;
    }
    const int earningLevel = SaveManager::instance ? SaveManager::instance->earningLevel : 1;
    const int survivors = static_cast<int>(stackmanList.size());
    // Twelve survivors at earning level 3 bring 12 x 3 + 50 = 86; without a SaveManager the
    // earning level is 1.
    const int money = MoneyMath::add(MoneyMath::times(survivors, earningLevel), kBaseMoney);
    if (DiamondCollect::instance) DiamondCollect::instance->LevelEndDiamond(money);
    else eng::log("no money counter in the scene: the fight's money is not paid");
    if (GameManager::instance) GameManager::instance->CompleteLevel();
}

void LevelEndFightManager::Describe(eng::TypeBuilder<LevelEndFightManager>& b) {
    // Start overwrites the four levels described here, so values set through these fields do not
    // outlast it.
    b.field("stackmanTarget", &LevelEndFightManager::stackmanTarget)
        .field("enemyTarget", &LevelEndFightManager::enemyTarget)
        .field("fightEffects", &LevelEndFightManager::fightEffects)
        .field("playerAtk", &LevelEndFightManager::playerAtk)
        .field("playerDef", &LevelEndFightManager::playerDef)
        .field("enemyAtk", &LevelEndFightManager::enemyAtk)
        .field("enemyDef", &LevelEndFightManager::enemyDef);
    b.op("StartLevelEndFight", &LevelEndFightManager::StartLevelEndFight)
        .op(Op::StartKilling.name, &LevelEndFightManager::StartKilling)
        .op("KillOneManFromPlayer", &LevelEndFightManager::KillOneManFromPlayer)
        .op("KillOneManFromEnemy", &LevelEndFightManager::KillOneManFromEnemy)
        .op(Op::FinishLevelWait.name, &LevelEndFightManager::FinishLevelWait);
}
ENG_REGISTER_COMPONENT(LevelEndFightManager);
