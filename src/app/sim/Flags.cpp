/*
 * Checks command-line values and words the complaints. The checks that return a string give "" for
 * a good value, so whatever else comes back is the line to print; the other helpers parse, format
 * or open a file.
 */
#include "app/sim/Flags.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

namespace {
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    // from_chars takes no leading plus or space, and a minus only for signed types, so "-1" is no
    // seed. "12x" leaves 12 in `out` and still returns false: read `out` only on true.
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && at == end && !text.empty();
}
}  // namespace

bool Flags::Whole(const std::string& text, std::uint64_t& out) { return ParseWhole(text, out); }
bool Flags::Whole(const std::string& text, int& out) { return ParseWhole(text, out); }

std::string Flags::Seed(const std::string& text, std::uint64_t& out) {
    if (Whole(text, out)) return "";
    return "--seed: expected a whole number from 0 to 18446744073709551615, got \"" + text + "\"";
}

std::string Flags::Skill(const std::string& text, BotSkill& out) {
    if (const std::optional<BotSkill> skill = BotSkill::Named(text)) {
        out = *skill;
        return "";
    }
    return "--bot-skill: expected novice, casual or expert, got \"" + text + "\"";
}

std::string Flags::GameTime(const std::string& flag, double value, bool inSeconds) {
    const double most = inSeconds ? kMaxMinutes * 60 : kMaxMinutes;
    if (std::isfinite(value) && value > 0 && value <= most) return "";
    return flag + ": expected a positive number of " + (inSeconds ? "seconds" : "minutes") +
           ", at most " + Shown(most) + ", got " + Shown(value);
}

std::string Flags::Count(long long n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string Flags::Shown(double value) {
    char text[32];
    // Ten digits show the limit in seconds as 60000000; plain %g would give 6e+07.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

Flags::File Flags::OpenForWriting(const std::string& flag, const std::string& path,
                                  std::string& error) {
    File file(std::fopen(path.c_str(), "w"));
    // errno still holds fopen's reason here; the File returned is then null.
    if (!file) error = flag + " " + path + ": cannot be written (" + std::strerror(errno) + ")";
    return file;
}
