#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/level/LevelProblem.h"

// The tuning fuzz target's body, shared with the test that replays its seed inputs: the bytes
// are a tuning file. The loader rejects it with problems, each naming the file and saying
// what was wrong, or gives a tuning whose every value, written as the file writes it, reads
// back as the same value through --set; a good tuning is then played on level 1 for a few
// seconds, no bot. A broken rule prints what broke and aborts.
class TuningFuzzRun {
public:
    struct Outcome {
        bool played = false;
        std::vector<LevelProblem> problems;
        int frames = 0;
    };

    static constexpr int kFrames = 300;

    static Outcome Run(const std::uint8_t* data, std::size_t size);
};
