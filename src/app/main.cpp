#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/batch/BatchCommand.h"
#include "app/desktop/PlayCommand.h"
#include "app/sim/SimCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Islands: conquer an archipelago, one island at a time."};
    app.require_subcommand(1);
    SimOptions sim;
    CLI::App& simCommand = SimCommand::Add(app, sim);
    BatchOptions batch;
    CLI::App& batchCommand = BatchCommand::Add(app, batch);
    PlayOptions play;
    CLI::App& playCommand = PlayCommand::Add(app, play);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, of the command asked about
        // One line naming what was wrong; --help says the rest.
        std::fprintf(stderr, "islands: %s (see islands --help)\n", e.what());
        return e.get_exit_code();
    }
    if (simCommand) return SimCommand::Run(sim, argv[0]);
    if (batchCommand) return BatchCommand::Run(batch, argv[0]);
    if (playCommand) return PlayCommand::Run(play, argv[0]);
    return 0;
}
