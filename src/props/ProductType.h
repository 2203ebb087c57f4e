#pragma once

// What a regenerating prop gives away.
enum class ProductType : int { None = 0, Deer = 1, Fish = 2, Wood = 3 };
