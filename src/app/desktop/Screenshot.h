#pragma once

#include <string>

// Writes what the current GL framebuffer holds (`width` x `height` pixels, read from the
// back buffer before it is shown) to a PNG file, top row first. False, with the reason in
// `error`, when the file cannot be written.
class Screenshot {
public:
    static bool Write(const std::string& file, int width, int height, std::string& error);
};
