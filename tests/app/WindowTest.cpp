/*
 * Gives each window test its own display and scratch folder, runs the game against both, and reads
 * results from its save or from a screenshot. Play needs the display that SetUp starts. Saved and
 * Write open the save afresh on each call and keep no store open between calls.
 */
#include "WindowTest.h"

#include "engine/store/SqliteStore.h"

namespace fs = std::filesystem;

void WindowTest::SetUp() {
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "no Xvfb binary on the PATH: run scripts/bootstrap (it installs xvfb)";
    ASSERT_TRUE(fs::exists(AppProcess::Binary()))
        << "the islands command is not built at " << AppProcess::Binary();
    display_ = std::make_unique<XvfbDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start: " << display_->problem();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ =
        std::make_unique<TempFolder>(std::string(info->test_suite_name()) + "-" + info->name());
    dir_ = folder_->path();
    ASSERT_FALSE(dir_.empty()) << "no scratch folder for the test";
}

void WindowTest::TearDown() {
    display_.reset();
    // TearDown also runs when SetUp skipped or failed early, so folder_ may still be null. Keep
    // has to come before the reset that destroys the folder object.
    if (folder_ && HasFailure()) folder_->Keep();
    folder_.reset();
}

AppProcess WindowTest::Play(std::vector<std::string> args) {
    args.insert(args.begin(), "play");
    args.insert(args.end(), {"--save", save().string()});
    return AppProcess::Run(args, display_->name());
}

int WindowTest::Saved(const std::string& key, int missing) {
    SqliteStore::Opened opened = SqliteStore::Open(save());
    EXPECT_TRUE(opened.store) << opened.message;
    // A fatal assertion cannot be used in a function that returns a value, so a save that does not
    // open fails the test and yields `missing`.
    return opened.store ? opened.store->GetInt(key, missing) : missing;
}

void WindowTest::Write(const std::string& key, int value) {
    SqliteStore::Opened opened = SqliteStore::Open(save());
    ASSERT_TRUE(opened.store) << opened.message;
    opened.store->SetInt(key, value);
    ASSERT_TRUE(opened.store->Flush());
}

int WindowTest::CountWhere(const PngImage& image, const std::function<bool(PngImage::Pixel)>& test,
                           int x0, int y0, int x1, int y1) {
    // A negative end means the image's own edge. The loops then clip the rectangle, so x from -5
    // to 2000 on a 540 wide image visits columns 0 to 539.
    if (x1 < 0) x1 = image.width;
    if (y1 < 0) y1 = image.height;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.width); ++x)
            n += test(image.At(x, y)) ? 1 : 0;
    return n;
}

int WindowTest::CountNear(const PngImage& image, Rgb c, int tolerance, int x0, int y0, int x1,
                          int y1) {
    return CountWhere(
        image,
        [&](PngImage::Pixel p) {
            return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                   std::abs(p.b - c.b) <= tolerance;
        },
        x0, y0, x1, y1);
}
