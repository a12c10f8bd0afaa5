/*
 * Runs a clash between the crowd and a group of spawned enemies, steered by the flags isHordeZone
 * and once. Start fills hordeEnemiesList, and FixedUpdate pulls those enemies to their point from
 * then on. OnMemberEnters leads to EnterHordeZone, which gives the members bodies and sets
 * isHordeZone; FixedUpdate then pulls the crowd too, brings the two points together and, when they
 * meet, starts the sway. Update watches the list and, once it is empty, calls EndHordeMechanic,
 * which hands the crowd back and disables the component.
 */
#include "engine/core/TypeRegistry.h"
#include "game/clash/HordeMechanic.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/common/Vocabulary.h"
#include "game/crowd/StackingManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/PlayerMovement.h"
#include "game/movement/SnakeMovement.h"

namespace {

// The camera rig: the CameraFollow up the main camera's parent chain.
CameraFollow* cameraRig(eng::World& world) {
    // The registered CameraFollow is the fallback, used when there is no main camera or no rig
    // among its parents. The result can still be null, so callers check it.
    if (eng::Camera* camera = eng::Camera::main(world))
        if (auto* rig = camera->entity().getComponentInParent<CameraFollow>()) return rig;
    return CameraFollow::instance.get();
}

// The trailing component is looked up on the StackingManager's own entity; null when either is
// absent.
SnakeMovement* followChain() {
    return StackingManager::instance ? StackingManager::instance->getComponent<SnakeMovement>() : nullptr;
}

int crowdSize() {
    return StackingManager::instance ? static_cast<int>(StackingManager::instance->myStackList.size()) : 0;
}

}  // namespace

void HordeMechanic::Start() { spawnEnemies(); }

// Enemies become children of the gathering point's parent, not of the point itself, so moving the
// point later does not carry them along: they follow only through the pull.
void HordeMechanic::spawnEnemies() {
    if (hordeEnemy.empty() || !hordeEnemyTarget) {
        if (enemyNumber > 0) eng::log("horde zone '" + name() + "' has no enemy or gathering point: it stays empty");
        return;
    }
    int count = enemyNumber;
    if (count > kMaxEnemies) {
        eng::log("horde zone '" + name() + "': " + std::to_string(count) + " enemies cut down to " +
                 std::to_string(kMaxEnemies));
        count = kMaxEnemies;
    }
    eng::Transform* holder = hordeEnemyTarget->transform().parent();
    const glm::vec3 centre = hordeEnemyTarget->transform().position();
    eng::Random& random = world().random();
    for (int i = 0; i < count; ++i) {  // nothing for a count of zero or less
        // Each enemy lands up to one unit from the centre on x and z, at the centre's height, so
        // the group fills a square two units wide.
        const float x = random.range(-1.0f, 1.0f);
        const float z = random.range(-1.0f, 1.0f);
        eng::Entity* enemy = world().instantiate(hordeEnemy, holder);
        // A failed spawn ends the loop, and the zone goes on with the enemies it already has.
        if (!enemy) return;
        enemy->transform().setPosition(centre + glm::vec3(x, 0.0f, z));
        hordeEnemiesList.push_back(enemy);
    }
}

// Stricter than the clean-up in Update: enemies already marked for destruction go too, so a crowd
// arriving just as the last one dies does not start a clash with nobody.
void HordeMechanic::pruneEnemies() {
    hordeEnemiesList.erase(std::remove_if(hordeEnemiesList.begin(), hordeEnemiesList.end(),
                                          [](const eng::EntityRef& e) { return !e || e->pendingDestroy(); }),
                           hordeEnemiesList.end());
}

void HordeMechanic::Update() {
    hordeEnemiesList.erase(std::remove_if(hordeEnemiesList.begin(), hordeEnemiesList.end(),
                                          [](const eng::EntityRef& e) { return !e; }),
                           hordeEnemiesList.end());
    // A zone that spawned nothing also ends here, on its first update. EndHordeMechanic disables
    // the component, so the call is not repeated each frame, and the line below still writes the
    // final 0.
    if (hordeEnemiesList.empty()) EndHordeMechanic();
    if (eng::WorldText* text = CountNumberText.get()) text->text = std::to_string(hordeEnemiesList.size());
}

