#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/LoadContext.h"

namespace eng {

// One thing a button does when clicked: run `operation` of the component of type `component` on
// `target`, or on the button's own entity when `onOwnEntity` is set.
// Scene form: {"target": "<entity id in this file>", "component": "TypeName", "operation": "Name"};
// leaving "target" out means the button's own entity.
struct ButtonAction {
    EntityRef target;
    std::string component;
    std::string operation;
    bool onOwnEntity = false;
};

template <>
struct FieldCodec<ButtonAction> {
    static bool read(const nlohmann::json& j, ButtonAction& out, LoadContext& ctx, std::string& err);
    static nlohmann::json write(const ButtonAction& v);
};

// A screen control that runs its actions when clicked. Its RectTransform is its touch area
// (it counts as a screen control even without an image). Touches reach it through UISystem.
class Button : public Component {
public:
    static void Describe(TypeBuilder<Button>& b);

    bool interactable = true;
    std::vector<ButtonAction> onClick;  // set in scenes; run first, in order

    // Code-side click handlers, run after the scene's actions, in the order added.
    void addListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    void removeAllListeners() { listeners_.clear(); }

    // Whether a click would do anything now: interactable, enabled and on an active entity.
    bool canClick() const { return interactable && isActiveAndEnabled(); }
    // Runs the actions and listeners when canClick(); false (and a log line) otherwise.
    bool click();

private:
    void runAction(const ButtonAction& action);
    std::vector<std::function<void()>> listeners_;
};

}  // namespace eng
