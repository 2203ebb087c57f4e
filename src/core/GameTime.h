#pragma once

// The moments of a game.
enum class GameTime : int { Load = 0, Start = 1, Win = 2, Lose = 3, Next = 4, Restart = 5 };
