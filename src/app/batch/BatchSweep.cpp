/*
 * Expands the --vary axes of a sweep into the variants to play. Grid cuts each axis at its first
 * '=', has Values split the rest, passes each setting to TuningLoader::Setting, and then
 * multiplies the grid built so far by that axis. No state outlives a call, and the first bad axis
 * ends it with a message in `error`.
 */
#include "app/batch/BatchSweep.h"

#include <algorithm>

#include "content/tuning/TuningLoader.h"

namespace {
// More would be a typing slip rather than a sweep anyone means to run.
constexpr std::size_t kMaxVariants = 10000;
}  // namespace

std::vector<std::string> BatchSweep::Values(const std::string& list) {
    std::vector<std::string> values;
    std::string value;
    int depth = 0;
    bool quoted = false;
    for (const char c : list) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '[' || c == '{')) ++depth;
        // A closing bracket with none open is plain text: depth stays at 0, so later commas still
        // split.
        if (!quoted && (c == ']' || c == '}') && depth > 0) --depth;
        if (c == ',' && depth == 0 && !quoted) {
            values.push_back(value);
            value.clear();
        } else {
            value += c;
        }
    }
    // No comma follows the last value, so it is added here. "40," thus gives "40" and "", and an
    // empty list one empty value, which Grid refuses.
    values.push_back(value);
    return values;
}

std::optional<std::vector<BatchSweep::Variant>> BatchSweep::Grid(
    const std::vector<std::string>& axes, std::string& error) {
    // The one empty variant is the product's starting point; from an empty grid, no axis could add
    // anything.
    std::vector<Variant> grid = {Variant{}};
    std::vector<std::string> paths;
    for (const std::string& axis : axes) {
        const std::size_t eq = axis.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == axis.size()) {
            error = "--vary " + axis +
                    ": expected PATH=V1,V2,..., such as "
                    "market.fighterPrice=40,50,60";
            return std::nullopt;
        }
        const std::string path = axis.substr(0, eq);
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) {
            error = "--vary " + axis + ": " + path + " is varied twice; give its values once";
            return std::nullopt;
        }
        paths.push_back(path);
        std::vector<std::string> sets;
        for (const std::string& value : Values(axis.substr(eq + 1))) {
            if (value.empty()) {
                error = "--vary " + axis + ": an empty value (two commas, or one at an end)";
                return std::nullopt;
            }
            const std::string set = path + "=" + value;
            if (!TuningLoader::Setting(set, "--vary", error)) return std::nullopt;
            // Compared as text, so 40 and 40.0 count as different values.
            if (std::find(sets.begin(), sets.end(), set) != sets.end()) {
                error = "--vary " + axis + ": the value " + value + " is given twice";
                return std::nullopt;
            }
            sets.push_back(set);
        }
        // Checked before the product is built: 100 variants times 100 values just pass, times 101
        // do not.
        if (grid.size() * sets.size() > kMaxVariants) {
            error = "--vary " + axis + ": the sweep would have more than " +
                    std::to_string(kMaxVariants) + " variants";
            return std::nullopt;
        }
        std::vector<Variant> next;
        // Older variants in the outer loop keep the first axis slowest: a=1,2 with b=3,4 gives 1
        // 3, 1 4, 2 3, 2 4.
        for (const Variant& v : grid)
            for (const std::string& set : sets) {
                Variant n = v;
                n.name += (n.name.empty() ? "" : " ") + set;
                n.sets.push_back(set);
                next.push_back(std::move(n));
            }
        grid = std::move(next);
    }
    return grid;
}
