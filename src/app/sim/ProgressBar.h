#pragma once

#include <cstdio>
#include <string>

// A one-line progress bar redrawn in place on a terminal; on anything else it prints
// nothing, so logs and pipes stay clean. Other output should call Clear() first.
class ProgressBar {
public:
    // Draws on `out` only when it is a terminal and `wanted` is set.
    ProgressBar(std::FILE* out, bool wanted);
    ~ProgressBar() { Clear(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `done` of `total` (same units); `label` is shown after the bar. Redraws only when the
    // shown percentage changes.
    void Show(double done, double total, const std::string& label);
    // Wipes the bar's line, so that the next output starts clean.
    void Clear();
    bool drawing() const { return drawing_; }

private:
    std::FILE* out_;
    bool drawing_ = false;
    bool shown_ = false;
    int lastPercent_ = -1;
};
