/*
 * Opens libEGL at run time, makes an OpenGL ES 3 context current without a surface and fills the
 * GL function table from it. The steps depend on each other: library, display, API, config,
 * context, make current, then load. When a step fails, the handles gathered so far stay in the
 * object for the destructor to release. There is no default framebuffer to draw into, so callers
 * need one of their own. The browser build has stubs that report failure.
 */
#include "render/host/HeadlessGl.h"

#include <cstdint>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace render {

#ifndef __EMSCRIPTEN__
namespace {

// The handful of EGL 1.5 entry points used here, declared by hand so no EGL header or library
// is needed at build time.
using EglDisplay = void*;
using EglConfig = void*;
using EglContext = void*;
using EglInt = int32_t;
// These must equal the values in the EGL headers. Attribute lists are key and value pairs that end
// with kEglNone.
constexpr EglInt kEglNone = 0x3038, kEglRenderableType = 0x3040, kEglSurfaceType = 0x3033,
                 kEglPbufferBit = 0x0001, kEglOpenGlEs3Bit = 0x0040, kEglContextClientVersion = 0x3098,
                 kEglOpenGlEsApi = 0x30A0, kEglRedSize = 0x3024, kEglGreenSize = 0x3023, kEglBlueSize = 0x3022;
constexpr unsigned kEglPlatformSurfacelessMesa = 0x31DD;

using GetProcAddressFn = void* (*)(const char*);
using GetPlatformDisplayFn = EglDisplay (*)(unsigned, void*, const intptr_t*);
using GetDisplayFn = EglDisplay (*)(void*);
using InitializeFn = unsigned (*)(EglDisplay, EglInt*, EglInt*);
using BindApiFn = unsigned (*)(unsigned);
using ChooseConfigFn = unsigned (*)(EglDisplay, const EglInt*, EglConfig*, EglInt, EglInt*);
using CreateContextFn = EglContext (*)(EglDisplay, EglConfig, EglContext, const EglInt*);
using MakeCurrentFn = unsigned (*)(EglDisplay, void*, void*, EglContext);
using DestroyContextFn = unsigned (*)(EglDisplay, EglContext);
using TerminateFn = unsigned (*)(EglDisplay);

// Shared by the whole process, because a GL loader is a plain function pointer and cannot carry an
// object. create() sets it; until then lookUp returns null.
GetProcAddressFn getProcAddress = nullptr;

void* lookUp(const char* name) { return getProcAddress ? getProcAddress(name) : nullptr; }

}  // namespace

HeadlessGl::~HeadlessGl() {
    if (!library_) return;
    auto makeCurrent = reinterpret_cast<MakeCurrentFn>(dlsym(library_, "eglMakeCurrent"));
    auto destroyContext = reinterpret_cast<DestroyContextFn>(dlsym(library_, "eglDestroyContext"));
    auto terminate = reinterpret_cast<TerminateFn>(dlsym(library_, "eglTerminate"));
    // The context is released from the thread first, since EGL puts off destroying one that is
    // still current. Terminating the display comes last, as the other calls need it.
    if (display_ && makeCurrent) makeCurrent(display_, nullptr, nullptr, nullptr);
    if (display_ && context_ && destroyContext) destroyContext(display_, context_);
    if (display_ && terminate) terminate(display_);
    // The library stays loaded: GL function pointers handed out may outlive this object.
}

bool HeadlessGl::create(std::string& error) {
    library_ = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (!library_) {
        error = "libEGL.so.1 not found (install libegl1 / libegl-mesa0)";
        return false;
    }
    auto sym = [&](const char* name) { return dlsym(library_, name); };
    getProcAddress = reinterpret_cast<GetProcAddressFn>(sym("eglGetProcAddress"));
    // This one came with EGL 1.5, so it may be null and is left out of the check below; the
    // default display is then used.
    auto getPlatformDisplay = reinterpret_cast<GetPlatformDisplayFn>(sym("eglGetPlatformDisplay"));
    auto getDisplay = reinterpret_cast<GetDisplayFn>(sym("eglGetDisplay"));
    auto initialize = reinterpret_cast<InitializeFn>(sym("eglInitialize"));
    auto bindApi = reinterpret_cast<BindApiFn>(sym("eglBindAPI"));
    auto chooseConfig = reinterpret_cast<ChooseConfigFn>(sym("eglChooseConfig"));
    auto createContext = reinterpret_cast<CreateContextFn>(sym("eglCreateContext"));
    auto makeCurrent = reinterpret_cast<MakeCurrentFn>(sym("eglMakeCurrent"));
    if (!getProcAddress || !getDisplay || !initialize || !bindApi || !chooseConfig || !createContext || !makeCurrent) {
        error = "libEGL lacks the EGL 1.4 entry points";
        return false;
    }
    EglInt major = 0, minor = 0;
    // Surfaceless first: needs no X server at all. Then whatever display EGL picks by default.
    if (getPlatformDisplay) display_ = getPlatformDisplay(kEglPlatformSurfacelessMesa, nullptr, nullptr);
    // A display handle alone proves little: the surfaceless platform can return one and still fail
    // to initialize, so both cases lead to the fallback.
    if (!display_ || !initialize(display_, &major, &minor)) {
        display_ = getDisplay(nullptr);
        if (!display_ || !initialize(display_, &major, &minor)) {
            error = "no EGL display (neither surfaceless nor default)";
            // Cleared so that the destructor does not terminate a display that was never
            // initialized.
            display_ = nullptr;
            return false;
        }
    }
    // Context creation uses the API bound to the thread, so this has to come before createContext.
    bindApi(kEglOpenGlEsApi);
    const EglInt configAttributes[] = {kEglRenderableType, kEglOpenGlEs3Bit, kEglSurfaceType, kEglPbufferBit,
                                       kEglRedSize, 8, kEglGreenSize, 8, kEglBlueSize, 8, kEglNone};
    EglConfig config = nullptr;
    EglInt count = 0;
    // Without a matching config the context is still tried with a null one, which drivers that
    // support configless contexts accept.
    if (!chooseConfig(display_, configAttributes, &config, 1, &count) || count < 1) config = nullptr;
    const EglInt contextAttributes[] = {kEglContextClientVersion, 3, kEglNone};
    context_ = createContext(display_, config, nullptr, contextAttributes);
    if (!context_) {
        error = "cannot create an OpenGL ES 3 context";
        return false;
    }
    // The two null arguments are the draw and read surfaces; a driver without surfaceless support
    // refuses here.
    if (!makeCurrent(display_, nullptr, nullptr, context_)) {
        error = "cannot make the context current without a surface";
        return false;
    }
    std::string missing;
    // Done last, when the context is current. Names that cannot be found come back in missing and
    // make the whole creation fail.
    if (!loadGlFunctions(&lookUp, missing)) {
        error = "GL functions missing: " + missing;
        return false;
    }
    return true;
}

GlLoader HeadlessGl::loader() { return &lookUp; }

#else  // __EMSCRIPTEN__: the browser always has its canvas context.

HeadlessGl::~HeadlessGl() = default;
bool HeadlessGl::create(std::string& error) {
    error = "no headless context in the browser";
    return false;
}
GlLoader HeadlessGl::loader() { return nullptr; }

#endif

// Needs a loaded table and a current context; without either the result is an empty string.
std::string HeadlessGl::rendererName() {
    if (!gl.GetString) return "";
    const GLubyte* name = gl.GetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace render
