#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "PngImage.h"
#include "XvfbDisplay.h"
#include "support/TempFolder.h"

// Runs the built `islands play` on a private Xvfb display, in this test's own folder; its
// saved game is read back with the SQLite store the next start would use. Skips when there
// is no Xvfb.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // `islands play ARGS... --save <this test's save>`.
    AppProcess Play(std::vector<std::string> args);
    std::filesystem::path save() const { return dir_ / "save.db"; }
    // What the game wrote to its save (`missing` when the key is not there).
    int Saved(const std::string& key, int missing = -1);
    void Write(const std::string& key, int value);

    struct Rgb {
        int r, g, b;
    };
    // Pixels within `tolerance` of a colour on every channel, in [x0, x1) x [y0, y1) (image
    // rows from the top); the whole picture by default.
    static int CountNear(const PngImage& image, Rgb c, int tolerance = 3, int x0 = 0, int y0 = 0,
                         int x1 = -1, int y1 = -1);
    static int CountWhere(const PngImage& image, const std::function<bool(PngImage::Pixel)>& test,
                          int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);

    std::unique_ptr<XvfbDisplay> display_;
    std::unique_ptr<TempFolder> folder_;  // kept after a failure, for a look
    std::filesystem::path dir_;           // folder_'s path
};
