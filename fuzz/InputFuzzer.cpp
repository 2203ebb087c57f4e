// Arbitrary pointer events, button taps, pauses and frames during a new game.

#include <cstddef>
#include <cstdint>

#include "support/FuzzRuns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRuns::Input(data, size);
    return 0;
}
