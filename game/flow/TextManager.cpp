/*
 * Writes the translated level prefix and the stored level number into one text, at Start and again
 * whenever the language changes. The number is read afresh each time.
 */
#include "game/flow/TextManager.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/flow/SceneManagement.h"
#include "game/meta/GameTexts.h"

ENG_REGISTER_COMPONENT(TextManager);

void TextManager::Describe(eng::TypeBuilder<TextManager>& b) { b.field("levelText", &TextManager::levelText); }

void TextManager::Awake() {
    GameTexts::of(world()).languageChanged.subscribe(*this, [this] { showLevel(); });
}

void TextManager::Start() { showLevel(); }

void TextManager::showLevel() {
    if (eng::Text* text = levelText.get())
        text->text = GameTexts::of(world()).word(TextKey::LevelPrefix) + std::to_string(SceneManagement::loadLastIndex());
}
