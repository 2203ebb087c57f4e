/*
 * Copies the back buffer into memory as RGBA bytes, turns the rows over, makes the pixels opaque
 * and lets stb write the PNG; the GL context must be current.
 */
#include "app/desktop/Screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "app/desktop/Gl.h"

bool Screenshot::Write(const std::string& file, int width, int height, std::string& error) {
    // Checked before the casts below, where a negative size would become a huge std::size_t.
    if (width <= 0 || height <= 0) {
        error = "screenshot " + file + ": the window has no pixels";
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL counts rows from the bottom, PNG from the top; the window is opaque.
    std::vector<unsigned char> flipped(pixels.size());
    // With a height of 3, row 0 of the file is GL's row 2, and row 2 is GL's row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "screenshot: could not write " + file + " (is the folder there and writable?)";
        return false;
    }
    return true;
}
