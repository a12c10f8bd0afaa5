#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Service.h"
#include "engine/core/TypeRegistry.h"

// Holds the floating dollar template that the arena fight spawns over each survivor.
class PrefabManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<PrefabManager> instance{};

    eng::TemplateRef dollarPrefab;

    void Awake() override { instance.claim(*this); }
    void OnDestroy() override { instance.release(*this); }
    static void Describe(eng::TypeBuilder<PrefabManager>& b);
};
