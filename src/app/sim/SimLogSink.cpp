/*
 * Write settles the pending repeat count through Finish before it replaces lastLevel_ and last_,
 * because the count belongs to the old line.
 */
#include "app/sim/SimLogSink.h"

#include "app/sim/ProgressBar.h"

void SimLogSink::Write(Level level, const std::string& text) {
    if (level == Level::Error) ++errors;
    if (level == Level::Warning) ++warnings;
    // Empty messages are never folded. Three equal lines give one line and "2 more times".
    if (level == lastLevel_ && text == last_ && !last_.empty()) {
        ++repeats_;
        return;
    }
    Finish();
    progress_.Clear();
    stderr_.Write(level, text);
    lastLevel_ = level;
    last_ = text;
}

void SimLogSink::Finish() {
    if (repeats_ == 0) return;
    progress_.Clear();
    stderr_.Write(lastLevel_, "(the line above came " + std::to_string(repeats_) + " more time" +
                                  (repeats_ == 1 ? "" : "s") + ")");
    repeats_ = 0;
}
