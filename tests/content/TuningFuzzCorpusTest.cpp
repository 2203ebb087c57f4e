// The tuning fuzz target's seed inputs replayed through the run the fuzzer uses: every one
// keeps its rules (a broken rule aborts the test); the good ones are played, the damaged ones
// are rejected with a problem that says where.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TuningFuzzRun.h"

namespace {

namespace fs = std::filesystem;

TuningFuzzRun::Outcome Replay(const std::string& name) {
    const fs::path file = fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" /
                          "corpus" / "TuningFuzzer" / name;
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    return TuningFuzzRun::Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(TuningFuzzCorpusTest, EverySeedKeepsTheRulesAndEndsAsPromised) {
    struct Seed {
        const char* file;
        const char* problem;  // the start of the first problem's Text(); "" = played
    };
    const Seed seeds[] = {
        {"game.json", ""},
        {"extremes.json", ""},
        {"bad-numbers.json",
         "tuning.json: /ai/hunter/criticalHunger: expected a number from 0 to 1"},
        {"masks.json", "tuning.json: /ai/miner/playerMask/1: expected a layer name"},
        {"partial.json", "tuning.json: /extra: unknown tuning value"},
        {"unclosed.json", "tuning.json: line 1, column"},
    };
    for (const Seed& s : seeds) {
        const TuningFuzzRun::Outcome out = Replay(s.file);
        if (*s.problem == 0) {
            EXPECT_TRUE(out.played) << s.file;
            EXPECT_EQ(out.frames, TuningFuzzRun::kFrames) << s.file;
            EXPECT_TRUE(out.problems.empty()) << s.file;
        } else {
            EXPECT_FALSE(out.played) << s.file;
            ASSERT_FALSE(out.problems.empty()) << s.file;
            EXPECT_EQ(out.problems.front().Text().rfind(s.problem, 0), 0u)
                << s.file << ": " << out.problems.front().Text();
        }
    }
}

}  // namespace
