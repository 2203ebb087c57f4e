#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

// What `islands` says of a command line it cannot take: every such mistake exits with
// kExitCode and one line naming it, with the nearest flag or command when there is one.
class Usage {
public:
    static constexpr int kExitCode = 2;

    // Makes `command` keep arguments it does not know (Mistake() names them) and refuse a flag
    // given as another option's value: `--save --resume` is a --save without its value.
    static void Prepare(CLI::App& command);
    // "" when `command`'s parse left nothing over; else the line saying what was not taken.
    static std::string Mistake(const CLI::App& command);
    // "" when argv[1] is a command of `app` or a flag (--help); else the line saying so.
    static std::string UnknownCommand(const CLI::App& app, int argc, char** argv);
    // The candidate nearest to `word` by edit distance, when near enough to be a slip;
    // else "".
    static std::string Nearest(const std::string& word, const std::vector<std::string>& candidates);
};
