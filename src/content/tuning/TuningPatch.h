#pragma once

#include <string>
#include <vector>

// Tuning values set over others: a level's own `tuning` object, or the command line's --set.
// Each names its value by its dotted path ("market.fighterPrice") and holds its numbers as
// checked (one for a number or a flag, two or three for a pair or a triple, a mask's bits as
// one).
struct TuningSetting {
    std::string path;
    std::vector<double> numbers;
    std::string text;  // as written ("market.fighterPrice=60"), for summaries
};

using TuningPatch = std::vector<TuningSetting>;
