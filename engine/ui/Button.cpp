/*
 * Runs a click in a fixed order: first the actions set in the scene, then the listeners added from
 * code, and last a report to the UI system. Actions are resolved from names at click time, so one
 * whose target has gone is logged and skipped while the rest still run. The codec reads actions
 * from scene JSON and refuses unknown keys, component types and operations up front.
 */
#include "engine/ui/Button.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Button::Describe(TypeBuilder<Button>& b) {
    b.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}
ENG_REGISTER_COMPONENT(Button);

bool Button::click() {
    if (!canClick()) {
        log("button '" + name() + "' is not interactable: click ignored");
        return false;
    }
    trace("click", {{"button", name()}});
    // Copies: an action may change this button's lists (or destroy it, which waits for the frame's end).
    std::vector<ButtonAction> actions = onClick;
    for (const ButtonAction& a : actions) runAction(a);
    // Copied after the actions ran, so a listener added by an action still runs in this click,
    // while one added by a listener waits for the next.
    std::vector<std::function<void()>> handlers = listeners_;
    for (auto& h : handlers) {
        // Calling an empty std::function throws, so empty handlers are passed over.
        if (h) h();
    }
    UISystem::of(world()).buttonClicked(*this);
    return true;
}

void Button::runAction(const ButtonAction& action) {
    Entity* target = action.onOwnEntity ? &entity() : action.target.get();
    if (!target) {
        log("button '" + name() + "': the target of '" + action.operation + "' no longer exists");
        return;
    }
    Component* c = target->getComponentByTypeName(action.component);
    if (!c) {
        log("button '" + name() + "': '" + target->name() + "' has no " + action.component + " for '" +
            action.operation + "'");
        return;
    }
    c->callOperation(action.operation);
}

bool FieldCodec<ButtonAction>::read(const nlohmann::json& j, ButtonAction& out, LoadContext& ctx, std::string& err) {
    if (!j.is_object()) return err = "expected {\"target\", \"component\", \"operation\"}", false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation")
            return err = "unknown key '" + it.key() + "' in a button action", false;
    }
    if (!j.contains("component") || !j["component"].is_string() || !j.contains("operation") ||
        !j["operation"].is_string())
        return err = "a button action needs \"component\" and \"operation\" names", false;
    out.component = j["component"].get<std::string>();
    out.operation = j["operation"].get<std::string>();
    // Misspelt names are caught when the scene loads, not when the player first taps.
    const TypeInfo* type = TypeRegistry::instance().find(out.component);
    if (!type) return err = "unknown component type '" + out.component + "' in a button action", false;
    if (!type->operations.count(out.operation))
        return err = out.component + " has no operation '" + out.operation + "'", false;
    // Leaving the key out selects the button's own entity; a null target counts as present and
    // goes to the reference codec.
    out.onOwnEntity = !j.contains("target");
    // Clears what a reused out may still hold, since the own-entity path returns without reading a
    // target.
    out.target = nullptr;
    if (out.onOwnEntity) return true;
    return FieldCodec<EntityRef>::read(j["target"], out.target, ctx, err);
}

nlohmann::json FieldCodec<ButtonAction>::write(const ButtonAction& v) {
    nlohmann::json j = {{"component", v.component}, {"operation", v.operation}};
    // The key's mere presence keeps the action from reading back as one on the button's own
    // entity.
    if (!v.onOwnEntity) j["target"] = nullptr;  // references are written by the scene writer, not here
    return j;
}

}  // namespace eng
