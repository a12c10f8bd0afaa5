#pragma once
#include "engine/core/Component.h"

// A block that slides across the track for as long as it exists: from wherever it stands to x = 0.8
// (2 s), then back and forth between -0.8 and 0.8, 2 s each way, all linear. Its dangerous part
// carries the tag "obstacle".
class ObstacleMoveBehaviour : public eng::Component {
public:
    static constexpr float kReach = 0.8f;  // world x of either end of the slide
    static constexpr float kSlideSeconds = 2.0f;

    void Start() override;
    static void Describe(eng::TypeBuilder<ObstacleMoveBehaviour>& b);
};
