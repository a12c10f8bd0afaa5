#pragma once
// Folder game/colour. Include cycles with other game folders, each made by the game's own calls:
//  colour <-> crowd: paint gates and colour areas are contact rules of the crowd's members, which
//                    they repaint and pop.

#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/core/Service.h"

class PlacementBehaviour;

// Remembers the last colour area the crowd entered, so a failure can be reported with that area.
class FailEventManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<FailEventManager> instance{};

    // The "EventArea" entity the crowd entered last; empty outside any recorded area.
    eng::EntityRef currentColorArea;

    // A crowd member entered an "EventArea": the marker goes off and becomes the last area entered.
    static void OnMemberEntersEventArea(PlacementBehaviour& member, eng::Collider& area);
    // Sends the analytics event named by the recorded area's code, with the level number; nothing
    // when no area is recorded (or the area carries no code).
    void TriggerFailAreaEvent();

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<FailEventManager>& b);
};
