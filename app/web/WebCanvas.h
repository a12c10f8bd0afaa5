#pragma once
#include <string>

// The page's canvas and its WebGL2 context. The drawing buffer follows the canvas's CSS size
// times the device's pixel ratio, so text and outlines stay sharp on phone screens.
class WebCanvas {
public:
    // Creates a WebGL2 context on the canvas and makes it current; false with a reason.
    bool create(const char* selector, std::string& error);
    // Matches the drawing buffer to the canvas's CSS size and pixel ratio; true when it changed.
    bool fitToPage();
    int width() const { return width_; }
    int height() const { return height_; }
    // Looks up a WebGL2 function by its GL name, for the renderer's function table.
    static void* loadFunction(const char* name);

private:
    std::string selector_;
    int width_ = 0;
    int height_ = 0;
    int context_ = 0;
};
