/*
 * Keeps the level-end stat texts up to date in two ways: ResetText writes the four level texts
 * after a delay from the start and again when the language changes, while Update writes both crowd
 * counts every frame. The values are read afresh from SaveManager and LevelEndFightManager on each
 * call, so a missing one leaves its texts as they were.
 */
#include "game/levelend/StatManager.h"

#include <cmath>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/common/Vocabulary.h"
#include "game/flow/SaveManager.h"
#include "game/levelend/LevelEndFightManager.h"
#include "game/meta/GameTexts.h"

namespace {

// An unset text reference is skipped, so a scene may leave out any of the six texts.
void show(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (eng::Text* t = text.get()) t->text = value;
}

std::string levelText(long long level) { return GameTexts::text(TextKey::UpgradeLevelPrefix) + std::to_string(level); }

}  // namespace

void StatManager::Awake() {
    instance.claim(*this);
    GameTexts::current().languageChanged.subscribe(*this, [this] { ResetText(); });
}

void StatManager::OnDestroy() { instance.release(*this); }

// enemyAtk and enemyDef get their level's values in LevelEndFightManager::Start, so ResetText has
// to come after it to show them.
void StatManager::Start() { invoke(Op::ResetText.name, Op::ResetText.delay); }

void StatManager::ResetText() {
    if (const SaveManager* save = SaveManager::instance.get()) {
        show(MyAttackLevelText, levelText(save->attackLevel));
        show(MyDefenceLevelText, levelText(save->defenceLevel));
    }
    if (const LevelEndFightManager* fight = LevelEndFightManager::instance.get()) {
        // The AI's levels are whole numbers: shown without a decimal part.
        show(EnemyAttackLevelText, levelText(std::llround(fight->enemyAtk)));
        show(EnemyDefenceLevelText, levelText(std::llround(fight->enemyDef)));
    }
}

void StatManager::Update() {
    const LevelEndFightManager* fight = LevelEndFightManager::instance.get();
    if (!fight) return;
    // Both lists are empty until StartLevelEndFight fills them, so the counts read 0 before the
    // fight.
    show(MyStackManCountText, std::to_string(fight->stackmanList.size()));
    show(EnemyStackManCountText, std::to_string(fight->enemyList.size()));
}

void StatManager::Describe(eng::TypeBuilder<StatManager>& b) {
    b.field("MyAttackLevelText", &StatManager::MyAttackLevelText)
        .field("MyDefenceLevelText", &StatManager::MyDefenceLevelText)
        .field("MyStackManCountText", &StatManager::MyStackManCountText)
        .field("EnemyAttackLevelText", &StatManager::EnemyAttackLevelText)
        .field("EnemyDefenceLevelText", &StatManager::EnemyDefenceLevelText)
        .field("EnemyStackManCountText", &StatManager::EnemyStackManCountText);
    b.op(Op::ResetText.name, &StatManager::ResetText);
}
ENG_REGISTER_COMPONENT(StatManager);
