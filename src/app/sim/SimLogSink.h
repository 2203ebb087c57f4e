#pragma once

#include <string>

#include "host/services/Log.h"

class ProgressBar;

// Writes the game's log to stderr (clearing the progress bar's line first) and counts it.
// A line repeated word for word (a dozen guards reporting the same unreachable spot) is
// written once, followed by how many more times it came when another line comes or at
// Finish; the counts count every one.
class SimLogSink : public LogSink {
public:
    explicit SimLogSink(ProgressBar& progress) : progress_(progress) {}
    void Write(Level level, const std::string& text) override;
    // Says how often the last line repeated, if it did.
    void Finish();
    int errors = 0;
    int warnings = 0;

private:
    ProgressBar& progress_;
    StderrLogSink stderr_;
    Level lastLevel_ = Level::Message;
    std::string last_;
    int repeats_ = 0;
};
