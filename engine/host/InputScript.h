#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Input.h"

namespace eng {

class World;

// A scripted play session: a JSON list of timed events, fed to the world frame by frame.
//   {"t":0.5,"touch":"began","x":360,"y":900}   finger down (screen pixels, origin bottom-left)
//   {"t":0.6,"touch":"moved","x":400,"y":900}   finger moves (it stays down between events)
//   {"t":0.9,"touch":"ended"}                    finger up (x,y optional: the last position)
//   {"t":2,"click":"EntityName"}                 presses a screen button by its entity name
//   {"t":0.1,"key":"space"}                      Space pressed for one frame
//   {"t":3,"ad":"finished"}                      result of the advertisement being shown
// "finger" (default 0) picks the finger. Unknown or malformed events are logged and skipped.
class InputScript {
public:
    struct Event {
        double t = 0.0;
        std::string kind;    // "touch", "click", "key", "ad"
        std::string action;  // began/moved/ended, entity name, key name, ad result
        int finger = 0;
        bool hasPosition = false;
        glm::vec2 position{0.0f};
    };

    // Parses the script; false with a reason for unreadable or malformed text (not a list).
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& file, std::string& error);
    const std::vector<Event>& events() const { return events_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Handlers for events the engine core does not know (clicks and ads are the game's).
    std::function<void(const std::string& entityName)> onClick;
    std::function<void(const std::string& result)> onAd;

    // Feeds every event due at or before `time` (the time the coming frame will have) into the
    // world's input, and sets this frame's touches.
    void feed(World& world, double time);
    bool fingerDown() const { return tracker_.anyDown(); }

private:
    std::vector<Event> events_;
    std::vector<std::string> warnings_;
    size_t next_ = 0;
    TouchTracker tracker_;
    std::vector<std::pair<int, glm::vec2>> lastPositions_;
    bool spaceThisFrame_ = false;
    glm::vec2 lastPosition(int finger) const;
    void rememberPosition(int finger, glm::vec2 p);
};

}  // namespace eng
