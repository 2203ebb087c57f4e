#include "content/GameContent.h"

#include "content/tuning/TuningFields.h"

LevelLoader::List GameContent::LoadLevels(const std::filesystem::path& folder) {
    LevelLoader::List list = LevelLoader::LoadFolder(folder);
    levels = list.levels;
    return list;
}

void GameContent::TuneFor(int level) {
    GameTuning t = fileTuning;
    if (level < 1) level = 1;
    if (static_cast<std::size_t>(level) <= levels.size())
        TuningFields::Apply(t, levels[static_cast<std::size_t>(level - 1)].tuning);
    TuningFields::Apply(t, overrides);
    // In place: the scene of the last build may still hold pointers into it.
    tuning = t;
}
