// A saved game of arbitrary values (any int or float, either type, under the game's keys and
// others, over an empty store or a real save): the start-up resumes it or falls back with
// warnings, plays, and saves again on quit.

#include <cstddef>
#include <cstdint>

#include "support/FuzzRuns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRuns::Save(data, size);
    return 0;
}
