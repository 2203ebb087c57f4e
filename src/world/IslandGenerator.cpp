/*
 * Puts a level's islands in a random or stored order, gives each a starting team by its position
 * in that order, and then runs them as a group. GetStaff has to come first: it fills islands_,
 * which populating, spawning, saving, the queries and the per-frame distance check all walk. The
 * position doubles as the save slot and as the index of a fighter count, so a resume must restore
 * the same order, while an island's team can change by conquest. PopuleteAlive reads the current
 * teams and ends the game once one team holds every island.
 */
#include "world/IslandGenerator.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/TeamType.h"
#include "flow/GameManager.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "host/services/Store.h"
#include "world/Island.h"

namespace {
const std::string kIndexCountKey = "indexCount";
const std::string kIndexKey = "indexesIndex";  // + position in decimal
constexpr int kMaxIslands = 4;                 // one per team

// Camera::main() knows only cameras that have woken; the start-up may run before the
// camera's object wakes, so look through the scene as well.
Camera* MainCamera() {
    if (Camera* cam = Camera::main()) return cam;
    for (Camera* cam : Component::FindObjectsOfType<Camera>())
        if (cam->isMainCamera && cam->enabled()) return cam;
    return nullptr;
}
}  // namespace

bool IslandGenerator::CheckIndex(int index) const {
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

void IslandGenerator::GetStaff(bool load) {
    const std::vector<Island*> found = GetComponentsInChildren<Island>();
    const int n = static_cast<int>(found.size());
    // Emptied before the checks below, so a level that fails them leaves no islands: LoadCreatures
    // and SpawnPlayers then log and return, and the other loops have nothing to walk.
    indexes.clear();
    islands_.clear();
    if (n == 0) {
        Log::Error("IslandGenerator '" + name() + "': the level has no Island among its children");
        return;
    }
    if (n > kMaxIslands) {
        Log::Error("IslandGenerator '" + name() + "': the level has " + std::to_string(n) +
                   " islands, but a level holds at most four (one per team); no island is staffed");
        return;
    }
    if (!load) {
        for (int i = 0; i < n; ++i) {
            // Redraws until an unused index turns up, giving a shuffle without repeats. An index
            // is still free in each round because i < n. The draw must exclude n, since these
            // values index `found`.
            int r = Random::Range(0, n);
            while (CheckIndex(r)) r = Random::Range(0, n);
            indexes.push_back(r);
        }
        // Written now and flushed with the next save, so a resumed game finds the same order.
        Store::SetInt(kIndexCountKey, static_cast<int>(indexes.size()));
        for (std::size_t i = 0; i < indexes.size(); ++i)
            Store::SetInt(kIndexKey + std::to_string(i), indexes[i]);
    } else {
        ReadStoredOrder(n);
    }
    // With the order 2 0 1, found[2] becomes island 0 and gets team value 0. Teams are set before
    // the staffing loop because staffing paints the furniture in `team`.
    for (int index : indexes) islands_.push_back(found[static_cast<std::size_t>(index)]);
    for (std::size_t i = 0; i < islands_.size(); ++i) islands_[i]->team = static_cast<TeamType>(i);
    for (std::size_t i = 0; i < islands_.size(); ++i)
        islands_[i]->GetStaff(_buildingStats, _deerStats, load ? static_cast<int>(i) : -1);

    Camera* cam = MainCamera();
    _mainCam = cam ? &cam->transform() : nullptr;
    if (!_mainCam)
        Log::Error("IslandGenerator '" + name() +
                   "': no main camera; islands are not switched by distance");
    // Squared because CheckEnableIsland compares squared distances: 30 becomes 900. The fields are
    // overwritten, so this must run only once per object.
    enableDistance *= enableDistance;
    disableDistance *= disableDistance;
}

void IslandGenerator::ReadStoredOrder(int count) {
    // Absent keys fall back to `count` and to i, which gives the hierarchy order and passes the
    // test below.
    const int stored = Store::GetInt(kIndexCountKey, count);
    // No level holds more islands: a damaged count must not have the start-up read (and
    // keep) billions of entries.
    const int readable = std::clamp(stored, 0, kMaxIslands + 1);
    std::vector<int> order;
    for (int i = 0; i < readable; ++i)
        order.push_back(Store::GetInt(kIndexKey + std::to_string(i), i));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, a valid order reads 0 to count - 1: 2 0 1 passes, 0 0 2 fails at i = 1. The
    // unclamped `stored` is compared, so a clamped count cannot pass by accident.
    bool permutation = stored == count && static_cast<int>(sorted.size()) == count;
    for (int i = 0; permutation && i < count; ++i)
        permutation = sorted[static_cast<std::size_t>(i)] == i;
    if (!permutation) {
        // The level changed since the save, or the store is damaged.
        std::string text;
        for (int v : order) text += (text.empty() ? "" : " ") + std::to_string(v);
        if (readable < stored) text += " ...";
        Log::Warning("IslandGenerator '" + name() + "': the stored island order (" +
                     kIndexCountKey + " " + std::to_string(stored) + ": " + text +
                     ") is not a permutation of the level's " + std::to_string(count) +
                     " islands; using the hierarchy order");
        order.clear();
        for (int i = 0; i < count; ++i) order.push_back(i);
    }
    indexes = std::move(order);
}

void IslandGenerator::LoadCreatures(bool load) {
    if (islands_.empty()) {
        Log::Error("IslandGenerator '" + name() + "': no islands to populate");
        return;
    }
    islands_[0]->LoadConstantPlayerPeople(load ? 0 : -1);
    for (std::size_t i = 1; i < islands_.size(); ++i)
        islands_[i]->LoadConstantPeople(load ? static_cast<int>(i) : -1);
}

LivingPlayer* IslandGenerator::SpawnPlayers(bool load, const std::vector<int>& _counts) {
    if (islands_.empty()) {
        Log::Error("IslandGenerator '" + name() + "': no islands to place the player on");
        return nullptr;
    }
    // A counts array saved by an older or damaged game may be short: missing teams have none.
    auto count = [&](std::size_t t) { return t < _counts.size() ? _counts[t] : 0; };
    // Rivals first, the player's island last, because its call yields the return value. A new game
    // passes 0, as each island then picks its own count.
    for (std::size_t i = 1; i < islands_.size(); ++i)
        islands_[i]->SpawnFighters(load, load ? count(i) : 0);
    return islands_[0]->SpawnPlayeredFighters(load, load ? count(0) : 0);
}

// Null, or an island outside the list, turns the pointers off everywhere.
void IslandGenerator::ShowPointers(Island* _island) {
    for (Island* island : islands_) island->PointersOn(island == _island);
}

void IslandGenerator::Save() {
    for (std::size_t i = 0; i < islands_.size(); ++i) islands_[i]->SaveIsland(static_cast<int>(i));
}

Island* IslandGenerator::GetClosestIsland(Vector3 point) const {
    if (islands_.size() < 2) return nullptr;
    Island* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Island* island : islands_) {
        const float d = Math::SqrMagnitude(island->transform().position() - point);
        if (d < bestDistance) {
            bestDistance = d;
            best = island;
        }
    }
    return best;
}

