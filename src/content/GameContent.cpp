#include "content/GameContent.h"

LevelLoader::List GameContent::LoadLevels(const std::filesystem::path& folder) {
    LevelLoader::List list = LevelLoader::LoadFolder(folder);
    levels = list.levels;
    return list;
}
