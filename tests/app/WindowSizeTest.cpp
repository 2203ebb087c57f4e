/*
 * Runs WindowSize::Choose over a table of asked, remembered and usable sizes, which pins the order
 * of preference: the flags, then the last size if it fits, then a 9:16 window.
 */
#include <gtest/gtest.h>

#include "app/desktop/window/WindowSize.h"

TEST(WindowSizeTest, TheFirstWindowFitsTheDisplay) {
    struct Case {
        const char* what;
        Vector2Int asked, remembered, usable, expected;
    };
    // Fractions are cut off: 690 * 9 / 16 = 388.1 gives 388. A width of 300 allows 533 rows, and
    // 533 * 9 / 16 = 299.8 gives 299, not 300.
    const Case cases[] = {
        {"a tall display holds the phone size", {0, 0}, {0, 0}, {1920, 1040}, {540, 960}},
        {"1280 x 720 less a panel: the largest 9:16", {0, 0}, {0, 0}, {1280, 690}, {388, 690}},
        {"a narrow display: the width decides", {0, 0}, {0, 0}, {300, 1000}, {299, 533}},
        {"an unknown display: the phone size", {0, 0}, {0, 0}, {0, 0}, {540, 960}},
        {"the last size, when it still fits", {0, 0}, {700, 800}, {1920, 1040}, {700, 800}},
        {"the last size no longer fits", {0, 0}, {700, 1000}, {1280, 690}, {388, 690}},
        {"both flags win over everything", {800, 600}, {700, 800}, {640, 480}, {800, 600}},
        {"a width alone keeps 9:16", {450, 0}, {700, 800}, {1920, 1040}, {450, 800}},
        {"a height alone keeps 9:16", {0, 720}, {0, 0}, {1920, 1040}, {405, 720}},
        {"a tiny display: never below the smallest", {0, 0}, {0, 0}, {100, 100}, {120, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2Int got = WindowSize::Choose(c.asked, c.remembered, c.usable);
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
    }
}
