/*
 * Browser events arrive between frames and are converted at once to bottom-left coordinates, then
 * passed to the tracker, which the game drains once per frame. Touches and the mouse share the
 * same press, move and release path, the mouse posing as one finger. Beside the tracker, a list of
 * held fingers with their last positions is kept, so that all of them can be lifted when no
 * browser event will do it.
 */
#include "app/web/WebTouchFeed.h"

#include <emscripten/html5.h>

#include <algorithm>

#include "app/web/WebCanvas.h"

// The browser callbacks, kept out of the header.
struct WebTouchCallbacks {
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* event, void* user) {
        auto& feed = *static_cast<WebTouchFeed*>(user);
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& p = event->touches[i];
            // The event also lists fingers that are merely resting on the screen; without this
            // test they would be pressed or released again whenever another finger changes.
            if (!p.isChanged) continue;
            const int finger = static_cast<int>(p.identifier);
            const double x = static_cast<double>(p.targetX);
            const double y = static_cast<double>(p.targetY);
            // Touch end and touch cancel both fall through to release, so an interrupted touch
            // does not stay held.
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) feed.press(finger, x, y);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) feed.move(finger, x, y);
            else feed.release(finger, x, y);
        }
        return EM_TRUE;  // no scrolling, zooming or emulated mouse events
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* event, void* user) {
        auto& feed = *static_cast<WebTouchFeed*>(user);
        const double x = static_cast<double>(event->targetX);
        const double y = static_cast<double>(event->targetY);
        // Only button 0 starts or ends a drag, and moves count only during one, so hovering and
        // other buttons never reach the tracker.
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event->button == 0) {
            feed.mouseDown_ = true;
            feed.press(WebTouchFeed::kMouseFinger, x, y);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && feed.mouseDown_) {
            feed.move(WebTouchFeed::kMouseFinger, x, y);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && feed.mouseDown_ && event->button == 0) {
            feed.mouseDown_ = false;
            feed.release(WebTouchFeed::kMouseFinger, x, y);
        }
        return EM_TRUE;
    }
};

void WebTouchFeed::attach(const char* selector, const WebCanvas& canvas) {
    // Only the selector's pointer is kept, so its text must outlive this feed. The callbacks get
    // this object's address as well, so it must not move or be destroyed while they are
    // registered.
    canvas_ = &canvas;
    selector_ = selector;
    emscripten_set_touchstart_callback(selector, this, EM_TRUE, &WebTouchCallbacks::touch);
    emscripten_set_touchmove_callback(selector, this, EM_TRUE, &WebTouchCallbacks::touch);
    emscripten_set_touchend_callback(selector, this, EM_TRUE, &WebTouchCallbacks::touch);
    emscripten_set_touchcancel_callback(selector, this, EM_TRUE, &WebTouchCallbacks::touch);
    // Moves and releases of a mouse drag count outside the canvas too; positions stay relative to it
    // because the canvas fills the page.
    emscripten_set_mousedown_callback(selector, this, EM_TRUE, &WebTouchCallbacks::mouse);
    emscripten_set_mousemove_callback(selector, this, EM_TRUE, &WebTouchCallbacks::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebTouchCallbacks::mouse);
}

glm::vec2 WebTouchFeed::toScreen(double cssX, double cssY) const {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    // The size is asked for on every call, so a resized canvas is measured correctly from the next
    // event on.
    emscripten_get_element_css_size(selector_, &cssWidth, &cssHeight);
    // Clamping keeps a drag that leaves the canvas on its edge. On a 400 by 800 canvas, (100, 200)
    // becomes (100, 600), and (450, 850) becomes (400, 0).
    const double x = std::clamp(cssX, 0.0, cssWidth);
    const double y = std::clamp(cssHeight - cssY, 0.0, cssHeight);  // the engine's y grows upwards
    return {static_cast<float>(x), static_cast<float>(y)};
}

void WebTouchFeed::press(int finger, double cssX, double cssY) {
    const glm::vec2 p = toScreen(cssX, cssY);
    tracker_.press(finger, p);
    // Any older entry goes first, so a finger pressed twice without a release is held once and
    // releaseAll lifts it once.
    down_.erase(std::remove_if(down_.begin(), down_.end(), [&](const Down& d) { return d.finger == finger; }),
                down_.end());
    down_.push_back({finger, p});
}

void WebTouchFeed::move(int finger, double cssX, double cssY) {
    const glm::vec2 p = toScreen(cssX, cssY);
    tracker_.move(finger, p);
    // A finger that is not held matches nothing here, so a stray move does not add it to the list.
    for (Down& d : down_)
        if (d.finger == finger) d.position = p;
}

void WebTouchFeed::release(int finger, double cssX, double cssY) {
    tracker_.release(finger, toScreen(cssX, cssY));
    down_.erase(std::remove_if(down_.begin(), down_.end(), [&](const Down& d) { return d.finger == finger; }),
                down_.end());
}

void WebTouchFeed::releaseAll() {
    // No event supplies coordinates here, so each finger is lifted where it was last seen.
    for (const Down& d : down_) tracker_.release(d.finger, d.position);
    down_.clear();
    // With this cleared, the rest of an interrupted mouse drag is ignored until the button is
    // pressed again.
    mouseDown_ = false;
}
