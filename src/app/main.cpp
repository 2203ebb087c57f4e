/*
 * Sets up the `islands` command line and hands over to the command that was named. Each Add ties a
 * command's flags to an options struct here in main, the parse fills the structs, and the matching
 * Run reads its own. A bad command line ends in one line on stderr and Usage::kExitCode before any
 * Run.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/batch/BatchCommand.h"
#include "app/desktop/PlayCommand.h"
#include "app/replay/ReplayCommand.h"
#include "app/sim/SimCommand.h"
#include "app/sim/Usage.h"

int main(int argc, char** argv) {
    CLI::App app{"Islands: conquer an archipelago, one island at a time."};
    app.require_subcommand(1);
    SimOptions sim;
    CLI::App& simCommand = SimCommand::Add(app, sim);
    BatchOptions batch;
    CLI::App& batchCommand = BatchCommand::Add(app, batch);
    PlayOptions play;
    CLI::App& playCommand = PlayCommand::Add(app, play);
    ReplayOptions replay;
    CLI::App& replayCommand = ReplayCommand::Add(app, replay);
    for (CLI::App* command : {&simCommand, &batchCommand, &playCommand, &replayCommand})
        Usage::Prepare(*command);
    // One line naming what was wrong; --help says the rest.
    const auto mistake = [](const std::string& who, const std::string& what) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", who.c_str(), what.c_str(), who.c_str());
        return Usage::kExitCode;
    };
    if (const std::string unknown = Usage::UnknownCommand(app, argc, argv); !unknown.empty())
        return mistake("islands", unknown);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, of the command asked about
        // get_subcommands() holds the commands the parse had reached, so the first one names the
        // error, as in `islands replay: ...`. With none reached, the line after the loop blames
        // plain `islands`.
        for (const CLI::App* command : app.get_subcommands())
            return mistake("islands " + command->get_name(), e.what());
        return mistake("islands", e.what());
    }
    // An App converts to true once the parse has met it, so only the chosen command is asked for a
    // mistake.
    for (const CLI::App* command : {&simCommand, &batchCommand, &playCommand, &replayCommand})
        if (*command)
            if (const std::string left = Usage::Mistake(*command); !left.empty())
                return mistake("islands " + command->get_name(), left);
    if (simCommand) return SimCommand::Run(sim, argv[0]);
    if (batchCommand) return BatchCommand::Run(batch, argv[0]);
    if (playCommand) return PlayCommand::Run(play, argv[0]);
    if (replayCommand) return ReplayCommand::Run(replay, argv[0]);
    return 0;
}
