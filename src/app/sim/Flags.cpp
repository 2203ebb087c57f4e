#include "app/sim/Flags.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace {
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && at == end && !text.empty();
}
}  // namespace

bool Flags::Whole(const std::string& text, std::uint64_t& out) { return ParseWhole(text, out); }
bool Flags::Whole(const std::string& text, int& out) { return ParseWhole(text, out); }

Flags::File Flags::OpenForWriting(const std::string& flag, const std::string& path,
                                  std::string& error) {
    File file(std::fopen(path.c_str(), "w"));
    if (!file) error = flag + " " + path + ": cannot be written (" + std::strerror(errno) + ")";
    return file;
}
