#pragma once
#include "render/scene/FrameScene.h"

namespace eng {
class World;
}

namespace render {

// Reads what a frame shows from the world, never changing it: the main camera, the sun, every
// enabled renderer, particle effect and world text on an active entity.
class SceneCollector {
public:
    // `aspect` is the picture's width over its height.
    static void collect(eng::World& world, float aspect, FrameScene& out);
};

}  // namespace render
