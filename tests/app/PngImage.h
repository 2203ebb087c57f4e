/*
 * Holds a decoded picture as tightly packed RGB rows, for tests to look up single pixels.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A PNG read back into RGB bytes, top row first.
struct PngImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    static std::optional<PngImage> Read(const std::string& file);

    struct Pixel {
        int r, g, b;
    };
    // The caller keeps x and y inside the picture. With width 4, pixel (1, 2) starts at byte (2 *
    // 4 + 1) * 3 = 27.
    Pixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};
