/*
 * Defines the table of OpenGL ES functions that the renderer calls through, with one macro list as
 * its single source. The list is expanded once here, to declare a pointer per function, and once
 * in loadGlFunctions, to look each one up, so the members and the lookups cannot drift apart. To
 * use another GL function, add one line with its pointer type and its name without the "gl"
 * prefix; the loader puts the prefix back. The order is fixed by nothing but readability. Loading
 * has to come before the first call, with the context current, and the table is then shared by the
 * render code.
 */
#pragma once
#include <string>

#include "render/gl/GlHeaders.h"

namespace render {

// Looks up a GL function by name: glfwGetProcAddress on the desktop, eglGetProcAddress in a
// headless context, emscripten's lookup in the browser.
using GlLoader = void* (*)(const char* name);

// Every OpenGL ES 3.0 entry point the renderer uses, and nothing beyond ES 3.0 (WebGL2 offers
// exactly this set). X(type, name) expands once per function.
#define RENDER_GL_FUNCTIONS(X)                                             \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                               \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                 \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                     \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                   \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                           \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                       \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                                     \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)             \
    X(PFNGLCLEARPROC, Clear)                                               \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                     \
    X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                                   \
    X(PFNGLCOLORMASKPROC, ColorMask)                                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                               \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                               \
    X(PFNGLCREATESHADERPROC, CreateShader)                                 \
    X(PFNGLCULLFACEPROC, CullFace)                                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                     \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                   \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                 \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                     \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                       \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                       \
    X(PFNGLDISABLEPROC, Disable)                                           \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                     \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                   \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                 \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)               \
    X(PFNGLENABLEPROC, Enable)                                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)           \
    X(PFNGLFINISHPROC, Finish)                                             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                 \
    X(PFNGLFRONTFACEPROC, FrontFace)                                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                           \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                         \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                           \
    X(PFNGLGETERRORPROC, GetError)                                         \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                       \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                 \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                         \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                   \
    X(PFNGLGETSTRINGPROC, GetString)                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                     \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                   \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                   \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                     \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                   \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                 \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                     \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                               \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                               \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                       \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                       \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                       \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                         \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                   \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                   \
    X(PFNGLVIEWPORTPROC, Viewport)

// One pointer per entry of the list, named without the prefix, so a call reads gl.Clear(...) for
// glClear. The entry X(PFNGLCLEARPROC, Clear) becomes the member "PFNGLCLEARPROC Clear = nullptr".
// Pointers start null and a failed lookup leaves its pointer null, so a call made before loading,
// or after a failed load, may go through a null pointer. Destructors that can run without a
// successful load, such as those of SceneRenderer and DataTexture, therefore test the delete
// function before calling it. The macro is undefined again right after use to keep its name out of
// the files that include this header.
struct GlFunctions {
#define RENDER_GL_MEMBER(type, name) type name = nullptr;
    RENDER_GL_FUNCTIONS(RENDER_GL_MEMBER)
#undef RENDER_GL_MEMBER
};

// The table every render file calls through (one GL context per process).
extern GlFunctions gl;

// Fills `gl` through the loader; false with the names that could not be found. Call with the
// context current.
bool loadGlFunctions(GlLoader loader, std::string& missing);
// True once loadGlFunctions has found every name in the list; false before the first load and
// after one that missed a name. A call with a null loader returns early and leaves this answer and
// the table as they were. SceneRenderer::init asks it in order to skip a second lookup, so
// pointers already loaded, for instance by a host that called loadGlFunctions itself, are kept.
// The answer belongs to the process and not to a context: it does not tell whether a context is
// current, and it does not turn false when a context is destroyed.
bool glLoaded();

}  // namespace render
