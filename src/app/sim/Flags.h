#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/bot/BotSkill.h"

// Checks of command-line values shared by `islands sim`, `batch` and `play`, done by hand so
// that each bad value gets one line naming the flag and what was expected.
class Flags {
public:
    struct FileCloser {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    // The whole of `text` as a whole number in the type's range (no sign for unsigned).
    static bool Whole(const std::string& text, std::uint64_t& out);
    static bool Whole(const std::string& text, int& out);
    // A --seed value into `out`; "" when good, else the line saying what was expected.
    static std::string Seed(const std::string& text, std::uint64_t& out);
    // The longest game a run may ask for: far beyond any game, yet its frames still count in
    // a long.
    static constexpr double kMaxMinutes = 1e6;
    // A --max-minutes value (or the hidden --seconds, `inSeconds`): "" when above 0 and at
    // most kMaxMinutes, else the line saying what was expected.
    static std::string GameTime(const std::string& flag, double value, bool inSeconds = false);
    // A --bot-skill value into `out`: "" when it names a skill, else the line saying what was
    // expected.
    static std::string Skill(const std::string& text, BotSkill& out);
    // "1 fighter", "2 fighters", "0 fighters": `n` and the noun, plural unless n is 1.
    static std::string Count(long long n, const std::string& noun);
    // A number as a message gives it back ("%g").
    static std::string Shown(double value);
    // Opens `path` for writing (truncating it); on failure `error` says why, naming `flag`.
    static File OpenForWriting(const std::string& flag, const std::string& path,
                               std::string& error);
};
