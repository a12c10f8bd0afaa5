#pragma once
#include "engine/core/Handle.h"
#include "engine/tween/TweenBuilder.h"

namespace eng {
class Text;
}

// A tween of a text's alpha, belonging to the text (it ends with it).
eng::TweenBuilder<float> tweenTextAlpha(const eng::Ref<eng::Text>& text, float alpha, float duration);
