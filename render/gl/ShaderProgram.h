#pragma once
#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/gl/GlHeaders.h"

namespace render {

// A linked GLSL ES 3.00 program. Sources are given without the "#version" line, which is added
// here, so every shader of the game is written in the one dialect WebGL2 also takes.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false with the compiler's log in `error`. `defines` go after the
    // version line (e.g. "#define OUTLINE\n"), letting one source serve several programs.
    bool build(const std::string& name, const std::string& vertex, const std::string& fragment,
               std::string& error, const std::string& defines = "");
    bool valid() const { return program_ != 0; }
    void use() const;

    // Uniform setters; unknown names are silently ignored (GL drops unused uniforms).
    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, const glm::vec2& v);
    void set(const char* name, const glm::vec3& v);
    void set(const char* name, const glm::vec4& v);
    void set(const char* name, const glm::mat4& m);

private:
    GLint location(const char* name);
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace render
