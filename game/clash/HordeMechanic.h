#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/WorldText.h"

class PlacementBehaviour;
namespace eng {
class Rigidbody;
}

// A crowd-clash zone on the track (its trigger is tagged "HordeZone"): an enemy crowd waits
// around its gathering point; when the crowd touches the zone, steering and trailing stop, both
// crowds become bodies pulled to gathering points that close in and then sway across each other,
// and every enemy that touches a member dies with it. When the enemies are gone the crowd runs on.
class HordeMechanic : public eng::Component {
public:
    eng::TemplateRef hordeEnemy;        // one enemy
    int enemyNumber = 0;                // how many the zone spawns
    eng::EntityRef hordeEnemyTarget;    // the enemies' gathering point; its parent holds them
    eng::EntityRef hordeTarget;         // the crowd's; its parent holds the crowd and the camera's eye
    std::vector<eng::EntityRef> hordeEnemiesList;  // the spawned enemies still alive
    bool isHordeZone = false;           // the crowd has entered the zone
    bool once = false;                  // the gathering points have met
    eng::Ref<eng::WorldText> CountNumberText;  // how many enemies are left
    eng::EntityRef CountBackGround;     // the panel behind that number

    static constexpr float kPull = 10.0f;           // velocity per unit away from the gathering point
    static constexpr float kBodyDrag = 10.0f;
    static constexpr float kCrowdStep = 1.0f / 25.0f;  // per physics step, along the crowd point's forward
    static constexpr float kEnemyStep = 1.0f / 35.0f;  // per physics step, along the enemy point's backward
    static constexpr float kSwayX = 0.1f;
    static constexpr float kSwaySeconds = 0.5f;
    static constexpr float kPanelSeconds = 0.4f;
    static constexpr float kMemberScale = 0.066f;   // a member's scale when it runs on
    static constexpr int kMaxEnemies = 500;         // more is taken for a fault and cut down to it

    // Starts the clash; called by the first crowd member touching the zone's trigger.
    void EnterHordeZone();
    // A crowd member touched the zone's trigger: the trigger goes off and the clash starts.
    static void OnMemberEnters(PlacementBehaviour& member, eng::Collider& zone);
    // Hands the crowd back to normal running; run by the zone once no enemies are left.
    void EndHordeMechanic();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void Describe(eng::TypeBuilder<HordeMechanic>& b);

private:
    static eng::Rigidbody* bodyOf(eng::Entity& entity, eng::Ref<eng::Rigidbody>& kept);
    static void pull(const std::vector<eng::EntityRef>& list, const glm::vec3& point,
                     std::vector<eng::Ref<eng::Rigidbody>>& kept);
    void spawnEnemies();
    void pruneEnemies();
    void startSway();
    void hidePanel();

    std::vector<eng::Ref<eng::Rigidbody>> enemyBodies_;   // by place in hordeEnemiesList
    std::vector<eng::Ref<eng::Rigidbody>> memberBodies_;  // by place in the crowd's list
};
