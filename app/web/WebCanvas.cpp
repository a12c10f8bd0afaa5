/*
 * Creates a WebGL2 context on the canvas and keeps the drawing buffer matched to the canvas's size
 * on the page. create() must come first, because it stores the selector that fitToPage() looks the
 * canvas up by; it then does the first fit itself.
 */
#include "app/web/WebCanvas.h"

#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cmath>

#include "app/web/BrowserCalls.h"

bool WebCanvas::create(const char* selector, std::string& error) {
    selector_ = selector;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = false;
    // Multisampling only where it is cheap: a real graphics chip on a screen of few pixels (on a
    // dense screen the drawing buffer's own pixels are fine enough, and a software renderer
    // pays for every sample).
    antialiased_ = devicePixelRatio() < 2.0 && !web_software_renderer();
    attributes.antialias = antialiased_;
    attributes.premultipliedAlpha = false;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector, &attributes);
    if (context <= 0) {
        error = "this browser offers no WebGL2 (error " + std::to_string(static_cast<int>(context)) + ")";
        return false;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the WebGL2 context cannot be made current";
        return false;
    }
    // Stored only once the context is current, so a failed create() leaves context_ as it was.
    context_ = static_cast<int>(context);
    fitToPage();
    return true;
}

// True means the buffer's size changed. False covers both an unchanged size and a canvas that
// could not be measured.
bool WebCanvas::fitToPage() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) {
        return false;
    }
    cssSize_ = {cssWidth, cssHeight};
    const double ratio = ratio_ > 0.0f ? ratio_ : 1.0;
    // A width of 360 CSS pixels at ratio 2 gives 720. The floor of 16 keeps a collapsed canvas
    // from getting an empty buffer.
    const int w = std::max(16, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(16, static_cast<int>(std::lround(cssHeight * ratio)));
    // Setting a canvas's size clears its contents even when the numbers are the same, so equal
    // sizes stop here.
    if (w == width_ && h == height_) return false;
    emscripten_set_canvas_element_size(selector_.c_str(), w, h);
    width_ = w;
    height_ = h;
    return true;
}

double WebCanvas::devicePixelRatio() {
    const double ratio = emscripten_get_device_pixel_ratio();
    // A ratio outside the range is replaced, not clamped: 3 stays 3, but 9 becomes 1, as does NaN,
    // which fails both comparisons.
    return ratio > 0.0 && ratio <= 8.0 ? ratio : 1.0;
}

void* WebCanvas::loadFunction(const char* name) { return emscripten_webgl_get_proc_address(name); }
