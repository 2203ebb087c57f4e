/*
 * Redraws one terminal line when the whole percentage moves; Clear forgets the last percentage, so
 * the next Show draws even at the same one.
 */
#include "app/sim/ProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace {
constexpr int kWidth = 30;
}

ProgressBar::ProgressBar(std::FILE* out, bool wanted)
    : out_(out), drawing_(wanted && isatty(fileno(out)) == 1) {}

void ProgressBar::Show(double done, double total, const std::string& label) {
    if (!drawing_ || total <= 0) return;
    // Both figures round down: 1 of 8 gives f = 0.125, shown as 12% with 3 of the 30 cells filled.
    const double f = std::clamp(done / total, 0.0, 1.0);
    const int percent = static_cast<int>(f * 100);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    const int filled = static_cast<int>(f * kWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(out_, "\r\033[K[%s] %3d%% %s", bar.c_str(), percent, label.c_str());
    std::fflush(out_);
    shown_ = true;
}

void ProgressBar::Clear() {
    if (!drawing_ || !shown_) return;
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    shown_ = false;
    lastPercent_ = -1;
}
