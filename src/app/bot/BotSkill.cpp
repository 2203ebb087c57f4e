/*
 * Each preset starts from the struct's default values, which are the expert's, and overrides what
 * a weaker player does differently, so a changed default also reaches presets that leave that
 * field alone.
 */
#include "app/bot/BotSkill.h"

BotSkill BotSkill::Expert() { return BotSkill{}; }

BotSkill BotSkill::Casual() {
    BotSkill s;
    s.name = "casual";
    s.reaction = 0.25;
    s.steerNoise = 0.25f;
    s.aimNoise = 1.0f;
    s.armyPerDefender = 1.2f;
    s.minArmy = 4;
    s.patience = 300;
    s.miners = 1;
    return s;
}

BotSkill BotSkill::Novice() {
    BotSkill s;
    s.name = "novice";
    s.reaction = 0.5;
    s.steerNoise = 0.5f;
    s.aimNoise = 2.0f;
    s.armyPerDefender = 1.0f;
    s.minArmy = 3;
    s.patience = 240;
    s.miners = 0;
    s.huntersWithArmy = false;
    return s;
}

// The match is exact and case-sensitive; a new preset needs a line here and an entry in Names.
std::optional<BotSkill> BotSkill::Named(const std::string& name) {
    if (name == "expert") return Expert();
    if (name == "casual") return Casual();
    if (name == "novice") return Novice();
    return std::nullopt;
}

std::vector<std::string> BotSkill::Names() { return {"novice", "casual", "expert"}; }
