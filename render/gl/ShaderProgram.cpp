/*
 * Compiles a vertex and a fragment shader, links them and sets uniforms by name. build() has to
 * succeed before use(), and use() before set(), because the glUniform calls act on whichever
 * program is current. Uniform locations are looked up once and cached until the next successful
 * build.
 */
#include "render/gl/ShaderProgram.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "render/gl/GlFunctions.h"

namespace render {

namespace {

// The version directive has to come first in the source, so this is placed before the defines. ES
// fragment shaders have no default float precision, and sampler2D would otherwise default to lowp.
constexpr const char* kHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n";

// Returns the shader name, or 0 with the driver's message in log; a failed shader is deleted here,
// so the caller has nothing to free.
GLuint compile(GLenum kind, const std::string& source, std::string& log) {
    GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero. At least one zeroed char is kept, so an
        // empty log still reads as an empty string.
        std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
        gl.GetShaderInfoLog(shader, length, nullptr, buffer.data());
        log = buffer.data();
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ && gl.DeleteProgram) gl.DeleteProgram(program_);
}

bool ShaderProgram::build(const std::string& name, const std::string& vertex, const std::string& fragment,
                          std::string& error, const std::string& defines) {
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, kHeader + defines + vertex, log);
    if (!vs) {
        error = name + " vertex shader: " + log;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, kHeader + defines + fragment, log);
    if (!fs) {
        gl.DeleteShader(vs);
        error = name + " fragment shader: " + log;
        return false;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // A deleted shader lives on while it is attached, so deleting both here leaves them to be
    // freed together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> buffer(static_cast<size_t>(length > 1 ? length : 1), '\0');
        gl.GetProgramInfoLog(program, length, nullptr, buffer.data());
        error = name + " link: " + buffer.data();
        gl.DeleteProgram(program);
        return false;
    }
    // The old program is replaced only after a good link, so a failed rebuild leaves the previous
    // one usable. Its cached locations go too, as the new program may number them differently.
    if (program_) gl.DeleteProgram(program_);
    program_ = program;
    locations_.clear();
    return true;
}

void ShaderProgram::use() const { gl.UseProgram(program_); }

GLint ShaderProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = gl.GetUniformLocation(program_, name);
    // A missing name is cached as -1 as well, which spares the driver a repeated query; the
    // setters skip negative locations.
    locations_.emplace(name, loc);
    return loc;
}

void ShaderProgram::set(const char* name, int v) {
    if (GLint l = location(name); l >= 0) gl.Uniform1i(l, v);
}
void ShaderProgram::set(const char* name, float v) {
    if (GLint l = location(name); l >= 0) gl.Uniform1f(l, v);
}
void ShaderProgram::set(const char* name, const glm::vec2& v) {
    if (GLint l = location(name); l >= 0) gl.Uniform2f(l, v.x, v.y);
}
void ShaderProgram::set(const char* name, const glm::vec3& v) {
    if (GLint l = location(name); l >= 0) gl.Uniform3f(l, v.x, v.y, v.z);
}
void ShaderProgram::set(const char* name, const glm::vec4& v) {
    if (GLint l = location(name); l >= 0) gl.Uniform4f(l, v.x, v.y, v.z, v.w);
}
void ShaderProgram::set(const char* name, const glm::mat4& m) {
    // glm stores matrices column by column, as GL expects, so no transpose is asked for.
    if (GLint l = location(name); l >= 0) gl.UniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace render
