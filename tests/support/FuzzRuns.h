#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/level/LevelProblem.h"
#include "host/services/MemoryStore.h"

class GameContent;

// The bodies of the fuzz targets, shared with the regression tests that replay what the
// fuzzers found. Each run reads arbitrary bytes as a program of choices, plays one bounded
// headless game from them (no bot, a MemoryStore, the log captured) and checks what must
// hold whatever the bytes say. A broken rule prints what broke to standard error and aborts,
// which libFuzzer reports as a crash with the input that caused it.
//
// Only one run at a time: a game installs the process-wide store and random source.
class FuzzRuns {
public:
    static constexpr int kFrames = 300;  // frames a new level's game plays after its start-up
    // Frames a resumed game plays: what a save brings back is read in the start-up and its
    // first seconds (the depots deliver at once); 2 s reach all but 0.4% of what 5 s reach on
    // the fuzzers' corpus, at two thirds of the cost of an input. Half a second would run
    // nearly twice the inputs, but the hunters' first shots and their meat put into a saved
    // bag come after it.
    static constexpr int kResumedFrames = 120;
    // An input program's cap, its own steps included: 5 s of a game. Frames are most of an
    // input run's time, and those past 300 reached 9 more of 13,457 edges on the corpus.
    static constexpr int kMaxFrames = 300;

    struct Outcome {
        bool played = false;                 // a game was built and stepped
        std::vector<LevelProblem> problems;  // Level: why the loader rejected the bytes
        int frames = 0;                      // frames stepped
        bool onAtQuit = false;               // the game was still on when the app quit
        std::map<std::string, MemoryStore::Value> saved;  // the store as last flushed
        int errors = 0;
        int warnings = 0;
        std::vector<std::string> log;  // the first lines logged, "error: ..." / "warning: ..."

        bool Logged(const std::string& fragment) const;
    };

    // The bytes are a level file: rejected with problems, or built, started and played.
    static Outcome Level(const std::uint8_t* data, std::size_t size);
    // The bytes write values (any int or float, of either type, under the saved game's keys
    // and others) over an empty store or a genuine save of a level, with "load" = 1; the game
    // resumes from that store, plays kResumedFrames frames, and saves again when the app quits.
    static Outcome Save(const std::uint8_t* data, std::size_t size);
    // The bytes are pointer events (anywhere, off the screen too), clicks on the HUD's
    // buttons, pauses and frames, fed to a new game of a level.
    static Outcome Input(const std::uint8_t* data, std::size_t size);

    // The game's levels, read once ($ISLANDS_LEVELS, else the source tree's levels/).
    static GameContent& Content();
};
