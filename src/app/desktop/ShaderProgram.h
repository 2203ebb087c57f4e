#pragma once

#include <glm/mat4x4.hpp>
#include <optional>
#include <string>

#include "app/desktop/Gl.h"
#include "host/math/Color.h"
#include "host/math/Math.h"

// A linked GL program (owned; needs the GL context it was made in to be current).
class ShaderProgram {
public:
    // Compiles and links; on failure gives nothing and sets `error` to the GL log.
    static std::optional<ShaderProgram> Make(const char* vertexSource, const char* fragmentSource,
                                             std::string& error);
    ShaderProgram(ShaderProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    void Use() const { glUseProgram(id_); }
    GLint Location(const char* name) const { return glGetUniformLocation(id_, name); }
    void Set(GLint at, const glm::mat4& m) const;
    void Set(GLint at, Vector3 v) const { glUniform3f(at, v.x, v.y, v.z); }
    void Set(GLint at, Vector2 v) const { glUniform2f(at, v.x, v.y); }
    void Set(GLint at, Color c) const { glUniform4f(at, c.r, c.g, c.b, c.a); }
    void Set(GLint at, float f) const { glUniform1f(at, f); }
    void Set(GLint at, int i) const { glUniform1i(at, i); }

private:
    explicit ShaderProgram(GLuint id) : id_(id) {}
    GLuint id_ = 0;
};
