#pragma once

#include <string>

#include "host/services/Log.h"

class ProgressBar;

// Writes the game's log to stderr (clearing the progress bar's line first) and counts it.
class SimLogSink : public LogSink {
public:
    explicit SimLogSink(ProgressBar& progress) : progress_(progress) {}
    void Write(Level level, const std::string& text) override;
    int errors = 0;
    int warnings = 0;

private:
    ProgressBar& progress_;
    StderrLogSink stderr_;
};
