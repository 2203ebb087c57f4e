// The fuzz targets' seed inputs replayed through the same runs the fuzzers use: every one
// keeps the runs' rules (a broken rule aborts the test), and the damaged ones end as the
// game promises, in a rejection or a warning that names what was wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "support/FuzzRuns.h"

namespace {

namespace fs = std::filesystem;

fs::path Corpus(const std::string& target) {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" /
           target;
}

using FuzzRun = FuzzRuns::Outcome (*)(const std::uint8_t*, std::size_t);

FuzzRuns::Outcome Replay(FuzzRun run, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    return run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

struct Seed {
    const char* target;
    FuzzRun run;
    const char* file;
    bool played;         // else the loader rejected it
    const char* logged;  // a fragment of a line the run logged ("" for none expected)
};

const Seed kSeeds[] = {
    {"LevelFuzzer", FuzzRuns::Level, "01-two-isles.json", true, ""},
    {"LevelFuzzer", FuzzRuns::Level, "05-archipelago.json", true, "leaves them no way off it"},
    {"LevelFuzzer", FuzzRuns::Level, "unclosed.json", false, "fuzz.json: line 1, column 2"},
    {"LevelFuzzer", FuzzRuns::Level, "bad-numbers.json", false,
     "/islands/0/ground/radius: expected a number above 0, got -1"},
    // Each of these once hung the loader or the new game (a landing zone fitted by scanning
    // for ever, a million fighters placed), or took memory with the square of its depth.
    {"LevelFuzzer", FuzzRuns::Level, "hang-ellipse-billion-long.json", false,
     "/islands/0/ground: expected inside the map"},
    {"LevelFuzzer", FuzzRuns::Level, "hang-island-far-past-the-map.json", false,
     "/islands/1/ground: expected inside the map"},
    {"LevelFuzzer", FuzzRuns::Level, "hang-a-million-fighters.json", false,
     "/islands/1/minMaxFighterCount: expected at most 120 fighters an island"},
    {"LevelFuzzer", FuzzRuns::Level, "deep-notes.json", false,
     "expected objects and lists at most 64 deep inside one another"},
    {"SaveFuzzer", FuzzRuns::Save, "genuine-level4", true, ""},
    {"SaveFuzzer", FuzzRuns::Save, "nan-coin-stack", true,
     "\"0island0coinStackPosX0\" is nan, not a finite number"},
    {"SaveFuzzer", FuzzRuns::Save, "huge-worker-count", true,
     "\"1hunterCount\" is 2147483647, outside 0 to 50"},
    {"SaveFuzzer", FuzzRuns::Save, "negative-ledger-rows", true,
     "\"GlobalStorage resouceCount\" is -2147483648, outside 1 to 4"},
    {"SaveFuzzer", FuzzRuns::Save, "order-not-permutation", true,
     "is not a permutation of the level's 4 islands"},
    // A depot's content saved at the largest int, delivered to at once.
    {"SaveFuzzer", FuzzRuns::Save, "depot-content-at-int-max", true, ""},
    {"InputFuzzer", FuzzRuns::Input, "next-and-restart", true, ""},
    {"InputFuzzer", FuzzRuns::Input, "double-down-lone-up", true,
     "pointer down while already down"},
};

TEST(FuzzCorpusRegressionTest, SeedsEndAsPromised) {
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(std::string(seed.target) + "/" + seed.file);
        const FuzzRuns::Outcome out = Replay(seed.run, Corpus(seed.target) / seed.file);
        if (*seed.logged) {
            EXPECT_TRUE(out.Logged(seed.logged)) << "expected: " << seed.logged;
        }
        EXPECT_EQ(out.played, seed.played);
        if (!seed.played) {
            EXPECT_FALSE(out.problems.empty());
            EXPECT_EQ(out.errors, static_cast<int>(out.problems.size()))
                << "each problem logged once as an error";
            continue;
        }
        EXPECT_EQ(out.errors, 0) << "damaged input is warned about, not an error of the game";
        EXPECT_GE(out.frames, 30);
        ASSERT_TRUE(out.onAtQuit) << "no input of these ends the game this early";
        ASSERT_TRUE(out.saved.contains("load"));
        EXPECT_EQ(out.saved.at("load"), MemoryStore::Value{1}) << "the quit saved the game";
    }
}

// Whatever a seed holds, its run keeps the rules; these are the inputs every fuzzing run
// starts from.
TEST(FuzzCorpusRegressionTest, EverySeedKeepsTheRules) {
    const std::pair<const char*, FuzzRun> targets[] = {{"LevelFuzzer", FuzzRuns::Level},
                                                       {"SaveFuzzer", FuzzRuns::Save},
                                                       {"InputFuzzer", FuzzRuns::Input}};
    for (const auto& [target, run] : targets) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(Corpus(target)))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        EXPECT_GE(files.size(), 5u) << target;
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            const FuzzRuns::Outcome out = Replay(run, file);
            EXPECT_TRUE(out.played || !out.problems.empty());
            EXPECT_LE(out.frames, FuzzRuns::kMaxFrames);
        }
    }
}

}  // namespace

// Found by the save fuzzer: every saved count at 1000 brought back some sixteen thousand
// characters, far past what the walkers' crowd holds, and the resume all but hung. The counts
// are now held to what a game can field, each with its warning.
TEST(FuzzCorpusRegressionTest, ASaveWithEveryCountHugeResumesWithTheCountsHeldDown) {
    for (const char* file : {"save-slow-1000-fighters", "save-slow-every-count-1000"}) {
        SCOPED_TRACE(file);
        const FuzzRuns::Outcome out =
            Replay(FuzzRuns::Save,
                   fs::path(__FILE__).parent_path().parent_path() / "data" / "fuzz" / file);
        EXPECT_TRUE(out.played);
        EXPECT_TRUE(out.Logged("outside 0 to 120 (damaged save); 120 is used"));
        EXPECT_TRUE(out.onAtQuit);
    }
}

// Found by the save fuzzer: a depot's content saved at the largest int overflowed on the next
// delivery. It now stays at the top and is saved so again.
TEST(FuzzCorpusRegressionTest, ADepotSavedAtTheLargestIntStaysThereThroughDeliveries) {
    const FuzzRuns::Outcome out =
        Replay(FuzzRuns::Save, Corpus("SaveFuzzer") / "depot-content-at-int-max");
    ASSERT_TRUE(out.onAtQuit);
    int atTop = 0;
    for (const auto& [key, value] : out.saved) {
        if (!key.ends_with("currValue")) continue;
        SCOPED_TRACE(key);
        ASSERT_TRUE(std::holds_alternative<int>(value));
        EXPECT_GE(std::get<int>(value), 0) << "a depot's content wrapped round";
        atTop += std::get<int>(value) == std::numeric_limits<int>::max();
    }
    EXPECT_EQ(atTop, 1);
}
