#include "game/crowd/PlacementBehaviour.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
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
#include "game/clash/HordeMechanic.h"
#include "game/colour/FailEventManager.h"
#include "game/colour/PaintGateBehaviour.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/ColorEquality.h"
#include "game/crowd/FakeStackmanBehaviour.h"
#include "game/crowd/LeaderClip.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/levelend/CrowdFinale.h"
#include "game/meta/RemindManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/PlayerMovement.h"
#include "game/track/KillManager.h"
#include "game/track/ObstacleStackGroup.h"
#include "game/track/StageGateBehaviour.h"

namespace {
constexpr float kKillMeDestroyDelay = 4.0f;
constexpr float kObstacleDestroyDelay = 0.05f;
constexpr float kEnemyShrinkSeconds = 0.2f;
constexpr float kPaintSeconds = 0.1f;
constexpr float kKnitSeconds = 0.4f;
}  // namespace

void PlacementBehaviour::Start() {
    playLeaderClip(getComponent<eng::Animator>());
    if (auto* mesh = getComponentInChildren<eng::SkinnedMeshRenderer>()) myMaterial = mesh->sharedMaterial();
    myAnimator = getComponent<eng::Animator>();
    if (StackingManager::instance) ++StackingManager::instance->stackmanCount;
    lastAreaIsRight = false;
}

void PlacementBehaviour::Update() {
    if (once || !GameManager::instance || !GameManager::instance->isPlaying) return;
    once = true;
    if (eng::Animator* own = ownAnimator()) own->setBool(Anim::Run, true);
    setBoolOnAll(Anim::Run, true);
}

// ---- Trigger reactions ----

void PlacementBehaviour::OnTriggerEnter(eng::Collider& other) {
    if (dying_) return;  // a dying member has left the crowd and reacts to nothing
    if (!firstTouch(other)) return;
    eng::Entity& entered = other.entity();
    const std::string& tag = entered.tag();
    if (tag == Tag::HordeZone) {
        other.setEnabled(false);
        if (auto* horde = entered.getComponent<HordeMechanic>()) horde->EnterHordeZone();
    } else if (tag == Tag::Enemy) {
        onEnemy(other);
    } else if (tag == Tag::ColorArea) {
        onColorArea(other);
    } else if (tag == Tag::FinishTrigger) {
        TriggerTheFinish();
        other.setEnabled(false);
    } else if (tag == Tag::obstacle) {
        dieOnObstacle();
    } else if (tag == Tag::PaintGate) {
        onPaintGate(other);
    } else if (tag == Tag::flyArea) {
        if (CameraFollow::instance) CameraFollow::instance->FlyMode();
        SetAnimToFly();
    } else if (tag == Tag::endFly) {
        if (CameraFollow::instance) CameraFollow::instance->ExitFlyMode();
        SetAnimResetFly();
    } else if (tag == Tag::ColorRing) {
        eng::haptic(eng::HapticKind::SoftImpact);
    } else if (tag == Tag::LevelEndColorArea) {
        enterLevelEndColorArea(other);
    } else if (tag == Tag::ColorStageGate) {
        refreshColor();
        if (auto* gate = entered.getComponent<StageGateBehaviour>()) gate->DoPanelAction();
        eng::haptic(eng::HapticKind::LightImpact);
    } else if (tag == Tag::EventArea) {
        other.setEnabled(false);
        if (FailEventManager::instance) FailEventManager::instance->currentColorArea = &entered;
    } else if (tag == Tag::StackGroupObstacle) {
        onStackGroup(other);
    }
}

void PlacementBehaviour::OnTriggerExit(eng::Collider& other) {
    if (dying_ || !lastTouchEnds(other) || !other.entity().compareTag(Tag::ColorArea)) return;
    entity().setTag(Tag::StackMan);
    refreshColor();
    glm::vec4 areaColor;
    if (!meshColorOf(other.entity(), areaColor)) return;
    if (!colorsEqual(areaColor, myColor)) removeFromKillList();  // it got through
    else lastAreaIsRight = true;
}

