/*
 * Keeps one text component in step with the text table by looking its word up at Awake and again
 * on each language change.
 */
#include "game/meta/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/meta/GameTexts.h"

void LocalizedText::Awake() {
    GameTexts::of(world()).languageChanged.subscribe(*this, [this] { Reword(); });
    Reword();
}

void LocalizedText::Reword() {
    eng::Text* text = getComponent<eng::Text>();
    if (!text) {
        // Without a text component the rewording is only logged and skipped, at every language
        // change too.
        eng::log("LocalizedText on '" + entity().name() + "' has no text to word");
        return;
    }
    text->text = GameTexts::of(world()).word(key);
}

void LocalizedText::Describe(eng::TypeBuilder<LocalizedText>& b) {
    b.field("key", &LocalizedText::key).op("Reword", &LocalizedText::Reword);
}
ENG_REGISTER_COMPONENT(LocalizedText);
