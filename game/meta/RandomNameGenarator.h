#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// A screen text that shows a random enemy name.
class RandomNameGenarator : public eng::Component {
public:
    std::vector<std::string> Names;  // filled at the first frame

    static constexpr int kNameCount = 8;
    static constexpr const char* kEnemyName = "敌";

    void Start() override;
    static void Describe(eng::TypeBuilder<RandomNameGenarator>& b);
};
