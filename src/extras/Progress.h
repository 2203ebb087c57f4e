#pragma once

#include <string>

// What the player has reached and learnt, kept in the Profile beside the saved game (never
// among its keys): the highest level number reached, the best stars of each level and the
// first-minute hints already done. A fresh profile has reached level 1 and learnt nothing.
class Progress {
public:
    // The first-minute hints, by the step each teaches.
    static constexpr const char* kDrag = "drag";
    static constexpr const char* kGoal = "goal";
    static constexpr const char* kMarket = "market";
    static constexpr const char* kShip = "ship";
    static constexpr const char* kDepots = "depots";

    static int Reached();
    // Raises the level reached to `level` (never lowers it).
    static void Reach(int level);
    static int Stars(int level);  // 0 to 3
    // Keeps the better of the stored stars and `stars`.
    static void Award(int level, int stars);
    static bool Learnt(const std::string& hint);
    static void Learn(const std::string& hint);
};