// Both early exits must come before anything is changed: isHordeZone then stays false and
// steering, trailing and camera are left as they were, which is what EndHordeMechanic relies on
// when it skips the hand-back.
void HordeMechanic::EnterHordeZone() {
    pruneEnemies();
    if (hordeEnemiesList.empty() || !hordeTarget) {
        // Nobody to fight (or nowhere to gather): the crowd runs straight on.
        eng::log("horde zone '" + name() + "' has no enemies left: the crowd runs on");
        return;
    }
    if (SnakeMovement* chain = followChain()) chain->setEnabled(false);
    eng::Transform* holder = hordeTarget->transform().parent();
    // A copy of the crowd's list, so the loop and the choice of the fifth below work on the same
    // members in the same order whatever happens to the original.
    std::vector<eng::EntityRef> members = StackingManager::instance ? StackingManager::instance->myStackList
                                                                      : std::vector<eng::EntityRef>{};
    for (const eng::EntityRef& ref : members) {
        eng::Entity* member = ref.get();
        if (!member) continue;
        auto* body = member->getComponent<eng::Rigidbody>();
        // A body the member already has is reused and only its drag and constraints are set, so no
        // member ends up with two.
        if (!body) body = member->addComponent<eng::Rigidbody>();
        body->drag = kBodyDrag;
        body->constraints = eng::RigidbodyConstraints::FreezeRotation;
        if (auto* capsule = member->getComponent<eng::CapsuleCollider>()) capsule->setEnabled(true);
        member->transform().setParent(holder, true);
        member->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    isHordeZone = true;
    // Without a parent over the gathering point there is no holder, and the camera follows the
    // point itself.
    if (CameraFollow* rig = cameraRig(world())) rig->target = holder ? &holder->entity() : hordeTarget.get();
    if (PlayerMovement::instance) PlayerMovement::instance->setEnabled(false);
    // The crowd's gathering point starts a fifth of the way down the crowd.
    if (!members.empty()) {
        // Integer division picks the member: with 50 members it is index 10, with fewer than five
        // it is index 0. Only z is taken from it, so the point keeps its own x and height.
        const eng::Entity* fifth = members[members.size() / 5].get();
        if (fifth) {
            glm::vec3 p = hordeTarget->transform().position();
            p.z = fifth->transform().position().z;
            hordeTarget->transform().setPosition(p);
        }
    }
    for (const eng::EntityRef& enemy : hordeEnemiesList) {
        if (!enemy) continue;
        eng::Animator* animator = enemy->getComponent<eng::Animator>();
        if (!animator) animator = enemy->getComponentInChildren<eng::Animator>();
        if (animator) animator->setTrigger(Anim::run);
    }
    eng::trace("horde", {{"op", "enter"}, {"zone", name()}, {"enemies", static_cast<int>(hordeEnemiesList.size())},
                         {"crowd", crowdSize()}});
}

// The body of `entity`, from `kept` while that body still lives on it: the pull asks for the body
// of every enemy and member each physics step.
eng::Rigidbody* HordeMechanic::bodyOf(eng::Entity& entity, eng::Ref<eng::Rigidbody>& kept) {
    eng::Rigidbody* body = kept.get();
    // Places shift when an entry leaves the list: if entry 3 goes, the old entry 4 moves to place
    // 3, where the body of the removed one is still kept. Comparing the owner catches this and
    // forces a fresh lookup.
    if (body && &body->entity() == &entity) return body;
    body = entity.getComponent<eng::Rigidbody>();
    kept = body;
    return body;
}

// Pulls every entity of `list` toward `point`; `kept` holds their bodies, by place in the list.
void HordeMechanic::pull(const std::vector<eng::EntityRef>& list, const glm::vec3& point,
                         std::vector<eng::Ref<eng::Rigidbody>>& kept) {
    // Keeps one slot for each list entry; the pull indexes both by the same i.
    kept.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        eng::Entity* e = list[i].get();
        if (!e) continue;
        // The velocity is overwritten each step, height included, and shrinks with the distance:
        // 0.5 units away gives a speed of 5, and at the point it is 0. This replaces whatever
        // speed the body had from the step before.
        if (eng::Rigidbody* body = bodyOf(*e, kept[i])) body->setVelocity((point - e->transform().position()) * kPull);
    }
}

// The enemies are pulled even before the crowd arrives, which holds them around their point. The
// crowd's pull and the movement of the points wait for isHordeZone.
void HordeMechanic::FixedUpdate() {
    const glm::vec3 enemyPoint = hordeEnemyTarget ? hordeEnemyTarget->transform().position() : glm::vec3(0.0f);
    if (hordeEnemyTarget) pull(hordeEnemiesList, enemyPoint, enemyBodies_);
    if (!isHordeZone || !hordeTarget || !hordeEnemyTarget) return;
    const glm::vec3 crowdPoint = hordeTarget->transform().position();
    if (StackingManager::instance) pull(StackingManager::instance->myStackList, crowdPoint, memberBodies_);
    eng::Transform& crowdT = hordeTarget->transform();
    eng::Transform& enemyT = hordeEnemyTarget->transform();
    // The points close in as long as the enemies' one is ahead on z. With both facing along +z the
    // gap shrinks by 1/25 + 1/35, about 0.069 a step, so a gap of 1 unit is closed after 15 steps.
    if (enemyPoint.z > crowdPoint.z) {
        crowdT.setPosition(crowdPoint + crowdT.forward() * kCrowdStep);
        enemyT.setPosition(enemyPoint - enemyT.forward() * kEnemyStep);
        return;
    }
    // The pulls above go on after the points have met, so both crowds follow the swaying points;
    // once keeps the endless tweens from being started again each step.
    if (!once) startSway();
}

