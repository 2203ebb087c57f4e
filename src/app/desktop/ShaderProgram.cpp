/*
 * Compiles a vertex and a fragment shader, links them and wraps the program's id in an object that
 * deletes it. Make deletes what it has created before it returns on a failure. An id of 0 means
 * the object owns nothing, as after a move.
 */
#include "app/desktop/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace {

// Returns 0 on failure, which is never a valid shader id. The log buffer has at least one zero
// byte, so it is a valid string even when GL has no log.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + log.data();
    glDeleteShader(s);
    return 0;
}

}  // namespace

std::optional<ShaderProgram> ShaderProgram::Make(const char* vertexSource,
                                                 const char* fragmentSource, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return std::nullopt;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return std::nullopt;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps attached shaders until the program itself goes, so they can be deleted here whether
    // or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(p, length, nullptr, log.data());
        error = std::string("shader program does not link: ") + log.data();
        glDeleteProgram(p);
        return std::nullopt;
    }
    return ShaderProgram(p);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// Uniforms go to the program in use, so Use() must come first.
void ShaderProgram::Set(GLint at, const glm::mat4& m) const {
    glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(m));
}
