#pragma once

#include <filesystem>
#include <vector>

#include "ai/AIGraphs.h"
#include "ai/StateGraph.h"
#include "content/level/LevelData.h"
#include "content/level/LevelLoader.h"
#include "content/tuning/GameTuning.h"
#include "content/tuning/TuningLoader.h"
#include "content/tuning/TuningPatch.h"

// Everything the game's scene is made from that outlives one build of it: the tuning, the AI
// state graphs and the levels. Controllers, islands and menus keep pointers into it, so it
// must outlive every scene built from it; it is neither copied nor moved.
class GameContent {
public:
    GameContent() = default;
    GameContent(const GameContent&) = delete;
    GameContent& operator=(const GameContent&) = delete;

    // The tuning file's values (the shipped file unless another is read into it).
    GameTuning fileTuning = TuningLoader::Shipped();
    // The command line's settings, over every level's own.
    TuningPatch overrides;
    // What the scene being built plays with: fileTuning, the level's own `tuning` values, then
    // `overrides` (TuneFor sets it at the start of every build). Change the two above, not
    // this one, before a build.
    GameTuning tuning = fileTuning;
    // The guard (fighters and the computer islands' leaders), hunters' and miners' graphs,
    // each with its eating detour.
    StateGraph fighterGraph = AIGraphs::Fighter();
    StateGraph hunterGraph = AIGraphs::Hunter();
    StateGraph minerGraph = AIGraphs::Miner();
    // Level 1 first. Change them before a build, not during one.
    std::vector<LevelData> levels;

    // Reads every level file of `folder` (sorted by name) into `levels`, replacing them. The
    // result carries the loader's problems and warnings (also logged); `levels` holds the
    // good files.
    LevelLoader::List LoadLevels(const std::filesystem::path& folder);

    // `tuning` for a game of `level` (from 1; as the start-up picks it, a number below 1 is
    // level 1; past the last level, none of the levels' own values are used: that level is
    // drawn only once the scene stands).
    void TuneFor(int level);
};