bool PlacementBehaviour::firstTouch(eng::Collider& other) {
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

bool PlacementBehaviour::lastTouchEnds(eng::Collider& other) {
    for (auto it = touching_.begin(); it != touching_.end(); ++it) {
        if (it->collider.get() != &other) continue;
        if (--it->volumes > 0) return false;
        touching_.erase(it);
        return true;
    }
    return true;  // an entry it never counted: take the exit as it comes
}

void PlacementBehaviour::onEnemy(eng::Collider& other) {
    refreshColor();
    glm::vec4 enemyColor;
    if (!skinnedColorOf(other.entity(), enemyColor)) return;
    if (colorsEqual(enemyColor, myColor)) {
        // The enemy joins the crowd as one new member.
        // The boost and the wave change their managers' state, so they run as the managers' own
        // routines: this member may die before they end.
        if (PlayerMovement* movement = PlayerMovement::instance.get()) movement->startRoutine(movement->BoostMe());
        if (StackingManager* roster = StackingManager::instance.get()) roster->startRoutine(roster->MakeAllStackScale());
        if (RemindManager::instance) RemindManager::instance->PlusAnim();
        other.setEnabled(false);
        eng::haptic(eng::HapticKind::HeavyImpact);
        eng::EntityRef enemy(&other.entity());
        eng::tween::scaleTo(enemy, 0.0f, kEnemyShrinkSeconds).onComplete([enemy] {
            if (enemy) eng::destroy(enemy.get());
        });
        return;
    }
    // Different colours: the member and the enemy are both gone at once.
    dying_ = true;
    if (auto* box = getComponent<eng::BoxCollider>()) box->setEnabled(false);
    eng::haptic(eng::HapticKind::Warning);
    if (StackingManager::instance) {
        // The blood shows at the crowd's first member.
        if (eng::Entity* first = StackingManager::instance->leader())
            if (auto* firstPlacement = first->getComponent<PlacementBehaviour>()) firstPlacement->BloodSplash();
        StackingManager::instance->RemoveKilled(&entity());
    }
    eng::destroy(&entity());
    eng::destroy(&other.entity());
}

void PlacementBehaviour::onColorArea(eng::Collider& other) {
    refreshColor();
    glm::vec4 areaColor;
    if (!meshColorOf(other.entity(), areaColor) || !KillManager::instance) return;
    auto& killList = KillManager::instance->killList;
    if (colorsEqual(areaColor, myColor)) {
        killList.clear();
        return;
    }
    killList.push_back(this);
    // Keep the first occurrence of each member, in order (one pass: a crowd crossing the area
    // queues every member in turn).
    std::unordered_set<uint64_t> seen;
    seen.reserve(killList.size());
    size_t kept = 0;
    for (size_t i = 0; i < killList.size(); ++i) {
        const eng::ObjectId id = killList[i].id();
        if (seen.insert((static_cast<uint64_t>(id.generation) << 32) | id.index).second) killList[kept++] = killList[i];
    }
    killList.resize(kept);
    lastAreaIsRight = false;
}

void PlacementBehaviour::onPaintGate(eng::Collider& other) {
    auto* gate = other.entity().getComponent<PaintGateBehaviour>();
    if (gate && myMaterial) {
        // The material is the crowd's shared one: the whole crowd takes the colour.
        eng::MaterialPtr material = myMaterial;
        eng::tween::to([material] { return material->color(); },
                       [material](const glm::vec4& c) { material->setColor(c); }, gate->myColor, kPaintSeconds);
    }
    eng::haptic(eng::HapticKind::RigidImpact);
    PunchScale();
}

void PlacementBehaviour::onStackGroup(eng::Collider& other) {
    refreshColor();
    glm::vec4 groupColor;
    if (!meshColorOf(other.entity(), groupColor)) return;
    if (!colorsEqual(groupColor, myColor)) {
        dieOnObstacle();
        return;
    }
    auto* group = other.entity().getComponent<ObstacleStackGroup>();
    const int n = group ? group->giveStackNumber : 0;
    eng::haptic(eng::HapticKind::HeavyImpact);
    if (RemindManager::instance) RemindManager::instance->PositiveAction(n);
    if (StackingManager::instance) StackingManager::instance->CreateStacks(n);
}

void PlacementBehaviour::dieOnObstacle() {
    if (dying_) return;
    dying_ = true;
    BloodSplash();
    if (FailEventManager::instance) FailEventManager::instance->currentColorArea.reset();
    eng::haptic(eng::HapticKind::LightImpact);
    if (StackingManager::instance) StackingManager::instance->RemoveKilled(&entity());
    eng::destroy(&entity(), kObstacleDestroyDelay);
}

void PlacementBehaviour::enterLevelEndColorArea(eng::Collider& other) { CrowdFinale::OnMemberEntersColorArea(*this, other); }

void PlacementBehaviour::removeFromKillList() {
    if (!KillManager::instance) return;
    auto& killList = KillManager::instance->killList;
    auto it = std::find(killList.begin(), killList.end(), eng::Ref<PlacementBehaviour>(this));
    if (it != killList.end()) killList.erase(it);
}

// ---- Deaths and effects ----

void PlacementBehaviour::KillMe() {
    if (dying_) return;
    dying_ = true;
    BloodSplash();
    entity().setTag(Tag::Untagged);
    eng::haptic(eng::HapticKind::SoftImpact);
    if (StackingManager::instance) StackingManager::instance->RemoveKilled(&entity());
    SetAnimToDie();
    eng::destroy(&entity(), kKillMeDestroyDelay);
}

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
    if (effect && myMaterial) effect->setStartColor(myMaterial->color());
}

void PlacementBehaviour::PunchScale() {
    eng::EntityRef self(&entity());
    eng::tween::scaleTo(self, kPunchScale, kPunchStepSeconds).onComplete([self] {
        if (self) eng::tween::scaleTo(self, kRestScale, kPunchStepSeconds);
    });
    const bool leads = StackingManager::instance && !StackingManager::instance->myStackList.empty() &&
                       StackingManager::instance->myStackList.front().get() == &entity();
    if (leads) return;
    for (FakeStackmanBehaviour* figure : entity().getComponentsInChildren<FakeStackmanBehaviour>()) {
        if (&figure->entity() == &entity()) continue;  // descendants only
        eng::EntityRef f(&figure->entity());
        eng::tween::scaleTo(f, kFigurePunchScale, kPunchStepSeconds).onComplete([f] {
            if (f) eng::tween::scaleTo(f, kRestScale, kPunchStepSeconds);
        });
    }
}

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
    if (StackingManager* roster = StackingManager::instance.get()) roster->startRoutine(roster->DoLevelEndAction());
}

