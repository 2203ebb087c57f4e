#pragma once

// The four teams; Blue is the human player's team. Teams index ledger rows, palette arrays and
// counters.
enum class TeamType : int { Blue = 0, Red = 1, Yellow = 2, Pink = 3 };

// The team's name as the scene uses it in pool names ("Blood" + name); "?" outside the four.
constexpr const char* TeamTypeName(TeamType team) {
    switch (team) {
        case TeamType::Blue:
            return "Blue";
        case TeamType::Red:
            return "Red";
        case TeamType::Yellow:
            return "Yellow";
        case TeamType::Pink:
            return "Pink";
    }
    return "?";
}
