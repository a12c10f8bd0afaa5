#include "game/flow/TextManager.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/flow/SceneManagement.h"

ENG_REGISTER_COMPONENT(TextManager);

void TextManager::Describe(eng::TypeBuilder<TextManager>& b) { b.field("levelText", &TextManager::levelText); }

void TextManager::Start() {
    if (eng::Text* text = levelText.get()) text->text = kLevelPrefix + std::to_string(SceneManagement::loadLastIndex());
}
