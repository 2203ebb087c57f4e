/*
 * Routes log calls through one process-wide sink pointer, which starts at a built-in
 * standard-error sink. The pointer is never null, so the forwarding functions use it unchecked.
 * The rest implements that default sink and the searches over captured entries.
 */
#include "host/services/Log.h"

#include <algorithm>
#include <cstdio>

namespace {
StderrLogSink g_default;
LogSink* g_sink = &g_default;
}  // namespace

void Log::Message(const std::string& text) { g_sink->Write(LogSink::Level::Message, text); }
void Log::Warning(const std::string& text) { g_sink->Write(LogSink::Level::Warning, text); }
void Log::Error(const std::string& text) { g_sink->Write(LogSink::Level::Error, text); }
void Log::Break() { g_sink->Break(); }

// The sink is borrowed, so it must outlive its installation. Passing the returned pointer back
// later restores the earlier sink.
LogSink* Log::SetSink(LogSink* sink) {
    LogSink* old = g_sink;
    g_sink = sink ? sink : &g_default;
    return old;
}

void StderrLogSink::Write(Level level, const std::string& text) {
    const char* prefix = level == Level::Error     ? "error: "
                         : level == Level::Warning ? "warning: "
                                                   : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

// Case-sensitive, and the level must match exactly: an Error entry does not satisfy a search for
// Warning.
bool CapturingLogSink::Contains(Level level, const std::string& fragment) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}

int CapturingLogSink::Count(Level level) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const Entry& e) { return e.level == level; }));
}
