/*
 * Turns the text of one scripted input into a ScriptedInput, or into a message that quotes the
 * text and says what it lacks. Parse splits off the frame, then the action, and goes through
 * groups of actions that share a form of argument: none, a point, a point with a finger, a
 * deflection, a name, a size. A group that knows the action returns, with a result or an error, so
 * only an unknown action reaches the end.
 */
#include "app/desktop/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "app/sim/Flags.h"

namespace {

// Cuts at the first separator only, so "30:click:A:B" gives "30" and "click:A:B", and the widget
// name may itself hold a colon. Without a separator the result has one element, which is what
// callers test for.
std::vector<std::string> SplitOnce(const std::string& s, char sep) {
    const auto at = s.find(sep);
    if (at == std::string::npos) return {s};
    return {s.substr(0, at), s.substr(at + 1)};
}

// The whole text must be the number: the test of `ptr` refuses "12px", and isfinite refuses the
// "inf" and "nan" that from_chars reads. `out` may already be changed when this returns false, so
// callers drop the half-filled input.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && ptr == end && std::isfinite(out);
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text, std::string& error) {
    const std::string where = "scripted input '" + text + "': ";
    auto parts = SplitOnce(text, ':');
    if (parts.size() < 2) {
        error = where + "expected FRAME:ACTION, e.g. 30:click:BuyFighter";
        return std::nullopt;
    }
    ScriptedInput in;
    const std::string& frame = parts[0];
    if (!Flags::Whole(frame, in.frame) || in.frame < 1) {
        error = where + "the frame '" + frame + "' is not a whole number from 1";
        return std::nullopt;
    }
    auto rest = SplitOnce(parts[1], ':');
    const std::string& action = rest[0];
    const std::string argument = rest.size() > 1 ? rest[1] : std::string{};
    static const std::pair<const char*, Action> kNoArgument[] = {
        {"minimize", Action::Minimize}, {"restore", Action::Restore}, {"close", Action::Close}};
    for (const auto& [name, a] : kNoArgument) {
        if (action != name) continue;
        // Counts the parts rather than looking for an empty argument, so "30:close:" is refused
        // too.
        if (rest.size() > 1) {
            error = where + "'" + action + "' takes no argument";
            return std::nullopt;
        }
        in.action = a;
        return in;
    }
    static const std::pair<const char*, Action> kAtPoint[] = {
        {"press", Action::Press}, {"move", Action::Move}, {"release", Action::Release}};
    for (const auto& [name, a] : kAtPoint) {
        if (action != name) continue;
        auto xy = SplitOnce(argument, ',');
        if (xy.size() != 2 || !ParseFloat(xy[0], in.x) || !ParseFloat(xy[1], in.y)) {
            error = where + "'" + action + "' needs a point X,Y in window points from the top-left";
            return std::nullopt;
        }
        in.action = a;
        return in;
    }
    static const std::pair<const char*, Action> kFinger[] = {
        {"touch", Action::Touch}, {"drag", Action::Drag}, {"lift", Action::Lift}};
    for (const auto& [name, a] : kFinger) {
        if (action != name) continue;
        auto xy = SplitOnce(argument, ',');
        // "5,7,2" becomes "5" and "7,2", then "7" and "2": x 5, y 7, finger 2. With no comma at
        // all `rest2` is empty, and the size test that comes first in `point` keeps rest2[0] from
        // being read.
        std::vector<std::string> rest2 =
            xy.size() == 2 ? SplitOnce(xy[1], ',') : std::vector<std::string>{};
        const bool point = xy.size() == 2 && ParseFloat(xy[0], in.x) && ParseFloat(rest2[0], in.y);
        // With no third number `in.finger` keeps its default of 1.
        const bool finger =
            rest2.size() < 2 || (Flags::Whole(rest2[1], in.finger) && in.finger >= 1);
        if (!point || !finger) {
            error = where + "'" + action +
                    "' needs a point X,Y in window points from the top-left, and may name the "
                    "finger (a whole number from 1): X,Y,F";
            return std::nullopt;
        }
        in.action = a;
        return in;
    }
    if (action == "stick") {
        auto xy = SplitOnce(argument, ',');
        if (xy.size() != 2 || !ParseFloat(xy[0], in.x) || !ParseFloat(xy[1], in.y) ||
            std::fabs(in.x) > 1 || std::fabs(in.y) > 1) {
            error = where + "'stick' needs a deflection X,Y, each from -1 to 1";
            return std::nullopt;
        }
        in.action = Action::Stick;
        return in;
    }
    if (action == "button") {
        if (argument != "south" && argument != "start") {
            error = where + "'button' needs a gamepad button: south or start";
            return std::nullopt;
        }
        in.action = Action::PadButton;
        in.target = argument;
        return in;
    }
    if (action == "click" || action == "tap" || action == "key") {
        if (argument.empty()) {
            error = where + "'" + action + "' needs " +
                    (action == "key" ? "a key name" : "a widget name");
            return std::nullopt;
        }
        // The name is kept as written; whether such a widget or key exists is not checked here.
        in.action = action == "click" ? Action::Click : action == "tap" ? Action::Tap : Action::Key;
        in.target = argument;
        return in;
    }
    if (action == "resize") {
        auto wh = SplitOnce(argument, ',');
        if (wh.size() != 2 || !ParseFloat(wh[0], in.x) || !ParseFloat(wh[1], in.y) || in.x < 1 ||
            in.y < 1) {
            error = where + "'resize' needs a size W,H in screen points, each at least 1";
            return std::nullopt;
        }
        in.action = Action::Resize;
        return in;
    }
    error = where + "unknown action '" + action +
            "' (click, tap, press, move, release, touch, drag, lift, stick, button, resize, "
            "minimize, restore, close, key)";
    return std::nullopt;
}
