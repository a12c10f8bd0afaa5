#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/ScreenInsets.h"

namespace eng {

class Button;
class Canvas;
class Collider2D;
class Entity;
class World;

// The world's screen UI: which control a touch is over, button clicks, and 2D trigger volumes.
//
// Screen controls are enabled Images with raycastTarget and enabled Buttons, on active entities
// under an enabled, active screen canvas. Canvases stack by sortingOrder (then the one enabled
// last on top); inside a canvas later elements (children after parents, later siblings after
// earlier ones) lie on top. Touches test the topmost control first.
//
// Clicks: a button is clicked when a touch begins over it and ends over it (the topmost control
// at both points belongs to that button: the control itself or its nearest enabled Button
// above it), and the button is interactable, enabled and active at the end. An Image on top of a
// button blocks it. Touches are read from the world's Input for the frame being run:
//   - hosts that want clicks before the frame's Update call processTouches() after setting the
//     frame's touches and before World::step;
//   - otherwise the frame's touches are processed in afterLateUpdate (after LateUpdate).
// Either way each frame's touches are processed once.
//
// 2D trigger volumes (Collider2D) are tested in afterUpdate, once per frame.
class UISystem : public WorldSystem {
public:
    // The world's UI system, created on first use; it answers Input::isOverControl from then on.
    static UISystem& of(World& world);
    ~UISystem() override;

    // The topmost screen control under a screen point (pixels, bottom-left origin); null if none.
    Entity* controlAt(glm::vec2 screenPoint) const;
    // The button a touch at this point would press (null when no button, or another control is on top).
    Button* buttonAt(glm::vec2 screenPoint) const;
    bool isOverControl(glm::vec2 screenPoint) const { return controlAt(screenPoint) != nullptr; }
    // Whether this frame's touch with that finger id is over a screen control (false when no such touch).
    bool isOverControl(int fingerId) const;

    // Turns this frame's touches into button clicks (see above); a second call in the same frame does nothing.
    void processTouches();
    // Presses a button by its entity name ("Parent/Child" paths too), as a scripted click does;
    // false and a log line when no active entity of that name has a button, or it is not interactable.
    bool click(const std::string& entityName);
    // Code that hears every click that ran (the game's click sound), after the button's own actions.
    void addClickListener(std::function<void(Button&)> listener) { clickListeners_.push_back(std::move(listener)); }
    // Called by Button::click once its actions ran.
    void buttonClicked(Button& button);

    // Edges of the screen the screen canvases keep clear (negative values count as 0).
    void setScreenInsets(const ScreenInsets& insets);
    const ScreenInsets& screenInsets() const { return insets_; }

    // Drawing order, back to front: the active root screen canvases, and every active entity under them.
    std::vector<Canvas*> screenCanvasesBackToFront() const;
    std::vector<Entity*> screenElementsBackToFront() const;
    // Enabled root canvases placed in 3D.
    std::vector<Canvas*> worldCanvases() const;

    // Canvases and 2D volumes sign themselves in and out when enabled and disabled.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    void addCollider(Collider2D& collider);
    void removeCollider(Collider2D& collider);
    size_t overlappingPairCount() const { return overlapping_.size(); }

    void afterUpdate(float dt) override;
    void afterLateUpdate(float dt) override;
    void sceneUnloaded() override;

private:
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Press {
        int fingerId;
        Ref<Button> button;
    };
    void installHook();
    void updateTriggers();
    static uint64_t keyOf(ObjectId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }

    bool hooked_ = false;
    std::vector<Ref<Canvas>> canvases_;  // in the order they were enabled
    std::vector<Ref<Collider2D>> colliders_;
    std::set<PairKey> overlapping_;
    std::vector<Press> presses_;
    std::vector<std::function<void(Button&)>> clickListeners_;
    int64_t touchesFrame_ = -1;  // the frame whose touches were processed last
    ScreenInsets insets_;
};

}  // namespace eng
