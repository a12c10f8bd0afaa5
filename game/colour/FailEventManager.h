#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

// Remembers the last colour area the crowd entered, so a failure can be reported with that area.
class FailEventManager : public eng::Component {
public:
    // The registered instance (the first live one).
    static eng::Ref<FailEventManager> instance;

    // The "EventArea" entity the crowd entered last; empty outside any recorded area.
    eng::EntityRef currentColorArea;

    // Sends the analytics event named by the recorded area's code, with the level number; nothing
    // when no area is recorded (or the area carries no code).
    void TriggerFailAreaEvent();

    void Awake() override;
    static void Describe(eng::TypeBuilder<FailEventManager>& b);
};