void HordeMechanic::startSway() {
    once = true;
    eng::Transform& crowdT = hordeTarget->transform();
    eng::Transform& enemyT = hordeEnemyTarget->transform();
    glm::vec3 c = crowdT.localPosition(), e = enemyT.localPosition();
    // The points are first put on opposite sides, since each tween runs from where its point
    // stands: the crowd's goes from -0.1 to 0.1 while the enemies' goes from 0.1 to -0.1, in half
    // a second. The values are local to each point's parent.
    crowdT.setLocalPosition(glm::vec3(-kSwayX, c.y, c.z));
    enemyT.setLocalPosition(glm::vec3(kSwayX, e.y, e.z));
    // The two points keep swapping sides, so the crowds mix.
    eng::tween::localMoveX(hordeTarget, -kSwayX + 2.0f * kSwayX, kSwaySeconds).loops(-1, eng::LoopType::Yoyo);
    eng::tween::localMoveX(hordeEnemyTarget, kSwayX - 2.0f * kSwayX, kSwaySeconds).loops(-1, eng::LoopType::Yoyo);
}

void HordeMechanic::EndHordeMechanic() {
    // Makes the ending happen once, also when the operation is called from outside after Update
    // has already run it.
    if (!enabled()) return;
    setEnabled(false);  // its per-frame and per-step work stops
    hidePanel();
    if (!isHordeZone) return;  // enemies gone before the crowd came: the crowd was never stopped
    if (CameraFollow* rig = cameraRig(world())) rig->setEnabled(true);
    if (PlayerMovement::instance) PlayerMovement::instance->setEnabled(true);
    if (SnakeMovement* chain = followChain()) chain->setEnabled(true);
    if (StackingManager::instance) {
        for (const eng::EntityRef& ref : StackingManager::instance->myStackList) {
            eng::Entity* member = ref.get();
            if (!member) continue;
            // The clash body must go before the member trails again, or physics would keep moving
            // it. Any body found is removed, including one the member had before the clash.
            if (auto* body = member->getComponent<eng::Rigidbody>()) {
                body->setEnabled(false);
                eng::destroy(body);
            }
            if (auto* capsule = member->getComponent<eng::CapsuleCollider>()) capsule->setEnabled(false);
            member->transform().setParent(nullptr, true);
            // Set after the parent is cleared: with no parent the local scale is the member's full
            // scale, whereas under the holder it would be multiplied by the holder's.
            member->transform().setLocalScale(glm::vec3(kMemberScale));
            if (auto* animator = member->getComponent<eng::Animator>()) animator->setTrigger(Anim::resetRun);
        }
    }
    eng::trace("horde", {{"op", "end"}, {"zone", name()}, {"crowd", crowdSize()}});
}

void HordeMechanic::hidePanel() {
    // Local copies of the references are captured instead of this, so the callback does not depend
    // on the zone still existing when the panel has shrunk. It checks both again, as either may
    // have gone meanwhile.
    eng::EntityRef panel = CountBackGround;
    eng::Ref<eng::WorldText> text = CountNumberText;
    if (!panel) {
        if (text) text->setEnabled(false);
        return;
    }
    eng::tween::scaleTo(panel, 0.0f, kPanelSeconds).onComplete([panel, text] {
        if (text) text->setEnabled(false);
        if (panel) eng::destroy(panel.get());
    });
}

void HordeMechanic::OnMemberEnters(PlacementBehaviour&, eng::Collider& zone) {
    // Switched off first, and even when the clash does not start, so the members behind the first
    // one do not enter the zone again.
    zone.setEnabled(false);
    if (auto* horde = zone.entity().getComponent<HordeMechanic>()) horde->EnterHordeZone();
}

// The two lists of kept bodies are not registered: they hold nothing that bodyOf cannot look up
// again.
void HordeMechanic::Describe(eng::TypeBuilder<HordeMechanic>& b) {
    b.field("hordeEnemy", &HordeMechanic::hordeEnemy)
        .field("enemyNumber", &HordeMechanic::enemyNumber)
        .field("hordeEnemyTarget", &HordeMechanic::hordeEnemyTarget)
        .field("hordeTarget", &HordeMechanic::hordeTarget)
        .field("hordeEnemiesList", &HordeMechanic::hordeEnemiesList)
        .field("isHordeZone", &HordeMechanic::isHordeZone)
        .field("once", &HordeMechanic::once)
        .field("CountNumberText", &HordeMechanic::CountNumberText)
        .field("CountBackGround", &HordeMechanic::CountBackGround);
    b.op("EnterHordeZone", &HordeMechanic::EnterHordeZone).op("EndHordeMechanic", &HordeMechanic::EndHordeMechanic);
}
ENG_REGISTER_COMPONENT(HordeMechanic);
