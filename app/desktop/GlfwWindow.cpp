/*
 * Opens a GLFW window with an OpenGL ES context and turns its mouse events into touches. GLFW
 * calls the static callbacks while events are processed; they find their object through the
 * window's user pointer, update its flags and feed the touch tracker, which pollTouches() then
 * reads. Except for the destructor, the methods that reach GLFW need a successful open() first.
 * GLFW expects window and event calls on the main thread.
 */
#include "app/desktop/GlfwWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>

namespace {

// File-wide because GLFW's error callback carries no user pointer. open() reads it right after a
// call fails.
std::string lastGlfwError;

void onGlfwError(int code, const char* description) {
    lastGlfwError = description ? description : "unknown";
    (void)code;
}

// Needs a current context, so the loader is of use only after open() has succeeded.
void* lookUp(const char* name) { return reinterpret_cast<void*>(glfwGetProcAddress(name)); }

}  // namespace

// The GL context goes with the window, so owners of GL objects must be destroyed first.
// glfwTerminate() shuts GLFW down for the whole process, which rules out a second GlfwWindow
// living alongside this one.
GlfwWindow::~GlfwWindow() {
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
}

bool GlfwWindow::open(const std::string& title, int width, int height, Showing showing, std::string& error) {
    const bool visible = showing != Showing::offscreen;
    // GLFW allows this before glfwInit(), and it has to come first for a failed start to leave its
    // reason.
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        error = "no display for a window (" + lastGlfwError + "); try xvfb-run";
        return false;
    }
    // Hints stay set until changed, so both creation attempts below share them.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUSED, showing == Showing::focused ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, showing == Showing::focused ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    if (visible) {
        // A portrait window that fits the screen: 720x1280 where there is room, smaller otherwise.
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            int x = 0, y = 0, w = 0, h = 0;
            glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
            if (h > 0 && height > h - 60) {
                // Width shrinks by the same factor as height to keep the shape. For 720x1280 on a
                // work area 1080 high, fit is 1020 / 1280 = 0.797, giving 573x1020.
                const float fit = static_cast<float>(h - 60) / static_cast<float>(height);
                width = std::max(160, static_cast<int>(static_cast<float>(width) * fit));
                height = std::max(280, static_cast<int>(static_cast<float>(height) * fit));
            }
        }
    }
    // Through EGL the context is made about 30 ms sooner than through GLX (Mesa, X11); where EGL
    // is missing or refuses, the window system's own way serves.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window_) {
        // Copied now, since the second attempt can overwrite the shared text.
        const std::string eglError = lastGlfwError;
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
        window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
        if (window_) std::fprintf(stderr, "window: EGL failed (%s); the context comes through the window system\n", eglError.c_str());
    }
    if (!window_) {
        error = "cannot open an OpenGL ES 3.0 window (" + lastGlfwError + ")";
        return false;
    }
    glfwMakeContextCurrent(window_);
    // Makes swapBuffers() wait for the display's refresh, which paces the play loop.
    glfwSwapInterval(1);
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, onMouseButton);
    glfwSetCursorPosCallback(window_, onCursor);
    glfwSetWindowFocusCallback(window_, onFocus);
    glfwSetWindowIconifyCallback(window_, onMinimise);
    // Focus gained during creation came before the callback was set, so the starting state is read
    // here.
    focused_ = hadFocus_ = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
    return true;
}

void* (*GlfwWindow::loader())(const char*) { return &lookUp; }

bool GlfwWindow::shouldClose() const { return glfwWindowShouldClose(window_); }

void GlfwWindow::swapBuffers() { glfwSwapBuffers(window_); }

void GlfwWindow::setTitle(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

glm::ivec2 GlfwWindow::framebufferSize() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    // A minimised window can report 0x0; at least 1 keeps later divisions by the size valid.
    return {std::max(1, w), std::max(1, h)};
}

// The cursor comes in window units, which can differ from pixels. With a 360x640 window, a
// 720x1280 buffer and touch scale 1, cursor (90, 160) becomes (180, 1280 - 320) = (180, 960).
glm::vec2 GlfwWindow::cursorInPixels() const {
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    int ww = 1, wh = 1;
    glfwGetWindowSize(window_, &ww, &wh);
    const glm::ivec2 fb = framebufferSize();
    const float sx = static_cast<float>(fb.x) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(fb.y) / static_cast<float>(std::max(1, wh));
    // Window y runs down from the top; touches run up from the bottom.
    return glm::vec2(static_cast<float>(x) * sx, static_cast<float>(fb.y) - static_cast<float>(y) * sy) * touchScale_;
}

// pressed_ keeps presses and releases in pairs. After releaseFinger() has ended a touch, the
// button's real release finds pressed_ false and is ignored.
void GlfwWindow::onMouseButton(GLFWwindow* window, int button, int action, int) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
    if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
    if (action == GLFW_PRESS && !self->pressed_) {
        self->pressed_ = true;
        self->touches_.press(0, self->cursorInPixels());
    } else if (action == GLFW_RELEASE && self->pressed_) {
        self->pressed_ = false;
        self->touches_.release(0, self->cursorInPixels());
    }
}

void GlfwWindow::onCursor(GLFWwindow* window, double, double) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
    if (self && self->pressed_) self->touches_.move(0, self->cursorInPixels());
}

void GlfwWindow::onFocus(GLFWwindow* window, int focused) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
    if (!self) return;
    self->focused_ = focused == GLFW_TRUE;
    // Stays true once set: hidden() counts lost focus only for a window that has had it.
    self->hadFocus_ = self->hadFocus_ || self->focused_;
}

void GlfwWindow::onMinimise(GLFWwindow* window, int minimised) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
    if (self) self->minimised_ = minimised == GLFW_TRUE;
}

void GlfwWindow::releaseFinger() {
    if (!pressed_) return;
    pressed_ = false;
    touches_.release(0, cursorInPixels());
}

std::vector<eng::Touch> GlfwWindow::pollTouches() {
    // The callbacks run inside this call, so it must precede frame() for new input to count in
    // this frame.
    glfwPollEvents();
    return touches_.frame();
}

// Reports the key state as of the last processed events, so it is as fresh as the latest
// pollTouches().
bool GlfwWindow::spaceHeld() const { return glfwGetKey(window_, GLFW_KEY_SPACE) == GLFW_PRESS; }
