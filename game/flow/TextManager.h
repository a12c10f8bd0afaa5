#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

// Shows the level number on the start screen, in the shown language.
class TextManager : public eng::Component {
public:
    eng::Ref<eng::Text> levelText;

    void Awake() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<TextManager>& b);

private:
    void showLevel();
};
