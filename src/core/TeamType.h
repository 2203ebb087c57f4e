#pragma once

// The four teams; Blue is the human player's team. Teams index ledger rows, palette arrays and counters.
enum class TeamType : int { Blue = 0, Red = 1, Yellow = 2, Pink = 3 };
