#pragma once

// What the haptics player is doing: Off means switched off for good.
enum class HpType : int { Off = 0, None = 1, Continues = 2, Simple = 3 };
