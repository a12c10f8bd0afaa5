#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace render {

// How the floors read the light's depth picture this frame (strength 0: they do not).
struct ShadowLookup {
    glm::mat4 matrix{1.0f};         // world to the picture's texture coordinates and depth
    float strength = 0.0f;          // darkness of its shadows, 0 to 1
    float bias = 0.0f;              // depth units a floor is lifted toward the light before comparing
    float texel = 0.0f;             // one texel in texture coordinates
    glm::vec2 fade{0.0f, 1.0f};     // camera distances over which its shadows fade out
};

// Settings of one frame's picture shared by the passes.
struct FrameView {
    int width = 720, height = 1280;  // pixels drawn
    float outlineCapPixels = 3.0f;   // widest outline on this picture
    // Heights on screen (pixels) below which figures take the next cheaper mesh.
    float lodPixels[3] = {260.0f, 50.0f, 22.0f};
    float minOutlinePixels = 0.75f;  // thinner outlines are left out
    glm::vec3 skyTop{0.53f, 0.76f, 0.96f};
    glm::vec3 skyHorizon{0.86f, 0.94f, 1.0f};
    glm::vec2 fog{45.0f, 140.0f};    // distances where fog starts and hides everything
    ShadowLookup shadow;
};

}  // namespace render
