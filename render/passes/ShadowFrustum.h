#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/scene/FrameScene.h"

namespace render {

// An axis-aligned box in the world.
struct WorldBox {
    glm::vec3 lo{0.0f}, hi{0.0f};
};

// Where the light's depth picture lies: an orthographic box along the light that holds the floor
// the camera sees up to a distance, and every caster between that floor and the light.
//
// The box is square, as wide as the seen floor's diameter (rounded up to whole steps), so its
// size does not change as the camera turns; its corner sits on whole texels of a grid fixed to the
// light, so the shadows' edges hold still as the camera moves. Only a new light direction moves
// the grid.
struct ShadowFrustum {
    glm::mat4 viewProjection{1.0f};  // world to the box's clip space (x, y, z from -1 to 1)
    float texelWorld = 0.0f;         // one texel's width, world units
    float depthRange = 1.0f;         // world units from the box's near side to its far side
    bool valid = false;              // false: no floor in view, nothing to shadow

    // `floorLow` and `floorHigh` bound the heights of the receiving floors; `distance` is how far
    // ahead of the camera the shadows reach (along its view); `resolution` the map's texels a side.
    static ShadowFrustum fit(const CameraView& camera, const glm::vec3& toLight, float floorLow, float floorHigh,
                             float distance, int resolution, const std::vector<WorldBox>& casters);

    // The part of the camera's view, up to `distance` ahead, between two heights: the corners of
    // that solid (empty when the view misses the band).
    // Whether a box's picture from the light falls on the box's square (false when not valid).
    bool overlaps(const WorldBox& box) const;

    static std::vector<glm::vec3> seenBand(const CameraView& camera, float low, float high, float distance);
};

}  // namespace render
