#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

// Shows the level number on the start screen.
class TextManager : public eng::Component {
public:
    eng::Ref<eng::Text> levelText;

    // Shown before the level number.
    static constexpr const char* kLevelPrefix = "关卡  ";

    void Start() override;
    static void Describe(eng::TypeBuilder<TextManager>& b);
};
