/*
 * Decodes a PNG file into an RGB image through stb_image, whose implementation is compiled here
 * and must be in no other source file of the program.
 */
#include "PngImage.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_OVERRIDES
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

std::optional<PngImage> PngImage::Read(const std::string& file) {
    int w = 0, h = 0, channels = 0;
    // The last argument forces three channels whatever the file holds; its own count lands in
    // channels, unused.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 3);
    if (!data) return std::nullopt;
    PngImage image;
    image.width = w;
    image.height = h;
    // Widened before multiplying so the byte count is not computed in int.
    image.rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(data);
    return image;
}
