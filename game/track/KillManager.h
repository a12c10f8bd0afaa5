#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

class PlacementBehaviour;

// The kill queue of the turret sections: crowd members of the wrong colour wait here to be shot,
// the head first.
class KillManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<KillManager> instance{};

    // Members waiting to be killed; element 0 is killed next.
    std::vector<eng::Ref<PlacementBehaviour>> killList;

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<KillManager>& b);
};
