/*
 * Maps touches to button clicks and reports when trigger volumes begin to overlap. Touch picking
 * flattens the active screen canvases into one back-to-front list and searches it from the end, so
 * it agrees with the drawing order. afterUpdate makes sure the input hook is in place and tests
 * the colliders; afterLateUpdate handles touches unless processTouches already ran in that frame.
 * Canvases, colliders and pressed buttons are held as Ref and checked before use, since they may
 * be gone by then.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace eng {

UISystem& UISystem::of(World& world) {
    UISystem& ui = world.system<UISystem>();
    ui.installHook();
    return ui;
}

UISystem::~UISystem() {
    // The hook captured this, so it must not outlive the system.
    if (hooked_) world().input().setOverControlHook(nullptr);
}

// Reached from both of() and afterUpdate, so a system obtained another way still gets its hook;
// hooked_ turns repeats into no-ops.
void UISystem::installHook() {
    if (hooked_) return;
    hooked_ = true;
    world().input().setOverControlHook([this](int fingerId) { return isOverControl(fingerId); });
}

// ---------------------------------------------------------------- canvases and drawing order

void UISystem::addCanvas(Canvas& canvas) {
    // Removing first prevents a double entry and moves a re-enabled canvas to the end, above
    // others of equal sortingOrder.
    removeCanvas(canvas);
    canvases_.emplace_back(&canvas);
}

void UISystem::removeCanvas(Canvas& canvas) {
    ObjectId id = canvas.id();
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [&](const Ref<Canvas>& c) { return c.id() == id || !c; }),
                    canvases_.end());
}

std::vector<Canvas*> UISystem::screenCanvasesBackToFront() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (c && c->isActiveAndEnabled() && c->isScreenSpace() && c->isRoot()) out.push_back(c);
    }
    // Stable, so equal orders keep their enabling order: A(1), B(0), C(1) come out as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<Canvas*> UISystem::worldCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (c && c->isActiveAndEnabled() && !c->isScreenSpace() && c->isRoot()) out.push_back(c);
    }
    return out;
}

namespace {

// Pre-order walk: a parent precedes its children, and an inactive entity cuts off its whole
// subtree.
void collectActive(Entity& e, std::vector<Entity*>& out) {
    if (!e.activeInHierarchy()) return;
    out.push_back(&e);
    for (const EntityRef& child : e.transform().children()) {
        if (Entity* c = child.get()) collectActive(*c, out);
    }
}

bool isControl(const Entity& e) {
    for (const auto& c : e.components()) {
        if (!c->enabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
        if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

// Taking the point back into the element's own space turns a rotated rectangle into a plain
// contains test. A map without an inverse, as when scaled to nothing, is never hit.
bool containsPoint(const Entity& e, glm::vec2 p) {
    std::optional<RectTransform::Layout> l = RectTransform::layoutOf(e);
    if (!l || !l->toCanvas.invertible()) return false;
    return l->local.contains(l->toCanvas.inverse().apply(p));
}

}  // namespace

std::vector<Entity*> UISystem::screenElementsBackToFront() const {
    std::vector<Entity*> out;
    for (Canvas* c : screenCanvasesBackToFront()) collectActive(c->entity(), out);
    return out;
}

// ---------------------------------------------------------------- touches

Entity* UISystem::controlAt(glm::vec2 screenPoint) const {
    std::vector<Entity*> elements = screenElementsBackToFront();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (isControl(**it) && containsPoint(**it, screenPoint)) return *it;
    }
    return nullptr;
}

// Looks only at the topmost control, then climbs its ancestors: a touch on an image inside a
// button finds that button, while a control with no enabled Button on or above it yields null.
Button* UISystem::buttonAt(glm::vec2 screenPoint) const {
    Entity* control = controlAt(screenPoint);
    for (Entity* e = control; e;) {
        for (Button* b : e->getComponents<Button>()) {
            if (b->enabled()) return b;
        }
        Transform* parent = e->transform().parent();
        e = parent ? &parent->entity() : nullptr;
    }
    return nullptr;
}

bool UISystem::isOverControl(int fingerId) const {
    for (const Touch& t : world().input().touches()) {
        if (t.fingerId == fingerId) return isOverControl(t.position);
    }
    return false;
}

void UISystem::processTouches() {
    if (touchesFrame_ == world().frame()) return;
    // Marked before the loop, so a click action that calls processTouches again does nothing.
    touchesFrame_ = world().frame();
    for (const Touch& t : world().input().touches()) {
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == t.fingerId; });
        switch (t.phase) {
            case TouchPhase::Began:
                // A leftover press of a reused finger id is replaced, keeping at most one press
                // per finger.
                if (press != presses_.end()) presses_.erase(press);
                presses_.push_back({t.fingerId, buttonAt(t.position)});
                break;
            case TouchPhase::Ended: {
                if (press == presses_.end()) break;
                Button* pressed = press->button.get();
                // Erased before click() runs, because a click action that leads to presses_ being
                // changed would invalidate the iterator.
                presses_.erase(press);
                // Picked again at the end point: sliding off the button, or another control now
                // lying on top, cancels the click.
                if (pressed && buttonAt(t.position) == pressed && pressed->canClick()) pressed->click();
                break;
            }
            case TouchPhase::Canceled:
                if (press != presses_.end()) presses_.erase(press);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;
        }
    }
}

void UISystem::buttonClicked(Button& button) {
    for (auto& listener : clickListeners_)
        if (listener) listener(button);
}

bool UISystem::click(const std::string& entityName) {
    Button* target = nullptr;
    if (entityName.find('/') != std::string::npos) {
        if (Entity* e = world().find(entityName)) target = e->getComponent<Button>();
    } else {
        for (Entity* e : world().entities()) {
            if (e->name() != entityName || !e->activeInHierarchy()) continue;
            // Names may repeat, so the search goes on past an active entity that has no Button.
            if ((target = e->getComponent<Button>())) break;
        }
    }
    if (!target) {
        log("click on '" + entityName + "': no active button with that name");
        return false;
    }
    return target->click();
}

void UISystem::setScreenInsets(const ScreenInsets& insets) {
    insets_ = {std::max(insets.left, 0.0f), std::max(insets.right, 0.0f), std::max(insets.top, 0.0f),
               std::max(insets.bottom, 0.0f)};
}

void UISystem::afterLateUpdate(float) { processTouches(); }

// A touch begun in the old scene must not click anything in the next one.
void UISystem::sceneUnloaded() { presses_.clear(); }

// ---------------------------------------------------------------- 2D trigger volumes

void UISystem::addCollider(Collider2D& collider) {
    removeCollider(collider);
    colliders_.emplace_back(&collider);
}

void UISystem::removeCollider(Collider2D& collider) {
    ObjectId id = collider.id();
    colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                    [&](const Ref<Collider2D>& c) { return c.id() == id || !c; }),
                     colliders_.end());
    // Forgetting its pairs lets them enter again once it is back.
    uint64_t key = keyOf(id);
    for (auto it = overlapping_.begin(); it != overlapping_.end();) {
        it = (it->first == key || it->second == key) ? overlapping_.erase(it) : std::next(it);
    }
}

void UISystem::afterUpdate(float) {
    installHook();
    updateTriggers();
}

namespace {

void sendEnter(Collider2D& self, Collider2D& other) {
    // Copied up front so that the loop does not walk components() while handlers run.
    std::vector<Component*> receivers;
    for (const auto& c : self.entity().components()) receivers.push_back(c.get());
    for (Component* c : receivers) {
        if (c->isActiveAndEnabled()) c->OnTriggerEnter2D(other);
    }
}

}  // namespace

// Tests each unordered pair once. Only a pair missing from the previous overlapping_ set is
// entered; one that separates drops out of the set and can enter again later.
void UISystem::updateTriggers() {
    struct Entry {
        Collider2D* collider;
        std::optional<Collider2D::Volume> volume;
    };
    std::vector<Entry> live;
    for (const Ref<Collider2D>& ref : colliders_) {
        Collider2D* c = ref.get();
        // Volumes are resolved once, before any handler runs, so a handler that moves something
        // does not alter this pass.
        if (c && c->isActiveAndEnabled() && !c->entity().pendingDestroy()) live.push_back({c, c->volume()});
    }
    std::set<PairKey> now;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> entered;
    for (size_t i = 0; i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            const Entry& a = live[i];
            const Entry& b = live[j];
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            // Shapes are compared only when their worldCanvas matches; a collider without a volume
            // touches nothing.
            if (!a.volume || !b.volume || a.volume->worldCanvas != b.volume->worldCanvas) continue;
            if (!shapesOverlap(a.volume->shape, b.volume->shape)) continue;
            uint64_t ka = keyOf(a.collider->id()), kb = keyOf(b.collider->id());
            // Smaller key first, so the order in colliders_ does not matter: index 7, generation 1
            // gives 4294967303 and index 9, generation 0 gives 9, stored as {9, 4294967303}.
            PairKey key = ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
            now.insert(key);
            if (!overlapping_.count(key)) entered.emplace_back(a.collider, b.collider);
        }
    }
    // Replaced before handlers run, so that a removeCollider call made by one erases from the new
    // set and its pairs can enter again.
    overlapping_ = std::move(now);
    // Receivers may disable or deactivate either side: re-check before each call.
    for (auto& [refA, refB] : entered) {
        Collider2D* a = refA.get();
        Collider2D* b = refB.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        sendEnter(*a, *b);
        if (a->isActiveAndEnabled() && b->isActiveAndEnabled()) sendEnter(*b, *a);
    }
}

}  // namespace eng
