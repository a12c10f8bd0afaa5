#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/TemplateRef.h"
#include "engine/graphics/Material.h"

// One stackman of the player's crowd: keeps its animation in step with the crowd, starts running
// when play begins, reacts to the track elements its trigger volume meets (by their tag), carries
// out its own death, and offers the animation states other parts of the game ask for.
class PlacementBehaviour final : public eng::Component {
public:
    eng::Ref<eng::Animator> myAnimator;  // its own controller, taken at the first frame
    // The crowd's one shared material (of the first skinned mesh below the member).
    eng::MaterialPtr myMaterial;
    glm::vec4 myColor{1.0f};        // the crowd colour as last read from myMaterial
    bool lastAreaIsRight = false;    // it left a colour area of its own colour
    bool once = false;               // its run has been started
    bool shouldDie = false;          // it stands in a false level-end colour area
    bool isEnteredLevelEndColorArea = false;
    bool knitMove = false;
    eng::TemplateRef bloodExplosion;  // the blood particle effect
    eng::EntityRef sword;             // shown when it survives the level-end check
    eng::EntityRef shiled;

    // Pop-in scale of a member and of its extra figures.
    static constexpr float kPunchScale = 0.07617012f;
    static constexpr float kFigurePunchScale = 0.08617012f;
    static constexpr float kRestScale = 0.06617012f;
    static constexpr float kPunchStepSeconds = 0.12f;
    static constexpr float kBloodRise = 0.3f;
    static constexpr float kKnitX = 3.5f;

    // Deaths. A member dies at most once: any later death order is ignored.
    void KillMe();        // shot by a turret: plays its dying animation for 4 s, out of every search
    void DestroyStick();  // at a red gate or ring
    bool isDying() const { return dying_; }
    // On a hazard's harmful part or a stack group of another colour.
    void dieOnObstacle();
    // Against an enemy figure of another colour: the member and the figure are both gone at once.
    void dieWithEnemy(eng::Entity& enemy);

    // For the contact rules of the track elements (game/crowd/MemberContacts.h).
    // Reads the crowd colour again from the shared material.
    void refreshColor();
    // The shared material colour of an entity's own mesh; false when it has none.
    static bool meshColorOf(const eng::Entity& entity, glm::vec4& out);
    // ... of the first skinned mesh on or below it.
    static bool skinnedColorOf(const eng::Entity& entity, glm::vec4& out);

    // The blood effect at this member, in the crowd's colour.
    void BloodSplash();
    // Pops the member (and, unless it leads, its extra figures) in.
    void PunchScale();

    // Animation states.
    enum class AnimName { Run, WaitingIdle, Sneak, ResetRun, Fly, ResetFly, Idle, Hang, Die };
    void SetAnimToRun();
    void SetAnimToWaitingIdle();
    void SetAnimToSneak();
    void SetAnimToResetRun();
    void SetAnimToFly();
    void SetAnimResetFly();
    void SetAnimToIdle();
    void SetAnimToHang();
    void SetAnimToDie();

    // Level-end steps.
    void TriggerTheFinish();
    void PlaceMeToRandomPoint(eng::Transform& collidedArea);
    void CheckLevelEndStatus();
    void DoScaleZero();

    // Swaps the two extra figures from side to side.
    void DoKnit();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<PlacementBehaviour>& b);

private:
    eng::Animator* ownAnimator() const;
    // Sets a bool on every controller of the member and its figures.
    void setBoolOnAll(const std::string& name, bool value) const;
    // Applies one state's parameter values (table in the .cpp).
    void setAnim(AnimName state);

    // The member touches the track through several volumes (trigger volume, box, capsule): it
    // reacts when the first of them enters another collider and when the last one leaves it.
    bool firstTouch(eng::Collider& other);
    bool lastTouchEnds(eng::Collider& other);

    bool dying_ = false;
    struct Touch {
        eng::Ref<eng::Collider> collider;
        int volumes;
    };
    std::vector<Touch> touching_;
};
