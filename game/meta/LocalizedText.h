#pragma once
#include <string>

#include "engine/core/Component.h"

// Words the screen or world text on its entity from the game's text table, and again whenever
// the player switches the language.
class LocalizedText : public eng::Component {
public:
    std::string key;  // a TextKey

    void Awake() override;
    // Writes the text of `key` in the shown language into the entity's text.
    void Reword();
    static void Describe(eng::TypeBuilder<LocalizedText>& b);
};
