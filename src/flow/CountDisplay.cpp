/*
 * Counts characters per team from the islands' lists and keeps those counts in Store. Recalculate
 * gathers the characters with Collect and rewrites `counts`; Save writes whatever `counts` holds,
 * so a recount has to come first for the save to be current. GetLoad rebuilds the same keys and
 * returns a separate vector. The keys depend on _searchType but not on `team`, so counters of one
 * kind share their entries.
 */
#include "flow/CountDisplay.h"

#include <algorithm>
#include <string>

#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/services/Store.h"
#include "host/ui/Text.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
const char* TypeName(LivingType type) {
    switch (type) {
        case LivingType::Player:
            return "Player";
        case LivingType::PlayerFighter:
            return "PlayerFighter";
        case LivingType::Fighter:
            return "Fighter";
        case LivingType::Hunter:
            return "Hunter";
        case LivingType::Miner:
            return "Miner";
    }
    // Stands after the switch instead of in a default case, so compilers can still warn about a
    // kind without a case.
    return "Unknown";
}

// These names are part of the saved keys: team 0 of the fighters is "CountDisplayFightercount0".
// Changing a string in TypeName would leave existing saves unread.
std::string KeyPrefix(LivingType type) { return std::string("CountDisplay") + TypeName(type); }

void Append(std::vector<LivingCharacter*>& out, const std::vector<LivingCharacter*>& list) {
    out.insert(out.end(), list.begin(), list.end());
}

std::vector<LivingCharacter*> Collect(LivingType kind, const IslandGenerator& generator) {
    std::vector<LivingCharacter*> found;
    for (const Island* island : generator.islands()) {
        switch (kind) {
            // Ally and enemy lists are joined without looking at sides; Recalculate sorts the
            // characters by the team each one carries.
            case LivingType::Fighter:
                Append(found, island->allyTroops());
                Append(found, island->allyCharacters());
                Append(found, island->enemyTroops());
                Append(found, island->enemyCharacters());
                if (const Ship* ship = island->_ship()) {
                    Append(found, ship->chars());
                    if (LivingPlayer* player = ship->_player()) found.push_back(player);
                }
                break;
            case LivingType::Hunter:
                Append(found, island->hunters());
                break;
            case LivingType::Miner:
                Append(found, island->miners());
                break;
            default:
                break;
        }
    }
    return found;
}
}  // namespace

void CountDisplay::Recalculate(const IslandGenerator& _generator) {
    // Sets the size as well as the zeros, since `counts` is empty before the first recount and the
    // bound check below relies on four entries.
    counts.assign(kTeamCount, 0);
    int shown = 0;
    for (const LivingCharacter* c : Collect(_searchType, _generator)) {
        if (!c || c->destroyed()) continue;
        // A negative team becomes a huge index in this cast, so the single comparison below
        // rejects values at both ends.
        const auto t = static_cast<std::size_t>(c->team);
        if (t >= counts.size()) continue;  // not one of the four teams: nobody's force
        ++counts[t];
        if (c->team == team) ++shown;
    }
    if (_text) _text->text = std::to_string(shown);
}

void CountDisplay::Save() const {
    const std::string prefix = KeyPrefix(_searchType);
    // Before any recount the length is 0 and no entry is written. Entries of an earlier save may
    // remain in the store, but GetLoad stops at this length and does not read them.
    Store::SetInt(prefix + "countCount", static_cast<int>(counts.size()));
    for (std::size_t i = 0; i < counts.size(); ++i)
        Store::SetInt(prefix + "count" + std::to_string(i), counts[i]);
}

std::vector<int> CountDisplay::GetLoad() const {
    const std::string prefix = KeyPrefix(_searchType);
    const std::string owner = "CountDisplay '" + name() + "'";
    const std::string lengthKey = prefix + "countCount";
    const int stored = Store::GetInt(lengthKey, 0);
    // A save writes one entry per team; anything else is a damaged store, and reading it as
    // it stands would size the armies of teams that do not exist.
    const int length = std::clamp(stored, 0, kTeamCount);
    if (length != stored)
        Log::Warning(owner + ": the saved \"" + lengthKey + "\" is " + std::to_string(stored) +
                     ", outside 0 to " + std::to_string(kTeamCount) + " (damaged save); " +
                     std::to_string(length) + " entries are read");
    std::vector<int> loaded;
    // Spawning a damaged count as it stands would stall the start-up.
    for (int i = 0; i < length; ++i)
        loaded.push_back(
            Store::GetIntWithin(prefix + "count" + std::to_string(i), 0, 0, kMaxSavedCount, owner));
    return loaded;
}
