#pragma once

#include <string>
#include <vector>

// The diagnostic log. Messages go to the installed sink (standard error by default).
class LogSink {
public:
    enum class Level { Message, Warning, Error };
    virtual ~LogSink() = default;
    virtual void Write(Level level, const std::string& text) = 0;
    virtual void Break() {}  // a debugger-pause request
};

class Log {
public:
    static void Message(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    // Asks an attached debugger to pause; a no-op for sinks that have none.
    static void Break();

    // Installs a sink (nullptr restores the default); returns the previous one.
    static LogSink* SetSink(LogSink* sink);
};

// Writes to standard error with a level prefix.
class StderrLogSink : public LogSink {
public:
    void Write(Level level, const std::string& text) override;
};

// Keeps everything written, for tests.
class CapturingLogSink : public LogSink {
public:
    struct Entry {
        Level level;
        std::string text;
    };
    void Write(Level level, const std::string& text) override { entries.push_back({level, text}); }
    void Break() override { ++breaks; }
    bool Contains(Level level, const std::string& fragment) const;
    int Count(Level level) const;

    std::vector<Entry> entries;
    int breaks = 0;
};
