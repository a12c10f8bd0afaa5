#pragma once
#include <string>

#include "engine/core/Component.h"

// On an "EventArea" marker volume: the analytics event name of the colour area it marks.
class FailEventBehaviour : public eng::Component {
public:
    std::string colorAreaCode;

    static void Describe(eng::TypeBuilder<FailEventBehaviour>& b);
};
