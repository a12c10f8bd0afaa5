#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

class PlacementBehaviour;

// A paint gate (tagged "PaintGate"): a crowd member entering it gives the whole crowd the gate's
// colour. The gate shows that colour on its own mesh and on its first child's.
class PaintGateBehaviour : public eng::Component {
public:
    eng::MaterialPtr myMaterial;  // where the gate's colour comes from
    glm::vec4 myColor{1.0f};      // the colour the crowd takes: myMaterial's, fully opaque
    eng::MaterialPtr matOne;      // the gate's own mesh material (its own copy)
    eng::MaterialPtr matTwo;      // its first child's mesh material (its own copy)

    // A crowd member entered the gate: the crowd's shared material tweens to the gate's colour.
    static void OnMemberEnters(PlacementBehaviour& member, eng::Collider& gate);

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::TypeBuilder<PaintGateBehaviour>& b);
};
