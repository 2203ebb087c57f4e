#pragma once

#include <string>

// The flags of `islands replay`, as given on the command line (checked by ReplayCommand).
struct ReplayOptions {
    std::string file;       // the record `islands play --record` wrote
    bool headless = false;  // play it back without a window, as fast as it goes
    std::string levels;     // the level files' folder; "" = found next to the program
};
