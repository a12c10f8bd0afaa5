#pragma once
#include <string>

#include <glm/vec2.hpp>

// The page's canvas and its WebGL2 context. The drawing buffer follows the canvas's CSS size
// times a pixel ratio the host chooses (the device's, capped and lowered when frames run long),
// so text and outlines stay sharp on phone screens without drawing more pixels than it can.
class WebCanvas {
public:
    // Creates a WebGL2 context on the canvas and makes it current; false with a reason.
    bool create(const char* selector, std::string& error);
    // Matches the drawing buffer to the canvas's CSS size and pixel ratio; true when it changed.
    bool fitToPage();
    // The drawing buffer's pixels per CSS pixel (applied by the next fitToPage).
    void setPixelRatio(float ratio) { ratio_ = ratio; }
    float pixelRatio() const { return ratio_; }
    // The canvas's size on the page, in CSS pixels, as the last fitToPage found it.
    glm::dvec2 cssSize() const { return cssSize_; }
    bool antialiased() const { return antialiased_; }
    // The device's pixels per CSS pixel (1 when the browser says something absurd).
    static double devicePixelRatio();
    int width() const { return width_; }
    int height() const { return height_; }
    // Looks up a WebGL2 function by its GL name, for the renderer's function table.
    static void* loadFunction(const char* name);

private:
    std::string selector_;
    int width_ = 0;
    int height_ = 0;
    int context_ = 0;
    float ratio_ = 1.0f;
    glm::dvec2 cssSize_{0.0};
    bool antialiased_ = false;
};
