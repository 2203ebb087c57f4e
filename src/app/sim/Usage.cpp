/*
 * Turns a command line that cannot be taken into one line of text, with a suggestion where a name
 * comes close. Prepare must run before the parse: it lets unknown arguments through, so that
 * Mistake can find them among the leftovers afterwards. UnknownCommand looks at argv itself and
 * needs no parse. Both get their suggestion from Nearest.
 */
#include "app/sim/Usage.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstddef>

namespace {
// Levenshtein distance in a single row: before round i, row[j] is the cost of turning the first i
// - 1 letters of `a` into the first j of `b`. "--sed" to "--seed" costs 1.
std::size_t Distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, since the next column needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::string> FlagNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_group().empty()) continue;  // hidden
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

std::string CommandList(const CLI::App& app, std::vector<std::string>& names) {
    std::string list;
    // The filter matters: without one, CLI11 gives only the subcommands that were parsed.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(command->get_name());
        list += (list.empty() ? "" : ", ") + command->get_name();
    }
    return list;
}
}  // namespace

void Usage::Prepare(CLI::App& command) {
    command.allow_extras();
    // Options added after this call do not get the check.
    for (CLI::Option* option : command.get_options()) {
        if (option->get_expected_min() == 0) continue;  // a flag: takes no value
        const std::string name = option->get_name();
        // CLI11 takes a non-empty return as the error. Only a double dash is refused, so -5 passes
        // this check.
        option->check(CLI::Validator(
            [name](std::string& value) -> std::string {
                if (value.rfind("--", 0) != 0) return "";
                return "needs a value, but the next argument is the flag " + value;
            },
            ""));
    }
}

std::string Usage::Mistake(const CLI::App& command) {
    const std::vector<std::string> left = command.remaining();
    if (left.empty()) return "";
    const std::string& first = left.front();
    if (first.rfind("-", 0) != 0)
        return "unexpected argument \"" + first + "\" (every value follows its flag)";
    // Cut at '=' so that --sed=5 is compared as --sed.
    const std::string flag = first.substr(0, first.find('='));
    const std::string near = Nearest(flag, FlagNames(command));
    return "unknown flag " + flag + (near.empty() ? "" : " (did you mean " + near + "?)");
}

std::string Usage::UnknownCommand(const CLI::App& app, int argc, char** argv) {
    std::vector<std::string> names;
    const std::string list = CommandList(app, names);
    if (argc < 2) return "no command given; the commands are " + list;
    const std::string word = argv[1];
    if (word.rfind("-", 0) == 0 || std::find(names.begin(), names.end(), word) != names.end())
        return "";
    const std::string near = Nearest(word, names);
    return "unknown command \"" + word + "\"" +
           (near.empty() ? "" : " (did you mean " + near + "?)") + "; the commands are " + list;
}

std::string Usage::Nearest(const std::string& word, const std::vector<std::string>& candidates) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& c : candidates) {
        // A flag cut short (--max for --max-minutes) is as near as a slip.
        const std::size_t d = c.rfind(word, 0) == 0 && word.size() > 2 ? 1 : Distance(word, c);
        // Strictly smaller, so of equally near candidates the first listed wins.
        if (best.empty() || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    // Beyond a third of the word, the nearest is a guess, not a slip.
    const std::size_t allowed = std::max<std::size_t>(2, word.size() / 3);
    // Words of up to eight letters may be 2 edits off, one of twelve 4.
    return !best.empty() && bestDistance <= allowed ? best : "";
}