std::vector<Market*> IslandGenerator::GetMarkets() const {
    std::vector<Market*> markets;
    // Islands without a market still add their null, so entry i belongs to island i.
    for (Island* island : islands_) markets.push_back(island->_market());
    return markets;
}

float IslandGenerator::GetTypePercent(const Island& _island) const {
    const auto c = std::count_if(islands_.begin(), islands_.end(), [&](const Island* island) {
        return island->team == _island.team;
    });
    // Counts teams as they stand at the call, so during a conquest the answer depends on whether
    // `team` was already rewritten.
    if (c == 0) return -1.0f;
    return static_cast<float>(1 / c);  // whole-number share: 1 for a last island, else 0
}

void IslandGenerator::PopuleteAlive() {
    // Slots are indexed by team value, not by island: teams 0 0 2 2 give true, false, true, false,
    // so two teams live and play goes on.
    liveIslands.assign(islands_.size(), false);
    for (std::size_t t = 0; t < liveIslands.size(); ++t)
        liveIslands[t] = std::any_of(islands_.begin(), islands_.end(), [&](const Island* island) {
            return static_cast<std::size_t>(island->team) == t;
        });
    if (std::count(liveIslands.begin(), liveIslands.end(), true) != 1) return;
    const bool beaten = othersConquer && !liveIslands[static_cast<std::size_t>(TeamType::Blue)];
    GameManager* gm = GameManager::instance();
    if (!gm)
        Log::Error("IslandGenerator '" + name() +
                   "': one team holds every island, but there is no GameManager to " +
                   (beaten ? "lose" : "win"));
    else if (beaten)
        gm->Lose();
    else
        gm->Win();
}

void IslandGenerator::Update() {
    if (!_mainCam) return;
    const Vector3 cam = _mainCam->position();
    // Only x and z follow the camera, so its height does not affect which islands are switched.
    _camPos.x = cam.x;
    _camPos.z = cam.z;
    for (Island* island : islands_)
        island->CheckEnableIsland(_camPos, enableDistance, disableDistance);
}
