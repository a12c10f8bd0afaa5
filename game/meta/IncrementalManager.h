#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"

class IncrementalButtonBehaviour;

// The start screen: the earning and crowd-size upgrade buttons shown before the run, from level 2 on.
// It hides when the player starts to run.
class IncrementalManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<IncrementalManager> instance{};

    std::vector<eng::Ref<IncrementalButtonBehaviour>> Buttons;

    // Refreshes every button of the screen.
    void CheckButtonStatus();

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<IncrementalManager>& b);
};
