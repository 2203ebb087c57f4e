#pragma once

// The game's sound effects, one per moment a player should hear.
enum class Sound {
    Stroke,       // a sword stroke
    Hit,          // a blow lands on a character or a deer
    Arrow,        // an arrow leaves the bow
    DeerFall,     // a deer falls
    Mining,       // a pick on a gold mine
    CoinDepot,    // coins land in a depot
    CoinCounter,  // the team's counters go up
    Buy,          // a purchase at the market
    Board,        // the hero jumps on board
    Land,         // the hero jumps off board
    Conquest,     // an island changes hands
    Win,
    Loss,
    Tap,  // a button pressed
    Count
};

constexpr int kSoundCount = static_cast<int>(Sound::Count);

inline const char* SoundName(Sound s) {
    constexpr const char* kNames[] = {"Stroke",    "Hit",         "Arrow", "DeerFall", "Mining",
                                      "CoinDepot", "CoinCounter", "Buy",   "Board",    "Land",
                                      "Conquest",  "Win",         "Loss",  "Tap"};
    return kNames[static_cast<int>(s)];
}
