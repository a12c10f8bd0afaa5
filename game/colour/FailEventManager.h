#pragma once
#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/core/Service.h"

// Remembers the last colour area the crowd entered, so a failure can be reported with that area.
class FailEventManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<FailEventManager> instance{};

    // The "EventArea" entity the crowd entered last; empty outside any recorded area.
    eng::EntityRef currentColorArea;

    // Sends the analytics event named by the recorded area's code, with the level number; nothing
    // when no area is recorded (or the area carries no code).
    void TriggerFailAreaEvent();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<FailEventManager>& b);
};
