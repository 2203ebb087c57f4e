#pragma once

#include <cstdlib>
#include <filesystem>

// The game's levels/ folder: $ISLANDS_LEVELS when set, else found from this header's own
// place in the source tree (tests/content/ -> levels/), whatever folder the test runs in.
inline std::filesystem::path LevelFolder() {
    if (const char* env = std::getenv("ISLANDS_LEVELS"); env && *env) return env;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "levels";
}
