#pragma once

#include <cstdio>

#include "app/sim/SimReport.h"

// The page `islands sim --report FILE.html` writes: one self-contained HTML file (inline SVG,
// no scripts, nothing fetched) with each team's fighters, gold and meat over game time and
// the game's moments (start, conquests, win or loss) on a timeline.
class SimHtmlReport {
public:
    // Writes the page to `out` (opened by the caller, who checked it can be written before
    // the game started). Returns false when the writing failed.
    static bool Write(std::FILE* out, const SimReport& report, const SimReport::Facts& facts,
                      double gameSeconds);
};
