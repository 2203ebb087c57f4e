#include "economy/GlobalStorage.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Store.h"

namespace {
constexpr int kTeams = 4;
constexpr int kResources = 2;  // Meat, Gold
const std::string kRowCountKey = "GlobalStorage resouceCount";

std::string CellKey(int team, int resource) {
    return "GlobalStorage" + std::to_string(team) + "outIndex" + std::to_string(resource);
}
}  // namespace

void GlobalStorage::Start() {
    CustumAwake();
    GameManager* gm = GameManager::instance();
    if (gm && gm->_generator && gm->_generator->level()) _player = gm->_generator->level()->_player;
}

void GlobalStorage::CustumAwake() {
    if (loaded) return;
    for (int t = 0; t < kTeams; ++t) {
        resourses.emplace_back();
        resourses.back().push_back(starterMeat);
        resourses.back().push_back(starterGold);
    }
    onValueChange();
}

void GlobalStorage::Save() {
    Store::SetInt(kRowCountKey, static_cast<int>(resourses.size()));
    for (std::size_t t = 0; t < resourses.size(); ++t)
        for (std::size_t r = 0; r < resourses[t].size(); ++r)
            Store::SetInt(CellKey(static_cast<int>(t), static_cast<int>(r)), resourses[t][r]);
}

void GlobalStorage::Load() {
    const int rows = Store::GetInt(kRowCountKey, kTeams);
    for (int t = 0; t < rows; ++t) {
        resourses.emplace_back();
        for (int r = 0; r < kResources; ++r)
            resourses.back().push_back(Store::GetInt(CellKey(t, r), 0));
    }
    loaded = true;
    onValueChange();
}

void GlobalStorage::Put(TeamType team, ResourceType type, int count) {
    const auto t = static_cast<std::size_t>(team);
    const auto r = static_cast<std::size_t>(type);
    if (t >= resourses.size() || r >= resourses[t].size()) {
        Log::Error("GlobalStorage '" + name() + "' has no cell for team " + std::to_string(t) +
                   ", resource " + std::to_string(r) +
                   " (is it filled yet?): " + std::to_string(count) + " not put");
        return;
    }
    resourses[t][r] += count;
    onValueChange();
}
