#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "engine/graphics/Material.h"

class PlacementBehaviour;

// A file of enemy figures on the track, spawned at the group's first frame one unit apart along +z
// (the first at the group's position). A joining group (isTrueGate) adds as many members to the
// crowd as it has figures and then clears its figures away; a trading group trades one figure for
// one crowd member, the crowd's leader, each time.
//
// What sets EnemyGroupAction off: the group's own trigger volume. A crowd member (tag "StackMan")
// entering it calls EnemyGroupAction once per member, however many of the member's volumes touch.
// A joining group then switches off every collider of its parent entity (its own volume and that
// of a partner group under the same parent), so it acts once; a trading group keeps its volume on
// and trades once for every member that runs in.
class EnemyGroupBehaviour : public eng::Component {
public:
    std::vector<eng::EntityRef> enemyList;  // the group's figures, front first
    bool once = false;                      // the group has joined the crowd
    bool isTrueGate = false;                // true: it joins the crowd; false: it trades figures for members
    eng::TemplateRef enemyPrefab;           // one figure
    eng::MaterialPtr enemyMat;              // the figures' material
    int enemyNumber = 0;                    // how many figures the group has

    static constexpr float kFigureSpacing = 1.0f;
    static constexpr float kCloseUpDistance = 0.736f;  // the figures step forward by this after each loss
    static constexpr float kCloseUpSeconds = 0.1f;
    static constexpr float kClearingGapSeconds = 0.12f;
    static constexpr float kFigureShrinkSeconds = 0.2f;  // a figure that joins the crowd shrinks away
    // More figures than this is taken for a fault in the level and cut down to it.
    static constexpr int kMaxFigures = 100;

    // Joins the crowd (once) or trades one figure for the crowd's leader.
    void EnemyGroupAction();
    // A crowd member met one of the figures: of the member's colour the figure joins the crowd as one
    // new member; of another, the member and the figure are both gone at once.
    static void OnMemberMeetsFigure(PlacementBehaviour& member, eng::Collider& figure);

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<EnemyGroupBehaviour>& b);

private:
    void spawnFigures();
    void joinCrowd();
    void tradeOnePair();
    // Removes the joined figures one by one, each with a crowd pulse.
    eng::Routine clearJoinedFigures();
    void removeFrontFigure();
    void closeUpFigures();
    void switchOffColliders();

    std::vector<eng::ObjectId> enteredMembers_;  // crowd members that have set the group off
};
