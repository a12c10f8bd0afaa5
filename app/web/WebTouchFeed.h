#pragma once
#include <vector>

#include "engine/core/Input.h"

class WebCanvas;

// Turns the browser's touch events (and a mouse, for desktop browsers) on the canvas into the
// engine's touches: finger ids, phases and per-frame deltas in the canvas's CSS pixels, origin at
// the bottom-left corner. CSS pixels, not the drawing buffer's: the buffer's pixel ratio changes
// while the game runs, and a drag across such a change must not jump. The page's own gestures (scroll, zoom) are suppressed.
class WebTouchFeed {
public:
    // Listens on the canvas `selector` (whose CSS size the positions are measured in).
    void attach(const char* selector, const WebCanvas& canvas);
    // This frame's touches (call once per frame).
    std::vector<eng::Touch> frame() { return tracker_.frame(); }
    // Lifts every finger (the page was hidden mid-drag).
    void releaseAll();

    // Event handlers (called by the browser callbacks).
    void press(int finger, double cssX, double cssY);
    void move(int finger, double cssX, double cssY);
    void release(int finger, double cssX, double cssY);

    // The finger id a mouse drag uses.
    static constexpr int kMouseFinger = 0;

private:
    glm::vec2 toScreen(double cssX, double cssY) const;
    struct Down {
        int finger;
        glm::vec2 position;
    };
    const WebCanvas* canvas_ = nullptr;
    const char* selector_ = "";
    eng::TouchTracker tracker_;
    std::vector<Down> down_;
    bool mouseDown_ = false;

    friend struct WebTouchCallbacks;
};
