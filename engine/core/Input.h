#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger. Positions are screen pixels with the origin at the bottom-left corner, y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
};

enum class Key { Space };

// What the player does this frame. The host (window, browser page or simulator) fills it
// before each World::step.
class Input {
public:
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Touch i of this frame; a default touch when i is out of range.
    Touch touch(int i) const;
    const std::vector<Touch>& touches() const { return touches_; }

    bool keyDown(Key k) const { return k == Key::Space && spaceDown_; }
    bool keyHeld(Key k) const { return k == Key::Space && spaceHeld_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // True when the touch with this finger id is over a screen control (answered by the UI).
    bool isOverControl(int fingerId) const;
    void setOverControlHook(std::function<bool(int fingerId)> hook) { overControl_ = std::move(hook); }

    // Host side.
    void setScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }
    // Per-frame finger state: call once per frame with every finger that is down or just lifted.
    void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    void setSpace(bool held) {
        spaceDown_ = held && !spaceHeld_;
        spaceHeld_ = held;
    }
    void clearFrameEdges() { spaceDown_ = false; }

private:
    std::vector<Touch> touches_;
    bool spaceDown_ = false;
    bool spaceHeld_ = false;
    int screenWidth_ = 720;
    int screenHeight_ = 1280;
    std::function<bool(int)> overControl_;
};

// Turns absolute finger positions (down/up events) into per-frame touches with phases and
// deltas; used by every host so they agree on phases.
class TouchTracker {
public:
    void press(int fingerId, glm::vec2 position);
    void move(int fingerId, glm::vec2 position);
    void release(int fingerId, glm::vec2 position);
    // Builds this frame's touches, then advances the state (ended fingers are dropped).
    std::vector<Touch> frame();
    bool anyDown() const;

private:
    struct Finger {
        int id;
        glm::vec2 position;
        glm::vec2 lastPosition;
        bool began;
        bool ended;
    };
    std::vector<Finger> fingers_;
};

}  // namespace eng
