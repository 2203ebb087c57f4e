/*
 * Uploads ImGui's font atlas as a texture and draws its command lists through one small shader.
 * Make compiles the shader first and creates the GL objects only after that worked. Render then
 * sets blending, scissor and projection, streams each list's vertices and indices into the same
 * two buffers and draws it command by command. ImGui's context must exist both when an object is
 * made and when it is destroyed, since both touch the font atlas.
 */
#include "app/desktop/ImGuiRenderer.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace {

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The vertex colour multiplies the texel; solid shapes work too, since ImGui points them at a
// white spot in the atlas.
const char* const kFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUV); }
)";

}  // namespace

std::unique_ptr<ImGuiRenderer> ImGuiRenderer::Make(std::string& error) {
    auto program = ShaderProgram::Make(kVertex, kFragment, error);
    if (!program) return nullptr;
    return std::unique_ptr<ImGuiRenderer>(new ImGuiRenderer(std::move(*program)));
}

ImGuiRenderer::ImGuiRenderer(ShaderProgram program) : program_(std::move(program)) {
    uProjection_ = program_.Location("uProjection");
    uTexture_ = program_.Location("uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The index buffer binding is stored in the vertex array, so the array is bound first and
    // unbound before other code can change that binding.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui carries the texture name as an opaque pointer and hands it back with each command;
    // Render casts it to a GLuint again.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_)));
    io.BackendRendererName = "islands_opengl3";
    // Promises ImGui that VtxOffset is honoured, so a list may exceed 65536 vertices with 16-bit
    // indices. Render must keep drawing with a base vertex for this to hold.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

ImGuiRenderer::~ImGuiRenderer() {
    if (font_) {
        glDeleteTextures(1, &font_);
        ImGui::GetIO().Fonts->SetTexID(nullptr);
    }
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void ImGuiRenderer::Render(const ImDrawData& data) const {
    const int fbWidth = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int fbHeight = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0) return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour blends by source alpha, while the alpha channel adds up coverage: alpha 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);
    program_.Use();
    const ImVec2 lo = data.DisplayPos;
    const ImVec2 hi{lo.x + data.DisplaySize.x, lo.y + data.DisplaySize.y};
    // Bottom is hi.y and top is lo.y, so that y grows downward as in ImGui's coordinates.
    program_.Set(uProjection_, glm::ortho(lo.x, hi.x, hi.y, lo.y, -1.0f, 1.0f));
    program_.Set(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const ImVec2 scale = data.FramebufferScale;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ResetRenderState is a marker value and not a function, so it must not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - lo.x) * scale.x,
                        y0 = (cmd.ClipRect.y - lo.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - lo.x) * scale.x,
                        y1 = (cmd.ClipRect.w - lo.y) * scale.y;
            // An empty clip rectangle shows nothing, and a negative width or height would be a GL
            // error in glScissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts scissor rows from the bottom: with a framebuffer 600 high, a clip from y
            // 100 to 200 starts at row 400.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // The index offset is given in bytes: IdxOffset 300 with 2-byte indices is byte 600.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(
                                         cmd.IdxOffset * sizeof(ImDrawIdx))),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}
