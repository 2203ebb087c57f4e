/*
 * Turns a recorded game into text and back. Write puts out what Text builds; Read loads a file
 * whole and hands it to Parse, which checks each line as it goes and stops at the first mistake.
 * Text and Parse must change together, since the header is read in a fixed order and the input
 * words are matched by name. kFormat is the number by which Parse turns away a file laid out
 * differently.
 */
#include "app/replay/InputRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Floats written so that they read back to the same bits.
std::string Num(float v) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart; 0.1f comes out as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

const char* KindName(InputRecord::Input::Kind kind) {
    switch (kind) {
        case InputRecord::Input::Kind::Down:
            return "down";
        case InputRecord::Input::Kind::Move:
            return "move";
        case InputRecord::Input::Kind::Up:
            return "up";
        case InputRecord::Input::Kind::Screen:
            return "screen";
    }
    return "move";
}

// True only when the number takes up the whole word and fits T: "12x" stops early and
// "99999999999" overflows an int. from_chars takes no leading plus, and no minus for an unsigned T
// such as the seed's.
template <class T>
bool Whole(const std::string& word, T& out) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool Real(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // The end check refuses trailing characters, isfinite refuses the "inf" and "nan" that strtod
    // accepts, and the 1e7 limit keeps a size well inside an int when playback rounds it.
    if (end != word.c_str() + word.size() || !std::isfinite(v) || std::abs(v) > 1e7) return false;
    out = static_cast<float>(v);
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

std::string InputRecord::Text() const {
    std::string text = "islands-record " + std::to_string(kFormat) + "\n";
    text += "version " + version + "\n";
    text += "level " + std::to_string(level) + "\n";
    text += "seed " + std::to_string(seed) + "\n";
    text += "tuning " + tuning + "\n";
    text += "screen " + std::to_string(width) + " " + std::to_string(height) + " " +
            std::to_string(nativeWidth) + " " + std::to_string(nativeHeight) + " " + Num(dpi) +
            "\n";
    for (const Input& in : inputs) {
        text += std::to_string(in.step) + " " + KindName(in.kind) + " ";
        // A screen size is written as whole pixels; a pointer position keeps its fraction.
        if (in.kind == Input::Kind::Screen)
            text +=
                std::to_string(std::lround(in.at.x)) + " " + std::to_string(std::lround(in.at.y));
        else
            text += Num(in.at.x) + " " + Num(in.at.y);
        text += "\n";
    }
    // Comes last so that Parse can tell a complete file from one cut short.
    text += "end " + std::to_string(steps) + "\n";
    return text;
}

std::optional<InputRecord> InputRecord::Parse(const std::string& text, const std::string& file,
                                              std::string& error) {
    InputRecord r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // `number` is the line being read, counted from 1, so it has to go up before any check that
    // can fail.
    const auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    // The header, in its order.
    const char* const header[] = {"islands-record", "version", "level", "seed", "tuning", "screen"};
    for (const char* key : header) {
        ++number;
        if (!std::getline(in, line))
            return fail(std::string("the file ends where \"") + key + "\" was expected");
        const std::vector<std::string> w = Words(line);
        if (w.empty() || w[0] != key)
            return fail(std::string("expected \"") + key + " ...\", got \"" + line + "\"");
        // The text after the key and one space, inner spaces kept, since a version or tuning may
        // hold several words. "tuning built-in" has 15 characters, more than 6 + 1, so the rest
        // starts at 7; a bare key gives an empty rest.
        const std::string rest = line.size() > w[0].size() + 1 ? line.substr(w[0].size() + 1) : "";
        const std::string k = key;
        if (k == "islands-record") {
            int format = 0;
            if (w.size() != 2 || !Whole(w[1], format))
                return fail("not an Islands input record (expected \"islands-record " +
                            std::to_string(kFormat) + "\")");
            if (format != kFormat)
                return fail("record format " + w[1] + ", but this build reads format " +
                            std::to_string(kFormat));
        } else if (k == "version") {
            if (rest.empty()) return fail("the build version is missing");
            r.version = rest;
        } else if (k == "level") {
            if (w.size() != 2 || !Whole(w[1], r.level) || r.level < 1)
                return fail("expected a level number from 1, got \"" + rest + "\"");
        } else if (k == "seed") {
            if (w.size() != 2 || !Whole(w[1], r.seed))
                return fail("expected a whole number as the seed, got \"" + rest + "\"");
        } else if (k == "tuning") {
            if (rest.empty()) return fail("the tuning is missing");
            r.tuning = rest;
        } else {
            // Native sizes may be 0, which playback takes as not recorded; the screen's own size
            // and the dpi may not.
            if (w.size() != 6 || !Whole(w[1], r.width) || !Whole(w[2], r.height) ||
                !Whole(w[3], r.nativeWidth) || !Whole(w[4], r.nativeHeight) || !Real(w[5], r.dpi) ||
                r.width < 1 || r.height < 1 || r.nativeWidth < 0 || r.nativeHeight < 0 ||
                !(r.dpi > 0))
                return fail(
                    "expected \"screen WIDTH HEIGHT NATIVE_WIDTH NATIVE_HEIGHT DPI\" "
                    "(positive sizes), got \"" +
                    line + "\"");
        }
    }
    bool ended = false;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = Words(line);
        // Blank lines are skipped here, even after "end", but still counted; in the header they
        // are an error.
        if (w.empty()) continue;
        if (ended) return fail("a line after \"end\"");
        if (w[0] == "end") {
            if (w.size() != 2 || !Whole(w[1], r.steps) || r.steps < 0)
                return fail("expected \"end STEPS\", got \"" + line + "\"");
            // The steps are in order by now, so the last input has the highest: an input at step
            // 120 refuses "end 100".
            if (!r.inputs.empty() && r.inputs.back().step > r.steps)
                return fail("the game ends at step " + w[1] + ", before its last input");
            ended = true;
            continue;
        }
        Input input;
        if (w.size() != 4 || !Whole(w[0], input.step) || input.step < 0)
            return fail("expected \"STEP down|move|up X Y\" or \"STEP screen W H\", got \"" + line +
                        "\"");
        // Equal steps are fine, as several events can fall in one step. Playback walks the list
        // once, so an entry that went back would never be played.
        if (!r.inputs.empty() && input.step < r.inputs.back().step)
            return fail("step " + w[0] + " comes after step " +
                        std::to_string(r.inputs.back().step) + ": the steps must not go back");
        if (w[1] == "down")
            input.kind = Input::Kind::Down;
        else if (w[1] == "move")
            input.kind = Input::Kind::Move;
        else if (w[1] == "up")
            input.kind = Input::Kind::Up;
        else if (w[1] == "screen")
            input.kind = Input::Kind::Screen;
        else
            return fail("unknown input \"" + w[1] + "\" (down, move, up or screen)");
        if (!Real(w[2], input.at.x) || !Real(w[3], input.at.y))
            return fail("expected two numbers after \"" + w[1] + "\", got \"" + w[2] + " " + w[3] +
                        "\"");
        if (input.kind == Input::Kind::Screen && (input.at.x < 1 || input.at.y < 1))
            return fail("a screen size must be positive");
        r.inputs.push_back(input);
    }
    if (!ended) {
        // Points one past the last line, where "end" was expected.
        ++number;
        return fail("the file ends without its \"end STEPS\" line (cut short?)");
    }
    return r;
}

std::optional<InputRecord> InputRecord::Read(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened for reading";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

bool InputRecord::Write(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string text = Text();
    out << text;
    // Flushed before the check so that a failed write of buffered text shows; a file that could
    // not be opened is caught there too.
    out.flush();
    if (!out) {
        error = file.string() + ": writing the record failed";
        return false;
    }
    return true;
}
