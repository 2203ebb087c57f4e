#pragma once

struct GameSceneParts;

// The connections of what a player sees around the game's rules (ExtrasScene) to the game's
// moments, buttons and markets: listeners only, added after the game's own, so the game
// plays as it does without them.
class ExtrasWiring {
public:
    static void Connect(const GameSceneParts& parts);
};
