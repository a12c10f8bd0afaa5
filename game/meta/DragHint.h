#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

// The tutorial hand of the first levels: instead of the start control's "tap to play", a hand that
// slides from side to side along a track line shows the drag that steers the crowd; it fades away
// at the player's first sideways drag (or when the level ends first). From level 4 on it is not
// shown and the start text stays.
class DragHint : public eng::Component {
public:
    eng::EntityRef hand;            // the part that slides (anchored x)
    eng::Ref<eng::Text> replaces;   // the start control's text, hidden while the hand shows

    static constexpr float kSwing = 150.0f;        // canvas units either side of the centre
    static constexpr float kSwingSeconds = 1.6f;   // one full stroke there and back
    static constexpr float kDragPixels = 4.0f;     // a sideways move this long in one frame is a drag
    static constexpr float kFadeSeconds = 0.35f;

    void Start() override;
    void Update() override;
    static void Describe(eng::TypeBuilder<DragHint>& b);

private:
    bool draggedSideways() const;
    bool levelOver();
    void setShown(float share);
    std::vector<float> restAlphas_;  // of every image and text below, in the order they are found
    float shown_ = 1.0f;
    bool fading_ = false;
    bool played_ = false;  // play has begun (the level can be over only after that)
};
