/*
 * Checks parsed JSON against the table of TuningFields and turns it into settings, each a dotted
 * path with its numbers as doubles. Walk goes down the objects and asks the table whether a key is
 * a value; Value and Part then check kind and range. Problems go to the caller's list, which may
 * already hold some, so ReadFile and ReadSome compare its length before and after to know whether
 * they succeeded. ReadFile also demands every field before it fills a GameTuning.
 */
#include "content/tuning/TuningReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using Kind = TuningField::Kind;

// Quotes a value in at most 40 characters: longer objects and lists are only described, and other
// long values are cut to 37 characters plus three dots.
std::string Got(const Json& j) {
    std::string text = j.dump();
    if (text.size() <= 40) return text;
    if (j.is_object()) return "an object";
    if (j.is_array()) return "a list of " + std::to_string(j.size());
    return text.substr(0, 37) + "...";
}

std::string Shown(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// "/ai/hunter/foodValue" of "ai.hunter.foodValue".
std::string Pointer(const std::string& dotted) {
    std::string out = "/";
    for (const char c : dotted) out += c == '.' ? '/' : c;
    return out;
}

// The names one step below `prefix` ("market." gives fighterPrice, hunterPrice, minerPrice).
std::vector<std::string> Children(const std::string& prefix) {
    std::vector<std::string> names;
    for (const TuningField& f : TuningFields::All()) {
        // A prefix is empty or ends in a dot, so "ai." takes "ai.hunter.foodValue" but not a path
        // whose first step merely starts with "ai".
        if (f.path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = f.path.substr(prefix.size());
        const std::string name = rest.substr(0, rest.find('.'));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string LayerNames() {
    std::string out;
    for (const TuningFields::Layer& l : TuningFields::Layers())
        out += (out.empty() ? "" : ", ") + std::string(l.name);
    return out;
}

}  // namespace

// The list is kept by reference, so it must outlive the reader.
TuningReader::TuningReader(std::string file, std::vector<LevelProblem>& problems)
    : file_(std::move(file)), problems_(problems) {}

void TuningReader::Problem(const std::string& path, std::string message) {
    problems_.push_back({file_, path, std::move(message)});
}

std::optional<double> TuningReader::Part(const TuningField& f, const Json& j,
                                         const std::string& path) {
    const bool whole = f.kind == Kind::Whole || f.kind == Kind::WholePair;
    const std::string range = f.lowOpen ? "above " + Shown(f.low) + " and at most " + Shown(f.high)
                                        : "from " + Shown(f.low) + " to " + Shown(f.high);
    const std::string expected =
        std::string("expected ") + (whole ? "a whole number " : "a number ") + range + ", got ";
    if (!j.is_number()) {
        Problem(path, expected + Got(j));
        return std::nullopt;
    }
    const double v = j.get<double>();
    // Whole kinds go by the value, not by how it is written: 50.0 passes and 50.5 does not. The
    // finite test comes first because NaN would slip through the range comparisons. With low 0,
    // high 10 and lowOpen, 0 is refused while 0.001 and 10 pass.
    if (!std::isfinite(v) || (whole && v != std::floor(v)) || v > f.high || v < f.low ||
        (f.lowOpen && v == f.low)) {
        Problem(path, expected + Got(j));
        return std::nullopt;
    }
    return v;
}

std::optional<std::vector<double>> TuningReader::Value(const TuningField& f, const Json& j,
                                                       const std::string& path) {
    switch (f.kind) {
        case Kind::Whole:
        case Kind::Number: {
            const std::optional<double> v = Part(f, j, path);
            if (!v) return std::nullopt;
            return std::vector<double>{*v};
        }
        case Kind::Flag:
            if (!j.is_boolean()) {
                Problem(path, "expected true or false, got " + Got(j));
                return std::nullopt;
            }
            return std::vector<double>{j.get<bool>() ? 1.0 : 0.0};
        case Kind::Pair:
        case Kind::WholePair:
        case Kind::Triple: {
            const std::size_t n = f.Size();
            const char* shape = n == 2 ? (f.ordered ? "[from, to]" : "[x, y]") : "[x, y, z]";
            if (!j.is_array() || j.size() != n) {
                Problem(path, std::string("expected ") + shape + " (" + (n == 2 ? "two" : "three") +
                                  " numbers), got " + Got(j));
                return std::nullopt;
            }
            std::vector<double> out;
            // Stops at the first bad number, so a pair or triple adds one problem at most, with
            // the index in its pointer: "/1" for the second number.
            for (std::size_t i = 0; i < n; ++i) {
                const std::optional<double> v = Part(f, j[i], path + "/" + std::to_string(i));
                if (!v) return std::nullopt;
                out.push_back(*v);
            }
            // Part has checked each number alone; their order can only be judged here. [14, 14]
            // passes, [19, 14] does not.
            if (f.ordered && out[0] > out[1]) {
                Problem(path, "expected [from, to] with from at most to, got " + Got(j));
                return std::nullopt;
            }
            return out;
        }
        case Kind::Mask: {
            const std::string expected =
                "expected a list of layer names (" + LayerNames() + ") or \"everything\", got ";
            if (j.is_string() && j.get<std::string>() == "everything")
                return std::vector<double>{static_cast<double>(LayerMask::Everything)};
            // A lone name is handled as a list of one, so "Ground" and ["Ground"] give the same
            // bits. The word "everything" is special only on its own; inside a list it is looked
            // up like any layer name.
            const Json list = j.is_string() ? Json::array({j}) : j;
            if (!list.is_array()) {
                Problem(path, expected + Got(j));
                return std::nullopt;
            }
            std::uint32_t bits = 0;
            bool ok = true;
            // Unlike the pairs, this goes on after a bad name so that each one is reported. An
            // empty list gives 0, no layer at all, and a name given twice sets the same bit again.
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string at = j.is_string() ? path : path + "/" + std::to_string(i);
                const Json& name = list[i];
                const auto& layers = TuningFields::Layers();
                const auto it = name.is_string()
                                    ? std::find_if(layers.begin(), layers.end(),
                                                   [&](const auto& l) {
                                                       return name.get<std::string>() == l.name;
                                                   })
                                    : layers.end();
                if (it == layers.end()) {
                    Problem(at, "expected a layer name (" + LayerNames() + "), got " + Got(name));
                    ok = false;
                    continue;
                }
                bits |= LayerMask::Bit(it->layer);
            }
            if (!ok) return std::nullopt;
            // A double holds every 32-bit value exactly, so no mask bit is lost.
            return std::vector<double>{static_cast<double>(bits)};
        }
    }
    return std::nullopt;
}

void TuningReader::Walk(const Json& j, const std::string& path, const std::string& prefix,
                        TuningPatch& out, std::vector<std::string>& groups) {
    const std::vector<std::string> known = Children(prefix.empty() ? "" : prefix + ".");
    if (!j.is_object()) {
        Problem(path.empty() ? "/" : path,
                "expected " +
                    (prefix.empty() ? std::string("tuning values") : "the " + prefix + " values") +
                    " (an object of " + Joined(known) + "), got " + Got(j));
        return;
    }
    // Noted only once the value has proved to be an object; ReadFile uses this to tell a missing
    // group from a group with missing values.
    groups.push_back(prefix);
    for (const auto& [key, value] : j.items()) {
        if (!key.empty() && key[0] == '_') continue;
        const std::string dotted = prefix.empty() ? key : prefix + "." + key;
        const std::string at = path + "/" + LevelProblem::PointerStep(key);
        if (const TuningField* f = TuningFields::Find(dotted)) {
            if (const auto numbers = Value(*f, value, at))
                out.push_back({f->path, *numbers, f->path + "=" + value.dump()});
        } else if (key.find('.') == std::string::npos &&
                   std::find(known.begin(), known.end(), key) != known.end()) {
            // Goes down only into names the table has as groups, so the depth is bound by the
            // table's paths and not by the input. An unknown object is reported once, at its own
            // key, and its contents are not looked at.
            Walk(value, at, dotted, out, groups);
        } else {
            Problem(at, "unknown tuning value (expected one of: " + Joined(known) + ")");
        }
    }
}

std::optional<GameTuning> TuningReader::ReadFile(const Json& root) {
    const std::size_t first = problems_.size();
    TuningPatch patch;
    std::vector<std::string> groups;
    Walk(root, "", "", patch, groups);
    // Leaves before the search for missing values: a refused value is not in the patch, so it
    // would be reported a second time as missing.
    if (problems_.size() != first) return std::nullopt;
    // What is missing, said once for a whole group that is missing.
    std::vector<std::string> said;
    for (const TuningField& f : TuningFields::All()) {
        if (std::any_of(patch.begin(), patch.end(),
                        [&](const TuningSetting& s) { return s.path == f.path; }))
            continue;
        std::string missing = f.path;
        // Finds the outermost group that was not there. For "ai.hunter.foodValue" it tries "ai",
        // then "ai.hunter"; with no "ai" object each field below it yields "ai", and `said` lets
        // that through once. If both groups exist, the full path is named.
        for (std::size_t dot = f.path.find('.'); dot != std::string::npos;
             dot = f.path.find('.', dot + 1)) {
            const std::string group = f.path.substr(0, dot);
            if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
                missing = group;
                break;
            }
        }
        if (std::find(said.begin(), said.end(), missing) != said.end()) continue;
        said.push_back(missing);
        Problem(Pointer(missing),
                "missing (a tuning file gives every value; tuning/game.json has them all)");
    }
    if (problems_.size() != first) return std::nullopt;
    GameTuning tuning;
    // Each field of the table has a setting by now, so no default of theirs is left in the result.
    TuningFields::Apply(tuning, patch);
    return tuning;
}

std::optional<TuningPatch> TuningReader::ReadSome(const Json& j, const std::string& path) {
    const std::size_t first = problems_.size();
    TuningPatch patch;
    std::vector<std::string> groups;
    // The same walk without the search for missing values: an empty object gives an empty patch,
    // which is a success. Pointers start with `path`, while the dotted names start from the
    // table's root.
    Walk(j, path, "", patch, groups);
    if (problems_.size() != first) return std::nullopt;
    return patch;
}
