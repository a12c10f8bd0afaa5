#pragma once
// Folder game/crowd. Include cycles with other game folders, each made by the game's own calls:
//  crowd <-> track:    a member's contact rules live beside their elements (game/crowd/MemberContacts),
//                      and the elements add members to the roster and take them out.
//  crowd <-> colour:   the same for paint gates and the failure report's colour areas.
//  crowd <-> movement: the roster wakes the camera (ActivateCamera) and fly sections are a contact
//                      rule; movement steers and trails the roster's members.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"
#include "engine/core/TemplateRef.h"
#include "engine/ui/Text.h"

// The roster of the player's crowd: the ordered list of living stackmen (element 0 leads, the rest
// trail it in list order), the count shown above the crowd, and every operation by which the track
// adds members to the crowd or takes them out. An emptied crowd fails the level.
class StackingManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<StackingManager> instance{};

    // The crowd in formation order; index 0 is the leader. May hold destroyed entries until the
    // next frame's clean-up drops them.
    std::vector<eng::EntityRef> myStackList;
    eng::TemplateRef stackmanPrefab;  // what new members are spawned from
    // Running count: +1 at a member's first frame, -1 per removal (even of an absent entity).
    int stackmanCount = 0;
    int addedStack = 0;              // the number the count text shows
    eng::Ref<eng::Text> countText;   // world text above the crowd
    bool isEnded = false;            // the finish sequence has started: no more clean-up or count
    eng::EntityRef firstStackPos;    // top of the finish column
    eng::EntityRef levelEndCamTarget;

    // Resting scale of a member, and the scale wave's peak and return values.
    static constexpr float kMemberScale = 0.06617012f;
    static constexpr float kWavePeakScale = 0.076f;
    static constexpr float kWaveReturnScale = 0.066f;
    static constexpr float kWaveStepSeconds = 0.12f;
    static constexpr float kWaveGapSeconds = 0.03f;
    static constexpr int kWaveMaxMembers = 15;
    // Crowds larger than this get their one new member before the wave instead of after it.
    static constexpr int kWaveAddFirstAbove = 12;
    // More new members than this in one call is taken for a fault and cut down to it.
    static constexpr int kMaxSpawnPerCall = 1000;

    // Spawns `amount` members at the last member's position, pops each in, and rebuilds the list.
    // Spawns nothing when no member is left to spawn at.
    void CreateStacks(int amount);
    // One member, for the crowd-size upgrade.
    void GiveOneStack();
    // The saved crowd-size level's members, added at the level's start.
    void GiveStackLevelMans();
    // Appends every tagged member not yet listed; fails the level if the crowd is still empty.
    void CreateListAgain();
    // The leader leaves the roster (its entity stays); never fails the level.
    void RemoveFirstStack();
    // A dead member leaves the roster; the caller destroys it. Emptying the crowd fails the level.
    void RemoveKilled(eng::Entity* killedObj);
    // Fails the level if the crowd is empty.
    void CheckList();
    // Eases `addedStack` toward `amount`; the shown count is rewritten every frame anyway.
    void NegativeStackAction(int amount);
    // A scale wave over the crowd plus exactly one new member, decided at the wave's start; run it as
    // this manager's own timed routine.
    eng::Routine MakeAllStackScale();
    void ResetRun();
    void SneakRun();
    // The finish sequence of a ladder level; run it as this manager's own timed routine.
    eng::Routine DoLevelEndAction();
    // Starts the level-end verdicts of the arena.
    void DelayStartCheckingProgress();
    // Scheduled by name at the first frame.
    void FirstCheck();

    // The first live member, or null.
    eng::Entity* leader() const;
    // True when `member` is listed.
    bool contains(const eng::Entity* member) const;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<StackingManager>& b);

private:
    // Announces the first entry (or nothing) as the leader: movement steers it, the camera follows it.
    void updateLeader();
    void failLevel();
    void tweenAddedStackTo(int target);
    void returnWaveMember(size_t index);
};
