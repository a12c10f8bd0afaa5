#pragma once
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"
#include "engine/core/TemplateRef.h"

namespace eng {
class Rigidbody;
}
struct aiRemoteOptions;
struct LevelOptions;

// The arena fight between the stackmen left in the player's true area and the AI members left in
// the AI's. Its set-up fixes both sides' attack and defence levels and the AI crowd's size for the
// level; the fight gives both crowds bodies and pulls them together, and 2.4 s later each side loses
// a member at its own interval (its defence over the other side's attack, times 0.35 s) until a side
// is found empty. A victory pays survivors x earning level + 50 and completes the level; a defeat
// fails it. Either way the level-end upgrade buttons show.
class LevelEndFightManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<LevelEndFightManager> instance{};

    static constexpr float kKillSeconds = 0.35f;
    static constexpr float kBodyDrag = 10.0f;
    static constexpr float kPull = 5.0f;
    static constexpr float kTargetStep = 1.0f / 35.0f;
    static constexpr float kEffectShiftX = 0.2f;
    static constexpr float kAttackMinSeconds = 0.1f;
    static constexpr float kAttackMaxSeconds = 1.0f;
    static constexpr float kDollarsAfter = 1.0f;
    static constexpr float kBetweenDollars = 0.1f;
    static constexpr float kEndSmoothSpeed = 0.015f;
    static constexpr float kEndOffsetY = 1.59f;
    static constexpr int kBaseMoney = 50;
    // No remote table or saved level makes the AI crowd larger than this.
    static constexpr int kMaxAiCount = 300;
    // The AI crowd of each level template, for levels beyond the remote table (entry t - 1: template t).
    static constexpr std::array<int, 17> default_AI_counts = {8,  15, 15, 16, 17, 13, 21, 23, 21,
                                                              22, 16, 13, 14, 23, 17, 19, 15};

    std::vector<eng::EntityRef> stackmanList;  // the fighting stackmen
    std::vector<eng::EntityRef> enemyList;     // the fighting AI members
    eng::EntityRef stackmanTarget;
    eng::EntityRef enemyTarget;
    float playerAtk = 1.0f;
    float playerDef = 1.0f;
    float enemyAtk = 1.0f;
    float enemyDef = 1.0f;
    float timerEnemyRemaining = 0.0f;
    float timerPlayerRemaining = 0.0f;
    bool shouldKill = false;
    eng::TemplateRef fightEffects;
    eng::TemplateRef dollarPrefab;  // from the scene's PrefabManager at the set-up

    // The four levels and the AI crowd's size for one level.
    struct Strength {
        float playerAtk, playerDef, enemyAtk, enemyDef;
        int aiCount;
    };
    static Strength StrengthFor(int level, int attackLevel, int defenceLevel, int stackLevel, const aiRemoteOptions& ai,
                                const LevelOptions& levels);
    // The AI crowd's size for a level from the tables (the remote one within its length, else the
    // template's), bounded to 0..kMaxAiCount.
    static int AiCountFor(int level, int stackLevel, const aiRemoteOptions& ai, const LevelOptions& levels);
    // Seconds between two losses of a side: its defence over the other side's attack, each at least 1.
    static float KillInterval(float defence, float attack);
    // This level's strength from the saved progress and remote tuning of the current world.
    static Strength CurrentStrength();

    void StartLevelEndFight();
    void StartKilling();
    void KillOneManFromPlayer();
    void KillOneManFromEnemy();
    void FinishLevelWait();
    bool fighting() const { return isFightFormation; }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    static void Describe(eng::TypeBuilder<LevelEndFightManager>& b);

private:
    eng::Routine SetAnimToAttack(eng::EntityRef member);
    eng::Routine MoneyVisualEffect();
    void joinFight(eng::Entity& member, bool aiMember);
    void pull(std::vector<eng::EntityRef>& list, const eng::Entity& target);
    eng::Rigidbody* bodyOf(eng::Entity& member);
    static void triggerAll(eng::World& world, const char* tag, const char* trigger);
    bool isFightFormation = false;
    bool once = false;
    std::vector<eng::Ref<eng::Rigidbody>> bodyBySlot_;  // each member's body, by its entity's slot
};
