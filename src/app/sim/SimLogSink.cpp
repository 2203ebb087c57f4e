#include "app/sim/SimLogSink.h"

#include "app/sim/ProgressBar.h"

void SimLogSink::Write(Level level, const std::string& text) {
    if (level == Level::Error) ++errors;
    if (level == Level::Warning) ++warnings;
    progress_.Clear();
    stderr_.Write(level, text);
}
