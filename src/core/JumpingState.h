#pragma once

// A character's boarding state.
enum class JumpingState : int { None = 0, TillJump = 1, Jumping = 2, OnShip = 3 };
