/*
 * Turns raw finger events into per-frame touches. Presses, moves and releases only update the
 * tracker's finger records; frame() then reports one Touch per record and advances the state. It
 * should therefore run once per frame, as a second call would show no movement. Input reads
 * touches by index.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace eng {

Touch Input::touch(int i) const {
    // An index outside the list gives a default Touch.
    if (i < 0 || i >= static_cast<int>(touches_.size())) return {};
    return touches_[i];
}

bool Input::isOverControl(int fingerId) const { return overControl_ ? overControl_(fingerId) : false; }

void TouchTracker::press(int fingerId, glm::vec2 position) {
    for (auto& f : fingers_) {
        // Pressing a finger that is already down just moves it.
        if (f.id == fingerId && !f.ended) {
            f.position = position;
            return;
        }
    }
    fingers_.push_back({fingerId, position, position, true, false});
}

void TouchTracker::move(int fingerId, glm::vec2 position) {
    for (auto& f : fingers_) {
        if (f.id == fingerId && !f.ended) f.position = position;
    }
}

void TouchTracker::release(int fingerId, glm::vec2 position) {
    for (auto& f : fingers_) {
        if (f.id == fingerId && !f.ended) {
            f.position = position;
            // The record stays until frame() has reported the end.
            f.ended = true;
        }
    }
}

std::vector<Touch> TouchTracker::frame() {
    std::vector<Touch> out;
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Several moves in one frame add up: x going from 10 to 12 to 15 reports 5.
        t.deltaPosition = f.began ? glm::vec2(0.0f) : f.position - f.lastPosition;
        if (f.began) {
            t.phase = TouchPhase::Began;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
        } else if (t.deltaPosition != glm::vec2(0.0f)) {
            t.phase = TouchPhase::Moved;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        out.push_back(t);
        f.lastPosition = f.position;
        // A finger pressed and lifted within one frame shows Began now and Ended next frame.
        f.began = false;
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [&](const Finger& f) {
                                      // The phase just reported decides, not f.ended; otherwise a
                                      // quick tap would vanish after Began.
                                      for (const auto& t : out)
                                          if (t.fingerId == f.id && t.phase == TouchPhase::Ended) return true;
                                      return false;
                                  }),
                   fingers_.end());
    return out;
}

bool TouchTracker::anyDown() const {
    // A lifted finger does not count, even while its end is unreported.
    for (const auto& f : fingers_)
        if (!f.ended) return true;
    return false;
}

}  // namespace eng
