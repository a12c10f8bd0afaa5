/*
 * Samples the crowd's movement into one JSON record per interval and writes it under "crowd".
 * Update adds up frame time and, when a record is due, reads the registered services; a key whose
 * source is absent is left out, while "playing" and "follow" are written every time. Apart from
 * its own timer it changes no game state.
 */
#include "game/movement/MovementTrace.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Text.h"
#include "game/crowd/StackingManager.h"
#include "game/flow/GameManager.h"
#include "game/movement/CameraFollow.h"
#include "game/movement/PlayerMovement.h"
#include "game/movement/SnakeMovement.h"

namespace {

// Millimetres are plenty for a trace, and keep it the same from run to run.
double rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

nlohmann::json vec(const glm::vec3& v) { return nlohmann::json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }

// Keep this in step with the pass choice in SnakeMovement::LateUpdate. "lineUp" says only that the
// level is not being played.
const char* followPass() {
    SnakeMovement* chain = SnakeMovement::instance.get();
    if (!chain) return "none";
    if (!chain->isActiveAndEnabled()) return "off";
    GameManager* game = GameManager::instance.get();
    if (!game || !game->isPlaying) return "lineUp";
    return chain->isSnakeMovement ? "trailing" : "fixedSpacing";
}

}  // namespace

void MovementTrace::Update() {
    sinceLast_ += world().time().deltaTime;
    // The first frame records at once. Later, the tolerance stops float rounding from delaying a
    // due record by a frame: at 0.5 s, a sum of 0.4999995 already counts.
    if (!first_ && sinceLast_ + 1e-6f < interval) return;
    first_ = false;
    sinceLast_ = 0.0f;

    nlohmann::json record = nlohmann::json::object();
    GameManager* game = GameManager::instance.get();
    record["playing"] = game && game->isPlaying;
    if (PlayerMovement* movement = PlayerMovement::instance.get()) {
        record["speed"] = rounded(movement->speed);
        if (eng::Entity* leader = movement->mainCharacter.get()) {
            record["leader"] = vec(leader->transform().position());
            float yaw = leader->transform().eulerAngles().y;
            // Angles above 180 are written as negative ones: 350 becomes -10.
            if (yaw > 180.0f) yaw -= 360.0f;
            record["yaw"] = rounded(yaw);
        }
    }
    if (StackingManager* roster = StackingManager::instance.get()) {
        // Counts every list entry, including those whose entity is gone.
        record["members"] = roster->myStackList.size();
        if (eng::Text* count = roster->countText.get()) record["count"] = count->text;
    }
    record["follow"] = followPass();
    if (CameraFollow* rig = CameraFollow::instance.get()) {
        record["fly"] = rig->oneTime;
        record["rig"] = vec(rig->transform().position());
    }
    if (eng::Camera* camera = eng::Camera::main(world())) record["fov"] = rounded(camera->fieldOfView);
    eng::trace("crowd", record);
}

void MovementTrace::Describe(eng::TypeBuilder<MovementTrace>& b) { b.field("interval", &MovementTrace::interval); }
ENG_REGISTER_COMPONENT(MovementTrace);
