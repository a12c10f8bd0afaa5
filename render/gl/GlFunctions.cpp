/*
 * Fills the process-wide table of GL pointers by name and remembers whether all were found.
 */
#include "render/gl/GlFunctions.h"

namespace render {

GlFunctions gl;

namespace {
bool loaded = false;
}

bool loadGlFunctions(GlLoader loader, std::string& missing) {
    missing.clear();
    if (!loader) {
        missing = "(no loader)";
        return false;
    }
// Each missing name is added to the list and the loop of lookups goes on, so one failure reports
// them all.
#define RENDER_GL_LOAD(type, name)                                          \
    gl.name = reinterpret_cast<type>(loader("gl" #name));                   \
    if (!gl.name) missing += (missing.empty() ? "" : ", ") + std::string("gl" #name);
    RENDER_GL_FUNCTIONS(RENDER_GL_LOAD)
#undef RENDER_GL_LOAD
    loaded = missing.empty();
    return loaded;
}

bool glLoaded() { return loaded; }

}  // namespace render
