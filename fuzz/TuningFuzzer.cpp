// A tuning file of arbitrary bytes: the loader rejects it with its problems, or the tuning it
// makes reads back value for value and is played for a few seconds.

#include <cstddef>
#include <cstdint>

#include "support/TuningFuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TuningFuzzRun::Run(data, size);
    return 0;
}
