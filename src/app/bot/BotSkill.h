#pragma once

#include <optional>
#include <string>
#include <vector>

// How well the bot plays: the ways a person's play differs from the best the bot can do.
// `expert` is the bot at its best (no delay, no noise); the others look less often, steer and
// aim less truly, sail sooner with a thinner army and buy less wisely. The noise comes from the
// bot's own stream, seeded from the game's seed, so a seed and a skill replay the same game.
struct BotSkill {
    std::string name = "expert";
    // Seconds between looks at the screen; between them the finger keeps doing what it did
    // (at the helm, it keeps the ship on the course it chose).
    double reaction = 0;
    // Standard deviation of the steering direction's error, in radians.
    float steerNoise = 0;
    // How far off (units) it aims at a deer or an enemy.
    float aimNoise = 0;
    // The army it sails with, per defender of the target and at least, and how long (seconds)
    // it waits on an island before a smaller margin will do.
    float armyPerDefender = 1.4f;
    int minArmy = 4;
    double patience = 360;
    // Buying: the miners bought before fighters, and whether more hunters come as the army
    // grows and meat runs short.
    int miners = 2;
    bool huntersWithArmy = true;

    static BotSkill Expert();
    static BotSkill Casual();
    static BotSkill Novice();
    // By name ("novice", "casual", "expert"); none for another name.
    static std::optional<BotSkill> Named(const std::string& name);
    static std::vector<std::string> Names();
};
