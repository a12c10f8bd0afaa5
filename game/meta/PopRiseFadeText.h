#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class Text;
}

// A floating feedback text: each time its entity is activated the text flashes opaque, the entity
// pops up from nothing to its scale (then shrinks away again, if the motion says so), rises and
// fades, then drops back and switches itself off so that the next activation replays it.
class PopRiseFadeText : public eng::Component {
public:
    struct Motion {
        float flashAlpha = 20.0f;  // above 1: the text stays opaque well into the fade
        float flashSeconds = 0.1f;
        float popSeconds = 0.3f;
        float shrinkSeconds = 0.0f;  // 0: it keeps its scale
        float rise = 4.0f;
        float riseSeconds = 2.0f;
        float returnSeconds = 0.01f;
        float fadeSeconds = 2.0f;
    };

    eng::EntityRef _Rect;     // the moving entity (its own), filled on activation
    float yPos = 0.0f;        // its world height when activated
    eng::Ref<eng::Text> txt;  // its text, filled on activation

    void OnEnable() override;

protected:
    // `textOnChild`: the text sits on a child entity rather than on the entity itself.
    PopRiseFadeText(const Motion& motion, bool textOnChild) : motion_(motion), textOnChild_(textOnChild) {}

    // The fields every such text describes.
    template <class T>
    static void describeFields(eng::TypeBuilder<T>& b) {
        b.field("yPos", static_cast<float T::*>(&PopRiseFadeText::yPos));
    }

private:
    Motion motion_;
    bool textOnChild_;
};
