#pragma once
// Folder game/meta. Include cycles with other game folders, each made by the game's own calls:
//  meta <-> flow: a failure shrinks the feedback texts away; they read the level flow.
//  meta <-> movement: the camera rig turns the feedback texts at the level end; the drag hint
//                     gives way when the crowd reaches the level's end.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/core/TemplateRef.h"

namespace eng {
class Text;
}

// The texts that float over the crowd: the amount a gate or group added or took away, the combo
// text, the rising "+1" of a boost, and the tutorial hand of the first levels. Its entity carries a
// sprite and, as its first child, a world text; it shrinks away when the level fails.
class RemindManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<RemindManager> instance{};

    eng::Ref<eng::Text> addedAmountText;  // world text: the last amount added or removed
    eng::Ref<eng::Text> comboText;        // screen text shown with a group reward
    eng::TemplateRef updatedText;         // world text template copied for each "+1"
    eng::EntityRef TutorialHand;
    bool once = false;                    // the tutorial hand has been shown this level

    static constexpr int kLastTutorialLevel = 3;
    static constexpr float kTutorialHandSeconds = 2.5f;
    static constexpr float kPlusOneRise = 6.0f;
    static constexpr float kPlusOneSeconds = 1.0f;
    static constexpr float kShrinkSeconds = 0.1f;
    // Amounts added read green, amounts taken away red (alpha stays the text's own, it fades).
    static constexpr glm::vec3 kAddedColour{0.35f, 1.0f, 0.4f};
    static constexpr glm::vec3 kRemovedColour{1.0f, 0.32f, 0.26f};

    // "+" or "-" followed by the amount, on the amount text.
    static std::string amountText(int amount, bool added);

    // A gate or group added `amount` members.
    void PositiveAction(int amount);
    // A gate took `amount` members away.
    void NegativeAction(int amount);
    // A colour group's reward: the amount text and the combo text.
    void DoAction(int amount);
    // A rising "+1" over the crowd.
    void PlusAnim();
    // The tutorial hand, once per level and only on the first levels.
    void ShowTutorialHand();
    // The level failed: the texts shrink away.
    void LevelEndAction();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<RemindManager>& b);

private:
    void showAmount(const std::string& text, bool added);
};
