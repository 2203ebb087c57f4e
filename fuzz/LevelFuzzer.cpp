// A level file of arbitrary bytes: the loader rejects it with its problems, or the level it
// makes is built, started and played for a few seconds.

#include <cstddef>
#include <cstdint>

#include "support/FuzzRuns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzRuns::Level(data, size);
    return 0;
}
