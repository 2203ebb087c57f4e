/*
 * Keeps the teams' meat and gold in one table and tells listeners when it changes. The table
 * starts empty and is filled either from the store or with starter values, and filling it from the
 * store first makes the starter fill step aside. Reads and changes of single cells go through one
 * checked lookup, so a call that comes too early or names an absent team has no effect. Arithmetic
 * is done in 64 bits and then clamped to the int range of a cell.
 */
#include "economy/GlobalStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Store.h"

namespace {
// Both the number of rows filled at the start and the highest row count a load accepts.
constexpr int kTeams = 4;
constexpr int kResources = 2;  // Meat, Gold
// The spelling is part of the save format: under another key the stored count would not be found
// and Load would fall back to four rows.
const std::string kRowCountKey = "GlobalStorage resouceCount";

// Team 2's gold, for example, is stored under "GlobalStorage2outIndex1".
std::string CellKey(int team, int resource) {
    return "GlobalStorage" + std::to_string(team) + "outIndex" + std::to_string(resource);
}

// Cells are 32-bit; sums beyond that saturate instead of wrapping.
int Saturated(std::int64_t v) {
    // For example, 2147483647 + 5 arrives as 2147483652 and is stored as 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// value x percent in single precision, truncated toward zero.
int Fraction(int value, float percent) {
    // For example, 25 at 0.5 gives 12.5 and returns 12.
    const float f = static_cast<float>(value) * percent;
    // 2^31 is the first float past the int range; casting beyond it is undefined.
    constexpr float kLimit = 2147483648.0f;
    // A full cell reaches this even at percent 1: 2147483647 rounds up to 2147483648 as a float,
    // and the result is brought back to 2147483647.
    if (f >= kLimit) return std::numeric_limits<int>::max();
    if (f <= -kLimit) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}
}  // namespace

void GlobalStorage::Start() {
    CustumAwake();
    GameManager* gm = GameManager::instance();
    if (gm && gm->_generator && gm->_generator->level()) _player = gm->_generator->level()->_player;
}

void GlobalStorage::CustumAwake() {
    // The game controller fills the table at the end of its start-up (a save may come before
    // the first frame); the first frame's call then finds it filled.
    if (loaded || !resourses.empty()) return;
    for (int t = 0; t < kTeams; ++t) {
        resourses.emplace_back();
        // The push order sets the inner index, so meat must come before gold to match
        // ResourceType.
        resourses.back().push_back(starterMeat);
        resourses.back().push_back(starterGold);
    }
    onValueChange();
}

// The pointer leads into the nested vectors, so it must not be kept across a call that appends
// rows.
int* GlobalStorage::Cell(TeamType team, ResourceType type, const char* operation) {
    const int t = static_cast<int>(team);
    const int r = static_cast<int>(type);
    if (t >= 0 && r >= 0 && static_cast<std::size_t>(t) < resourses.size() &&
        static_cast<std::size_t>(r) < resourses[static_cast<std::size_t>(t)].size())
        return &resourses[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)];
    // The insert succeeds only the first time a pair is seen. The set is shared by the operations,
    // so a miss reported by IsEnough also silences a later Take on the same cell.
    if (reportedMissing_.insert({t, r}).second)
        Log::Warning("GlobalStorage '" + name() + "': " + operation + " for team " +
                     std::to_string(t) + ", resource " + std::to_string(r) +
                     ", but the table has " + std::to_string(resourses.size()) +
                     " rows (not filled yet, or a saved game with fewer teams); nothing changed. "
                     "Later calls for this cell are not reported again");
    return nullptr;
}

// Taking 50 from a cell of 30 leaves 0 and returns 30, so a caller can tell how much it really
// got.
int GlobalStorage::Take(TeamType team, ResourceType type, int count) {
    int* cell = Cell(team, type, "Take");
    if (!cell) return 0;
    const int old = *cell;
    *cell = std::max(0, Saturated(static_cast<std::int64_t>(old) - count));
    onValueChange();
    return Saturated(static_cast<std::int64_t>(old) - *cell);
}

// Unlike Take, this has no floor at 0: a negative count could bring the cell below it.
void GlobalStorage::Put(TeamType team, ResourceType type, int count) {
    int* cell = Cell(team, type, "Put");
    if (!cell) return;
    *cell = Saturated(static_cast<std::int64_t>(*cell) + count);
    onValueChange();
}

bool GlobalStorage::IsEnough(TeamType team, ResourceType type, int count) {
    const int* cell = Cell(team, type, "IsEnough");
    // An exact match is enough: 50 gold pays a price of 50.
    return cell && *cell >= count;
}

void GlobalStorage::Conquer(TeamType conqueror, TeamType conquered, float percent) {
    // This must come before Fraction: NaN passes both of its limit tests, and converting it to int
    // is undefined.
    if (!std::isfinite(percent)) {
        Log::Error("GlobalStorage '" + name() + "': Conquer with percent " +
                   std::to_string(percent) +
                   " (a fraction from 0 to 1 is expected); nothing moved");
        return;
    }
    // Both rows must exist before anything moves, so a half-made transfer cannot happen.
    for (int r = 0; r < kResources; ++r) {
        const auto type = static_cast<ResourceType>(r);
        if (!Cell(conqueror, type, "Conquer") || !Cell(conquered, type, "Conquer")) return;
    }
    for (int r = 0; r < kResources; ++r) {
        const auto type = static_cast<ResourceType>(r);
        int& to = *Cell(conqueror, type, "Conquer");
        int& from = *Cell(conquered, type, "Conquer");
        // Worked out before either cell changes. With 25 meat and percent 0.5, 12 moves and 13
        // stays behind.
        const int amount = Fraction(from, percent);
        to = Saturated(static_cast<std::int64_t>(to) + amount);
        from = Saturated(static_cast<std::int64_t>(from) - amount);
    }
    // Raised after both resources have moved, so listeners do not see meat transferred without the
    // gold.
    onValueChange();
}

void GlobalStorage::Save() {
    Store::SetInt(kRowCountKey, static_cast<int>(resourses.size()));
    for (std::size_t t = 0; t < resourses.size(); ++t)
        for (std::size_t r = 0; r < resourses[t].size(); ++r)
            Store::SetInt(CellKey(static_cast<int>(t), static_cast<int>(r)), resourses[t][r]);
}

void GlobalStorage::Load() {
    int rows = Store::GetInt(kRowCountKey, kTeams);
    // The count drives the loop below, so a damaged value must not decide how many rows are built.
    if (rows < 1 || rows > kTeams) {
        Log::Warning("GlobalStorage '" + name() + "': the saved \"" + kRowCountKey + "\" is " +
                     std::to_string(rows) + ", outside 1 to " + std::to_string(kTeams) +
                     " (damaged save); " + std::to_string(kTeams) + " rows are read");
        rows = kTeams;
    }
    if (!resourses.empty())
        Log::Warning("GlobalStorage '" + name() + "': Load on a table that already has " +
                     std::to_string(resourses.size()) + " rows; the saved rows are appended");
    for (int t = 0; t < rows; ++t) {
        resourses.emplace_back();
        for (int r = 0; r < kResources; ++r)
            resourses.back().push_back(Store::GetInt(CellKey(t, r), 0));
    }
    // From here on CustumAwake returns at once, which keeps the starter values from being added to
    // a resumed game.
    loaded = true;
    onValueChange();
}
