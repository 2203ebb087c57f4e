#pragma once

// Player and PlayerFighter lead; the others are troops and workers.
enum class LivingType : int { Player = 0, PlayerFighter = 1, Fighter = 2, Hunter = 3, Miner = 4 };
