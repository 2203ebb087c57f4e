/*
 * Turns strings into ImGui draw calls at a wanted size. LoadFonts fills faces_ with the smallest
 * first, and the drawing methods only read it, relying on that order. Draw shrinks the size when a
 * word is too wide for the box, has Layout cut the text into measured lines, places the block by
 * its alignment and hands the lines one by one to Put, which lays a dark rim under light colours.
 * Pick chooses which loaded face to scale from.
 */
#include "app/desktop/TextPainter.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "app/desktop/ScreenSpace.h"
#include "host/services/Log.h"

void TextPainter::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->AddFontDefault();
    faces_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(kFontFile, ec)) {
        Log::Warning(std::string("Desktop: no font at ") + kFontFile +
                     " (Debian's fonts-dejavu-core); the HUD uses ImGui's built-in face");
        faces_.push_back(io.Fonts->Fonts[0]);
        return;
    }
    for (float size : {22.0f, 44.0f, 88.0f}) {
        ImFontConfig config;
        config.OversampleH = size < 40 ? 2 : 1;
        config.OversampleV = 1;
        if (ImFont* f = io.Fonts->AddFontFromFileTTF(kFontFile, size, &config)) faces_.push_back(f);
    }
    if (faces_.empty()) {
        Log::Warning(std::string("Desktop: the font ") + kFontFile +
                     " could not be read; the HUD uses ImGui's built-in face");
        faces_.push_back(io.Fonts->Fonts[0]);
    }
}

const ImFont* TextPainter::Pick(float size) const {
    // Takes the first face that needs no more than about 11% enlarging: size 24 asks for 21.6 and
    // gets the 22 face, size 25 asks for 22.5 and gets the 44. Past the last face, that one is
    // stretched. faces_ must not be empty here, which Draw checks.
    for (const ImFont* f : faces_)
        if (f->FontSize >= size * 0.9f) return f;
    return faces_.back();
}

// The lines point into `text`, so they hold only as long as it does. Blank lines are kept: "a\n"
// gives two lines, the second empty but still taking up height.
std::vector<TextPainter::Line> TextPainter::Layout(const ImFont& font, const std::string& text,
                                                   float size, float wrapWidth) const {
    std::vector<Line> lines;
    const float scale = size / font.FontSize;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p <= end) {
        const char* paragraphEnd = p;
        while (paragraphEnd < end && *paragraphEnd != '\n') ++paragraphEnd;
        const char* q = p;
        do {
            const char* lineEnd = paragraphEnd;
            if (wrapWidth > 0) {
                lineEnd = font.CalcWordWrapPositionA(scale, q, paragraphEnd, wrapWidth);
                // When nothing fits, one byte is taken anyway; otherwise q would stand still and
                // the loop would not end.
                if (lineEnd == q) lineEnd = q + 1 <= paragraphEnd ? q + 1 : paragraphEnd;
            }
            // Trailing spaces stay out of the width, or centred and right-aligned lines would sit
            // too far left.
            const char* trimmed = lineEnd;
            while (trimmed > q && trimmed[-1] == ' ') --trimmed;
            const float width = font.CalcTextSizeA(size, FLT_MAX, 0, q, trimmed).x;
            lines.push_back({q, trimmed, width});
            q = lineEnd;
            while (q < paragraphEnd && *q == ' ') ++q;
        } while (q < paragraphEnd);
        p = paragraphEnd + 1;
    }
    return lines;
}

void TextPainter::Put(ImDrawList& list, const ImFont& font, float size, ImVec2 at, const Line& line,
                      Color color, float alpha) const {
    if (line.begin == line.end) return;
    const float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    if (luminance > 0.55f) {
        // A rim in eight directions and a drop below: the casual-game outline.
        const float r = std::max(1.0f, size / 14.0f);
        // The rim goes into the list first, so that the text lands on top of it. At size 28, r is
        // 2 and the drop sits 3.2 lower.
        const ImU32 rim = ScreenSpace::Pack({0.10f, 0.12f, 0.22f, 0.85f * color.a}, alpha);
        list.AddText(&font, size, {at.x, at.y + r * 1.6f}, rim, line.begin, line.end);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy)
                    list.AddText(&font, size, {at.x + dx * r, at.y + dy * r}, rim, line.begin,
                                 line.end);
    }
    list.AddText(&font, size, at, ScreenSpace::Pack(color, alpha), line.begin, line.end);
}

void TextPainter::Draw(ImDrawList& list, const std::string& text, ImVec2 min, ImVec2 max,
                       float size, Text::Alignment alignment, Color color, float alpha) const {
    if (text.empty() || size <= 0 || faces_.empty()) return;
    const float width = max.x - min.x;
    // A word wider than the box does not break: the text shrinks until it fits (to half its
    // size at most), as a label sized for a short word does in a narrow button.
    if (width > 0) {
        const ImFont& probe = *Pick(size);
        float widest = 0;
        const char* word = text.data();
        const char* end = text.data() + text.size();
        for (const char* p = word; p <= end; ++p)
            if (p == end || *p == ' ' || *p == '\n') {
                if (p > word)
                    widest = std::max(widest, probe.CalcTextSizeA(size, FLT_MAX, 0, word, p).x);
                word = p + 1;
            }
        // At size 40 in a box 100 wide, a word 120 wide gives 0.96 * 100 / 120 = 0.8, so size 32
        // and a word 96 wide. A word 300 wide stops at 0.5, and Layout then has to break it.
        if (widest > width) size *= std::max(0.5f, 0.96f * width / widest);
    }
    // Chosen anew, since the shrunk size may suit a smaller face.
    const ImFont& font = *Pick(size);
    // A little slack, so that a word shrunk to the width is not broken by rounding.
    const std::vector<Line> lines = Layout(font, text, size, width > size ? width + 1 : 0);
    const float lineHeight = size * 1.05f;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    using A = Text::Alignment;
    const int column =
        (alignment == A::UpperLeft || alignment == A::MiddleLeft || alignment == A::LowerLeft) ? 0
        : (alignment == A::UpperRight || alignment == A::MiddleRight || alignment == A::LowerRight)
            ? 2
            : 1;
    const int row =
        (alignment == A::UpperLeft || alignment == A::UpperCenter || alignment == A::UpperRight) ? 0
        : (alignment == A::LowerLeft || alignment == A::LowerCenter || alignment == A::LowerRight)
            ? 2
            : 1;
    // Two lines at size 20 make a block 42 high; in a box from 0 to 100 it starts at 0, 29 or 58.
    // A block taller than its box spills over, as nothing clips it.
    float y = row == 0 ? min.y : row == 2 ? max.y - blockHeight : (min.y + max.y - blockHeight) / 2;
    for (const Line& line : lines) {
        const float x = column == 0   ? min.x
                        : column == 2 ? max.x - line.width
                                      : (min.x + max.x - line.width) / 2;
        Put(list, font, size, {x, y}, line, color, alpha);
        y += lineHeight;
    }
}

void TextPainter::DrawCentred(ImDrawList& list, const std::string& text, ImVec2 centre, float size,
                              Color color, float alpha) const {
    // A box of no width is neither shrunk to nor wrapped at, so the lines centre on the point at
    // their full size.
    Draw(list, text, centre, centre, size, Text::Alignment::MiddleCenter, color, alpha);
}
