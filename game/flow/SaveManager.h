#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Service.h"

// The player's saved progress: money and the four upgrade levels. The values set on the entity are
// the first run's; a save in the save store replaces them on creation.
class SaveManager : public eng::Component {
public:
    // The registered instance of the current world (the first live one).
    static constexpr eng::Service<SaveManager> instance{};

    int money = 0;
    int earningLevel = 1;
    int StackLevel = 1;
    int attackLevel = 1;
    int defenceLevel = 1;

    // Writes every saved member to the save store; called after each purchase and payout.
    void SaveManagerSave();

    // Name of the save in the save store.
    static constexpr const char* kSaveName = "progress";

    void Awake() override;
    void OnDestroy() override;
    static void Describe(eng::TypeBuilder<SaveManager>& b);

private:
    // The saved members by name, in their stored order.
    std::vector<std::pair<std::string, int*>> members();
    void load();
};
