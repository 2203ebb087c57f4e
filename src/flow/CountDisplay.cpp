#include "flow/CountDisplay.h"

#include <string>

#include "host/services/Store.h"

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
    return "Unknown";
}

std::string KeyPrefix(LivingType type) { return std::string("CountDisplay") + TypeName(type); }
}  // namespace

void CountDisplay::Save() const {
    const std::string prefix = KeyPrefix(_searchType);
    Store::SetInt(prefix + "countCount", static_cast<int>(counts.size()));
    for (std::size_t i = 0; i < counts.size(); ++i)
        Store::SetInt(prefix + "count" + std::to_string(i), counts[i]);
}

std::vector<int> CountDisplay::GetLoad() const {
    const std::string prefix = KeyPrefix(_searchType);
    const int length = Store::GetInt(prefix + "countCount", 0);
    std::vector<int> loaded;
    for (int i = 0; i < length; ++i)
        loaded.push_back(Store::GetInt(prefix + "count" + std::to_string(i), 0));
    return loaded;
}
