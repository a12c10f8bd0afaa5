#pragma once

namespace eng {

// Edges of the screen that screen UI keeps clear, in screen pixels: a notch, rounded corners, a
// home indicator. The host reads them from the device; screen canvases lay their elements out in
// the screen minus these edges (the 3D view still fills the whole screen).
struct ScreenInsets {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    bool operator==(const ScreenInsets&) const = default;
};

}  // namespace eng
