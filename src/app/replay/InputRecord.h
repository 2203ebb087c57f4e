#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/math/Math.h"

// A person's game kept as its inputs: what the game was started with (level, seed, tuning,
// the build that played it, the screen) and, for every fixed 1/60 s step of the game, the
// pointer events dispatched in it and any change of the screen's size. The game is
// deterministic, so playing the inputs back at the same steps plays the same game.
//
// The file is text, one fact a line, so that a damaged file is told by its line:
//   islands-record 1
//   version <build>
//   level <N>
//   seed <S>
//   tuning <what the values came from>
//   screen <width> <height> <native width> <native height> <dpi>
//   <step> down|move|up <x> <y>       (pixels from the bottom-left)
//   <step> screen <width> <height>
//   end <steps>
struct InputRecord {
    struct Input {
        enum class Kind { Down, Move, Up, Screen };
        long step = 0;  // dispatched at the start of this step, counted from 0
        Kind kind = Kind::Move;
        Vector2 at{0, 0};  // a pointer's position, or the screen's new size
    };

    static constexpr int kFormat = 1;

    std::string version;
    int level = 1;
    std::uint64_t seed = 0;
    std::string tuning = "built-in";
    int width = 0, height = 0, nativeWidth = 0, nativeHeight = 0;
    float dpi = 96;
    std::vector<Input> inputs;  // in step order
    long steps = 0;             // the game's length

    std::string Text() const;
    // The record in `text`, or none with `error` naming `file`, the line and what was wrong.
    static std::optional<InputRecord> Parse(const std::string& text, const std::string& file,
                                            std::string& error);
    static std::optional<InputRecord> Read(const std::filesystem::path& file, std::string& error);
    bool Write(const std::filesystem::path& file, std::string& error) const;
};
