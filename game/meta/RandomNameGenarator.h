#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// A screen text that shows a random enemy name.
class RandomNameGenarator : public eng::Component {
public:
    std::vector<std::string> Names;  // filled at the first frame, each the enemy name of the text table

    static constexpr int kNameCount = 8;

    void Start() override;
    static void Describe(eng::TypeBuilder<RandomNameGenarator>& b);
};
