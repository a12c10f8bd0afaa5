#pragma once
#include "engine/core/Handle.h"

namespace eng {
class Component;
class Text;
}  // namespace eng

// The motion of a floating feedback text each time its entity is activated: the text flashes opaque,
// the entity pops up from nothing to its scale (then shrinks away again, if `shrinkSeconds` > 0),
// rises and fades, then drops back and switches itself off so that the next activation replays it.
struct PopRiseFadeText {
    float flashAlpha = 20.0f;  // above 1: the text stays opaque well into the fade
    float flashSeconds = 0.1f;
    float popSeconds = 0.3f;
    float shrinkSeconds = 0.0f;
    float rise = 4.0f;
    float riseSeconds = 2.0f;
    float returnSeconds = 0.01f;
    float fadeSeconds = 2.0f;

    // Plays on the entity of `owner`, fading `text`; the motion stops if `owner` goes. Returns the
    // entity's world height at the start, where it drops back to.
    float play(eng::Component& owner, const eng::Ref<eng::Text>& text) const;
};
