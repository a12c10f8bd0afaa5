#pragma once
// Folder game/track. Include cycles with other game folders, each made by the game's own calls:
//  track <-> crowd: the elements' contact rules are looked up by the crowd's members, and the
//                   elements add members to the roster and take them out.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"

class PlacementBehaviour;

namespace eng {
class BoxCollider;
class WorldText;
}  // namespace eng

// A count gate on the track (tagged "ColorStageGate"): adds or removes members when the crowd runs
// through it. Gates stand in pairs side by side; entering one switches both off, so the player picks
// one of the pair. The label reads three times the gate's number ("+15" for 5), while the crowd
// changes by the number itself and the feedback text shows it ("+5").
class StageGateBehaviour : public eng::Component {
public:
    eng::EntityRef Panel;            // the gate's panel sprite: where the flash appears and its rest scale
    eng::TemplateRef panelTemplate;  // the same sprite as a template: the flash is a copy of it
    int MyNumber = 0;                // members added or removed; a removing gate lowers it to the crowd size
    bool redGate = false;            // true: removes members and reads "-"; false: adds and reads "+"
    eng::Ref<eng::WorldText> MyText;       // the label
    eng::Ref<eng::BoxCollider> otherGate;  // the trigger volume of the partner gate

    static constexpr float kFlashGrow = 0.1f;     // the flash copy swells by this on every axis
    static constexpr float kFlashSeconds = 0.3f;  // each way, and the fade

    // Flashes the gate's panel; a crowd member calls it when its trigger volume enters the gate.
    void DoPanelAction();
    // A crowd member entered the gate: the member reads its colour again and the gate acts.
    static void OnMemberEnters(PlacementBehaviour& member, eng::Collider& gate);
    // Takes members from the rear of the crowd (up to its size), then checks the crowd 0.5 s later.
    // Started as a timed routine by a removing gate.
    eng::Routine DeleteFromList();

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<StageGateBehaviour>& b);
};
