#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"

namespace eng {

// Steering, following and the camera move by fixed amounts per pixel of drag and per frame, tuned on a
// portrait screen 720 pixels across at 60 frames a second. Hosts with a real screen therefore give the
// game its screen and touches in pixels of that reference (the same shape, the shorter side 720) and
// step it at most 60 times a second, so a drag plays the same on every screen.
namespace reference_screen {

constexpr int kShortSide = 720;
constexpr int kMaxFramesPerSecond = 60;

// A real screen of `w` x `h` pixels measured in reference pixels.
glm::ivec2 size(int w, int h);
// Reference pixels per real pixel on a real screen of `w` x `h` pixels.
float scale(int w, int h);
// Touches in real pixels, turned into reference pixels (positions and deltas).
std::vector<Touch> touches(std::vector<Touch> real, int w, int h);
// Game frames a second a host runs: the game's own cap, never above kMaxFramesPerSecond (0 or less:
// no cap asked, so the reference rate).
int frameRate(int targetFrameRate);

}  // namespace reference_screen
}  // namespace eng
