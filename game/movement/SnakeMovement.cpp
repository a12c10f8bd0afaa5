/*
 * Places each crowd member behind the one before it, front to back, so that every step builds on
 * the predecessor's new position. LateUpdate refills members_ with the live members and then picks
 * a pass from the level state and isSnakeMovement. The passes rely on at least two entries and
 * only read the first, the leader. The raw pointers are used only within the LateUpdate that
 * collected them.
 */
#include "game/movement/SnakeMovement.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/common/LevelEvents.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/movement/FollowMath.h"

void SnakeMovement::Awake() {
    // Replaces any value the field was given before Awake.
    isSnakeMovement = true;
    instance.claim(*this);
    // The column built at the ladder keeps hanging along its blocks once the level is over.
    LevelEvents::of(world()).ladderEnded.subscribe(*this, [this] { columnBuilt_ = true; });
}

void SnakeMovement::OnDestroy() { instance.release(*this); }

float SnakeMovement::trailingFraction(float gap, float minDistance, float deltaTime) {
    // The negated comparison also catches NaN, which `gap <= 0` would let through.
    if (!(gap > 0.0f)) return 0.0f;  // standing on its predecessor (or a broken position)
    if (!(minDistance > 0.0f)) return kTrailingCap;
    // The fraction grows with the gap, so stragglers catch up faster: at minDistance 0.25 and 0.02
    // s, a gap of 0.5 gives 0.04, while a gap of 3 gives 0.24 and is capped to 0.21.
    return std::clamp(std::min(deltaTime * gap / minDistance, kTrailingCap), 0.0f, 1.0f);
}

void SnakeMovement::LateUpdate() {
    StackingManager* roster = StackingManager::instance.get();
    if (!roster) return;
    // Entries whose entity is already gone are skipped: the member behind one follows whoever now
    // stands before it.
    members_.clear();
    for (const eng::EntityRef& ref : roster->myStackList)
        if (eng::Entity* member = ref.get()) members_.push_back(member);
    // Besides having nobody to move, a shorter list would make the `size() - 2` index in
    // trailingPass wrap around.
    if (members_.size() < 2) return;

    GameManager* game = GameManager::instance.get();
    const bool playing = game && game->isPlaying;
    const float dt = world().time().deltaTime;
    if (playing && isSnakeMovement) {
        trailingPass(dt);
    } else if (playing) {
        fixedSpacingPass(dt);
    } else if (!columnBuilt_) {
        lineUpPass();
    }
}

void SnakeMovement::trailingPass(float deltaTime) {
    for (size_t i = 0; i + 1 < members_.size(); ++i) {
        eng::Transform& prev = members_[i]->transform();
        eng::Transform& cur = members_[i + 1]->transform();
        const glm::vec3 prevPos = prev.position();
        const glm::vec3 curPos = cur.position();
        dis = glm::distance(prevPos, curPos);
        const float t = trailingFraction(dis, minDistance, deltaTime);
        // A frame time of 0 also ends here, leaving position and rotation untouched.
        if (t <= 0.0f) continue;  // standing on its predecessor: nothing to close
        // Straight towards the predecessor: turning about the world origin would swing a crowd that
        // stands across it out to the track's edge.
        cur.setPosition(followmath::lerpPoints(curPos, prevPos, t));
        const glm::quat from = cur.rotation(), to = prev.rotation();
        // The absolute value is needed because a quaternion and its negative describe the same
        // rotation.
        if (std::fabs(glm::dot(from, to)) < kSameRotation) cur.setRotation(followmath::slerp(from, to, t));
    }
    // Only this pass refreshes these two references and `dis`; the other passes leave the previous
    // values standing.
    curBodyPart = members_.back();
    PrevBodyPart = members_[members_.size() - 2];
}

void SnakeMovement::fixedSpacingPass(float deltaTime) {
    // A 0.02 s frame closes 0.3 of the sideways gap. The clamp prevents overshoot in frames longer
    // than 1/15 s.
    const float side = std::clamp(deltaTime * kSpacingSideRate, 0.0f, 1.0f);
    for (size_t i = 1; i < members_.size(); ++i) {
        eng::Transform& prev = members_[i - 1]->transform();
        eng::Transform& cur = members_[i]->transform();
        const glm::vec3 prevPos = prev.position();
        const glm::vec3 curPos = cur.position();
        glm::vec3 p = curPos + (glm::vec3(prevPos.x, prevPos.y, curPos.z) - curPos) * side;
        // Only x and y are eased; z is set outright. With the leader at z 10, the next two members
        // stand at 9.65 and 9.3.
        p.z = prevPos.z - kSpacingGap;
        cur.setPosition(p);
        cur.setRotation(followmath::nlerp(cur.rotation(), prev.rotation(), kRotationBlend));
    }
}

void SnakeMovement::lineUpPass() {
    for (size_t i = 1; i < members_.size(); ++i) {
        eng::Transform& prev = members_[i - 1]->transform();
        eng::Transform& cur = members_[i]->transform();
        const glm::vec3 prevPos = prev.position();
        // Nothing is eased here except rotation: the file snaps straight within one frame, because
        // each predecessor has already been placed.
        cur.setPosition(glm::vec3(prevPos.x, prevPos.y, prevPos.z - kLineUpGap));
        cur.setRotation(followmath::nlerp(cur.rotation(), prev.rotation(), kRotationBlend));
    }
}

void SnakeMovement::Describe(eng::TypeBuilder<SnakeMovement>& b) {
    b.field("minDistance", &SnakeMovement::minDistance)
        .field("isSnakeMovement", &SnakeMovement::isSnakeMovement);
}
ENG_REGISTER_COMPONENT(SnakeMovement);
