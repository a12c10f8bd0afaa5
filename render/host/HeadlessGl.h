#pragma once
#include <string>

#include "render/gl/GlFunctions.h"

namespace render {

// An OpenGL ES 3.0 context without a window or display (Mesa's surfaceless EGL platform, with
// an X display's EGL as the fallback), for tests, benchmarks and tools that draw into a
// RenderTarget. libEGL is opened at run time, so nothing links against it. Desktop only.
class HeadlessGl {
public:
    HeadlessGl() = default;
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    // Creates the context, makes it current and loads the GL table; false with a reason.
    bool create(std::string& error);
    // The loader to hand to the renderer (eglGetProcAddress).
    static GlLoader loader();
    // GL_RENDERER of the current context ("llvmpipe ..." under Mesa's software renderer).
    static std::string rendererName();

private:
    [[maybe_unused]] void* library_ = nullptr;  // unused in the browser build
    [[maybe_unused]] void* display_ = nullptr;
    [[maybe_unused]] void* context_ = nullptr;
};

}  // namespace render
