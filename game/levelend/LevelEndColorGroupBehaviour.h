#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

class LevelEndAreaBehaviour;

// The player's colour areas at the arena: the false ones close two seconds after the crowd's last
// member went in, the true one closes with the first member that survives in it, and a second later
// the fight starts.
class LevelEndColorGroupBehaviour : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<LevelEndColorGroupBehaviour> instance{};

    std::vector<eng::Ref<LevelEndAreaBehaviour>> colorAreas;

    void CloseFalseAreas();
    // Acts on its first call only.
    void CloseTrueArea();
    // Hands over to the fight (run one second after the true area closed).
    void StartLevelEndFight();
    bool trueAreaClosed() const { return once; }
    // How often the fight was handed over to.
    int fightStarts = 0;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    static void Describe(eng::TypeBuilder<LevelEndColorGroupBehaviour>& b);

private:
    static void closeArea(eng::Entity& area);
    bool once = false;
};
