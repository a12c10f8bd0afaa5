#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"

struct GLFWwindow;

// A GLFW window with an OpenGL ES 3.0 context, and its mouse and keyboard turned into the
// engine's touches (the left button is one finger; origin bottom-left, y up, in the pixels of
// the drawing buffer times the touch scale) and the Space key.
class GlfwWindow {
public:
    GlfwWindow() = default;
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // How the window appears: not at all (off-screen work), shown with the focus (play), or shown
    // without taking the focus (a start-up timing run, gone again at once: it leaves the focus where
    // the person, or another window on the same display, has it).
    enum class Showing { offscreen, focused, unfocused };

    // Opens the window and makes its context current; false with a reason (no display, no ES 3.0).
    bool open(const std::string& title, int width, int height, Showing showing, std::string& error);
    bool shouldClose() const;
    void swapBuffers();
    void setTitle(const std::string& title);
    // Processes window events and returns this frame's touches.
    std::vector<eng::Touch> pollTouches();
    // Touches in the game's pixels: drawing-buffer pixels times `scale`, scaled before they are
    // tracked, so that a touch's movement is the difference of its positions exactly, as in a script.
    void setTouchScale(float scale) { touchScale_ = scale; }
    bool spaceHeld() const;
    // Minimised, or out of focus after having had it (a bare virtual display never gives focus,
    // and its window must still play).
    bool hidden() const { return minimised_ || (hadFocus_ && !focused_); }
    // Lets go of the finger, as when the window is left with the button still down.
    void releaseFinger();
    // Size of the drawing buffer in pixels (differs from the window size on high-density screens).
    glm::ivec2 framebufferSize() const;
    static void* (*loader())(const char*);

private:
    glm::vec2 cursorInPixels() const;
    static void onMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void onCursor(GLFWwindow* window, double x, double y);
    static void onFocus(GLFWwindow* window, int focused);
    static void onMinimise(GLFWwindow* window, int minimised);

    GLFWwindow* window_ = nullptr;
    eng::TouchTracker touches_;
    bool pressed_ = false;
    float touchScale_ = 1.0f;
    bool focused_ = false;
    bool hadFocus_ = false;
    bool minimised_ = false;
};