void PlacementBehaviour::PlaceMeToRandomPoint(eng::Transform& collidedArea) {
    CrowdFinale::PlaceToRandomPoint(*this, collidedArea);
}

void PlacementBehaviour::CheckLevelEndStatus() { CrowdFinale::CheckStatus(*this); }

void PlacementBehaviour::DoScaleZero() { CrowdFinale::ScaleToZero(*this); }

// ---- Animation ----

eng::Animator* PlacementBehaviour::ownAnimator() const {
    if (eng::Animator* a = myAnimator.get()) return a;
    return getComponent<eng::Animator>();  // before the first frame
}

void PlacementBehaviour::setBoolOnAll(const std::string& name, bool value) const {
    for (eng::Animator* a : entity().getComponentsInChildren<eng::Animator>()) a->setBool(name, value);
}

void PlacementBehaviour::setTriggerOnAll(const std::string& name) const {
    for (eng::Animator* a : entity().getComponentsInChildren<eng::Animator>()) a->setTrigger(name);
}

void PlacementBehaviour::resetTriggerOnAll(const std::string& name) const {
    for (eng::Animator* a : entity().getComponentsInChildren<eng::Animator>()) a->resetTrigger(name);
}

void PlacementBehaviour::SetAnimToRun() {
    if (eng::Animator* own = ownAnimator()) {
        own->setBool(Anim::Hide, false);
        own->setBool(Anim::go, false);
        own->setBool(Anim::Die, false);
        own->setBool(Anim::Run, true);
        own->setBool(Anim::waitIdle, false);
    }
    setBoolOnAll(Anim::Hide, false);
    setBoolOnAll(Anim::go, false);
    setBoolOnAll(Anim::Die, false);
    setBoolOnAll(Anim::Run, true);
}

void PlacementBehaviour::SetAnimToWaitingIdle() {
    if (eng::Animator* own = ownAnimator()) {
        own->setBool(Anim::waitIdle, true);
        own->setBool(Anim::Run, false);
    }
}

void PlacementBehaviour::SetAnimToIdle() {
    if (eng::Animator* own = ownAnimator()) {
        own->setBool(Anim::Hide, true);
        own->setBool(Anim::Run, false);
    }
    setBoolOnAll(Anim::Hide, true);
    setBoolOnAll(Anim::Run, false);
}

void PlacementBehaviour::SetAnimToHang() {
    if (eng::Animator* own = ownAnimator()) {
        own->setBool(Anim::Hang, true);
        own->setBool(Anim::Run, false);
        own->setBool(Anim::Hide, false);
    }
}

void PlacementBehaviour::SetAnimToDie() {
    if (eng::Animator* own = ownAnimator()) {
        own->setBool(Anim::Run, false);
        own->setBool(Anim::Hide, false);
        own->setBool(Anim::go, false);
        own->setBool(Anim::Die, true);
    }
    setBoolOnAll(Anim::Run, false);
    setBoolOnAll(Anim::Hide, false);
    setBoolOnAll(Anim::go, false);
    setBoolOnAll(Anim::Die, true);
}

void PlacementBehaviour::SetAnimToFly() {
    if (eng::Animator* own = ownAnimator()) {
        own->setTrigger(Anim::fly);
        own->resetTrigger(Anim::resetRun);
    }
    setTriggerOnAll(Anim::fly);
    resetTriggerOnAll(Anim::resetRun);
}

void PlacementBehaviour::SetAnimResetFly() {
    if (eng::Animator* own = ownAnimator()) own->setTrigger(Anim::resetRun);
    setTriggerOnAll(Anim::resetRun);
}

void PlacementBehaviour::SetAnimToSneak() {
    if (eng::Animator* own = ownAnimator()) {
        own->setTrigger(Anim::sneak);
        own->resetTrigger(Anim::resetRun);
    }
    setTriggerOnAll(Anim::sneak);
    resetTriggerOnAll(Anim::resetRun);
}

void PlacementBehaviour::SetAnimToResetRun() {
    if (eng::Animator* own = ownAnimator()) {
        own->setTrigger(Anim::resetRun);
        own->resetTrigger(Anim::sneak);
    }
    setTriggerOnAll(Anim::resetRun);
}

// ---- Colours ----

void PlacementBehaviour::refreshColor() {
    if (myMaterial) myColor = myMaterial->color();
}

bool PlacementBehaviour::meshColorOf(const eng::Entity& entity, glm::vec4& out) {
    auto* renderer = entity.getComponent<eng::Renderer>();
    eng::MaterialPtr material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material) return false;
    out = material->color();
    return true;
}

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
