#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include "host/math/Color.h"
#include "host/ui/Text.h"

// Draws game text through ImGui draw lists: a round bold face at any size, wrapped to its
// box and aligned as the label asks, light text with a dark rim so that it reads over the
// sea and the grass. Sizes are in ImGui points.
class TextPainter {
public:
    // Where the game's face is looked for (Debian's fonts-dejavu-core).
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Adds the faces to ImGui's font atlas; call once after ImGui::CreateContext and before
    // the renderer backend builds its font texture. Without the font file the built-in
    // face is used (and a warning says so). The atlas' first face (the built-in one) stays
    // ImGui's default, for the debug overlay.
    void LoadFonts();

    // Inside [min, max] (top-left, bottom-right), wrapped at its width.
    void Draw(ImDrawList& list, const std::string& text, ImVec2 min, ImVec2 max, float size,
              Text::Alignment alignment, Color color, float alpha = 1) const;
    // Centred on `centre` (one line per line of `text`).
    void DrawCentred(ImDrawList& list, const std::string& text, ImVec2 centre, float size,
                     Color color, float alpha = 1) const;

private:
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    const ImFont* Pick(float size) const;
    std::vector<Line> Layout(const ImFont& font, const std::string& text, float size,
                             float wrapWidth) const;
    void Put(ImDrawList& list, const ImFont& font, float size, ImVec2 at, const Line& line,
             Color color, float alpha) const;

    std::vector<ImFont*> faces_;  // ascending size
};
