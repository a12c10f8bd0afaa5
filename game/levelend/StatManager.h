#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

namespace eng {
class Text;
}

// The two stat panels of the arena fight: both sides' attack and defence levels and how many of each
// side are still fighting.
class StatManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<StatManager> instance{};

    eng::Ref<eng::Text> MyAttackLevelText;
    eng::Ref<eng::Text> MyDefenceLevelText;
    eng::Ref<eng::Text> MyStackManCountText;
    eng::Ref<eng::Text> EnemyAttackLevelText;
    eng::Ref<eng::Text> EnemyDefenceLevelText;
    eng::Ref<eng::Text> EnemyStackManCountText;

    // Writes the four levels (0.2 s after the first frame, when the fight's set-up has run).
    void ResetText();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<StatManager>& b);
};
