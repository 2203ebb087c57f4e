#pragma once

#include <memory>
#include <string>

#include "app/desktop/Gl.h"
#include "app/desktop/ShaderProgram.h"

struct ImDrawData;

// Draws Dear ImGui's lists with OpenGL 3.3. The app does this itself rather than through
// ImGui 1.86's OpenGL 3 backend, whose built-in GL loader writes past the end of its table
// of entry points (the sanitizer build stops on it); the GL here is the one the world
// renderer uses. Owns the font texture and the buffers; needs its GL context current.
class ImGuiRenderer {
public:
    // Builds the font atlas' texture: call once the fonts are added. Gives nothing, with the
    // reason in `error`, when the shaders do not build.
    static std::unique_ptr<ImGuiRenderer> Make(std::string& error);
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;
    ~ImGuiRenderer();

    // Into the current framebuffer, over what is there.
    void Render(const ImDrawData& data) const;

private:
    explicit ImGuiRenderer(ShaderProgram program);

    ShaderProgram program_;
    GLint uProjection_ = -1, uTexture_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
};
