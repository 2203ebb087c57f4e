// `islands batch --vary` sweeps, and batches played by another job runner: --plan writes the
// games' commands, GNU parallel runs them, --collect tells their results as the batch itself
// would have.

#include <sys/stat.h>

#include <algorithm>

#include "IslandsRun.h"
#include "LevelFolder.h"

namespace {

namespace fs = std::filesystem;

// Sweeps of tuning values are run through the batch command, and each variant and level must get
// its own table row, CSV lines and charts. FakeSim's script fixes the outcomes where real games
// are not needed. The last two tests play the same games by two routes, once by the batch itself
// and once as a plan that is written, run by sh or GNU parallel and then collected, in that order,
// and both must tell the same. SweepRow reads the printed table, and WithoutWallTime prepares the
// CSV files for comparison.
std::vector<std::string> Cells(const std::string& line) {
    std::stringstream in(line);
    std::vector<std::string> cells;
    for (std::string c; in >> c;) cells.push_back(c);
    return cells;
}

// The sweep table's row of variant `v` (from 1) and `level`.
std::vector<std::string> SweepRow(const std::string& out, int v, int level) {
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> row = Cells(line);
        // Both cells must match, because the output also lists each variant's values on a line
        // that starts with v1, v2 and so on. There the second cell is a setting such as
        // market.fighterPrice=40, not a level.
        if (row.size() >= 2 && row[0] == "v" + std::to_string(v) && row[1] == std::to_string(level))
            return row;
    }
    return {};
}

// A sweep's CSV without its wall-time column (measured, so never the same twice).
std::string WithoutWallTime(const std::string& csv) {
    std::stringstream in(csv);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        // Splits at every comma and knows nothing of quotes, so the column number below is right
        // only if no cell before it contains a comma. The single values compared here, 40, 50 and
        // 60, keep to that.
        for (std::string c; std::getline(row, c, ',');) cells.push_back(c);
        // Counting from 0, the columns run variant, level, seed, result, game_seconds, conquests,
        // wall_seconds, so the wall time is number 6. The size check keeps a shorter line from
        // erasing past its end.
        if (cells.size() > 6) cells.erase(cells.begin() + 6);
        for (const std::string& c : cells) out += c + ",";
        out += "\n";
    }
    return out;
}

// Adds a simulator whose outcome depends on both the seed and the tuning value, so that the
// variants of a sweep can be told apart by their results.
class BatchSweepTest : public IslandsRunTest {
protected:
    // Stands in for the sim: at a fighter price of 60 seed 1 wins, 2 loses, 3 runs out of
    // time and 4 fails; at any other price every game is won, in 300 + 10 x seed seconds.
    std::string FakeSim() {
        const std::string script = Path("fake-sim");
        // The price is recognised only if market.fighterPrice=60 arrives as one whole argument, so
        // the script also checks how the batch hands a variant to its games. At other prices the
        // shell works out the time, 320 s for seed 2, and the summary names a tuning hash.
        std::ofstream(script)
            << "#!/bin/sh\n"
               "seed=''; dear=''\n"
               "while [ $# -gt 0 ]; do\n"
               "  [ \"$1\" = --seed ] && seed=$2\n"
               "  [ \"$1\" = market.fighterPrice=60 ] && dear=1\n"
               "  shift\n"
               "done\n"
               "if [ -z \"$dear\" ]; then\n"
               "  echo \"{\\\"result\\\":\\\"won\\\",\\\"gameSeconds\\\":$((300 + 10 * seed)),"
               "\\\"conquests\\\":[{}],\\\"speed\\\":100,\\\"tuning\\\":{\\\"hash\\\":"
               "\\\"aaaa0000\\\"}}\"\n"
               "  exit 0\n"
               "fi\n"
               "case $seed in\n"
               "  1) echo '{\"result\":\"won\",\"gameSeconds\":500,\"conquests\":[{}]}' ;;\n"
               "  2) echo '{\"result\":\"lost\",\"gameSeconds\":200,\"conquests\":[]}' ;;\n"
               "  3) echo '{\"result\":\"undecided\",\"gameSeconds\":600,\"conquests\":[]}' ;;\n"
               "  *) echo 'islands sim: boom' >&2; exit 3 ;;\n"
               "esac\n";
        EXPECT_EQ(chmod(script.c_str(), 0755), 0);
        return script;
    }
    // The status is 0 only if the shell found the program and it ended well; its output is thrown
    // away.
    static bool HaveParallel() { return std::system("parallel --version >/dev/null 2>&1") == 0; }
};

TEST_F(BatchSweepTest, EachVariantAndLevelGetsItsWinRateWithAnIntervalAndItsTimes) {
    // Two prices and four seeds make eight games. Variant 1 wins all four, in 310, 320, 330 and
    // 340 s, so its median is 325 s or 5:25, and its p90 is the slowest game, 5:40. The expected
    // intervals match the 95% Wilson score interval: 4 of 4 gives 51-100% and 1 of 3 gives 6-79%.
    const IslandsRun r = Run(
        "batch", {"--games", "4", "--jobs", "4", "--vary", "market.fighterPrice=40,60", "--csv",
                  Path("games.csv"), "--report", Path("sweep.html"), "--sim-program", FakeSim()});
    EXPECT_EQ(r.exitCode, 1) << "a game failed: " << r.out << r.err;
    EXPECT_NE(r.out.find("v1    market.fighterPrice=40\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("v2    market.fighterPrice=60\n"), std::string::npos) << r.out;
    // variant level games failed won lost undecided rate interval median p90 conquests
    EXPECT_EQ(SweepRow(r.out, 1, 1),
              (std::vector<std::string>{"v1", "1", "4", "0", "4", "0", "0", "100%", "51-100%",
                                        "5:25", "5:40", "1.0"}))
        << r.out;
    // Seed 4 failed, so three games count: 1 won of 3 is 33%, with the undecided game in the
    // divisor. The times come from won games alone, here the single one of 500 s or 8:20, and 1
    // conquest over 3 games is 0.3.
    EXPECT_EQ(SweepRow(r.out, 2, 1),
              (std::vector<std::string>{"v2", "1", "4", "1", "1", "1", "1", "33%", "6-79%", "8:20",
                                        "8:20", "0.3"}))
        << r.out;
    EXPECT_NE(r.err.find("islands batch: v2 level 1 seed 4 failed: exit code 3: islands sim: boom"),
              std::string::npos)
        << r.err;

    const std::string csv = Read(Path("games.csv"));
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "variant,level,seed,result,game_seconds,conquests,wall_seconds,failure,tuning,"
              "blue_islands_lost,rival_conquests,bot_skill");
    // Seed 2 at price 40 takes 300 + 10 x 2 = 320 s. The text stops before the wall time, which
    // differs from run to run.
    EXPECT_NE(csv.find("market.fighterPrice=40,1,2,won,320.00,1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",aaaa0000,0,0,"), std::string::npos)
        << "the tuning each game named: " << csv;
    EXPECT_NE(csv.find("market.fighterPrice=60,1,4,failed,"), std::string::npos) << csv;
    // A header and eight games: the failed one has its row too.
    EXPECT_EQ(Lines(csv), 9);

    const std::string html = Read(Path("sweep.html"));
    EXPECT_NE(html.find("Variants side by side"), std::string::npos);
    EXPECT_NE(html.find("market.fighterPrice=60"), std::string::npos);
    EXPECT_NE(html.find("Level 1: win rate per variant"), std::string::npos);
    // Each variant's histogram, its level named.
    EXPECT_NE(html.find("V2 level 1 &quot;"), std::string::npos) << html;
    EXPECT_NE(html.find(": game times"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST_F(BatchSweepTest, TwoAxesPlayEveryCombinationTheFirstChangingSlowest) {
    // The second axis has values with commas of their own, so the list is split only at commas
    // outside brackets, and [10, 12],[14, 19] makes two values. Two prices times two distances
    // give v1 to v4.
    const IslandsRun r = Run("batch", {"--games", "1", "--vary", "market.fighterPrice=40,60",
                                       "--vary", "camera.distance=[10, 12],[14, 19]", "--csv",
                                       Path("games.csv"), "--sim-program", FakeSim()});
    // One game per variant means seed 1, which the script lets win at either price.
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : {"v1    market.fighterPrice=40 camera.distance=[10, 12]\n",
                             "v2    market.fighterPrice=40 camera.distance=[14, 19]\n",
                             "v3    market.fighterPrice=60 camera.distance=[10, 12]\n",
                             "v4    market.fighterPrice=60 camera.distance=[14, 19]\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(Lines(Read(Path("games.csv"))), 5);
}

TEST_F(BatchSweepTest, BadSweepsAndPlansEndWithOneLineBeforeAnyGame) {
    // This folder serves as a results folder that is not empty. It has no plan.json, yet the
    // --collect cases that use it expect a complaint about the options, so the clash has to be
    // reported ahead of the missing plan.
    fs::create_directories(Path("full"));
    std::ofstream(Path("full/old.json")) << "{}";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--vary", "market.fighterPrice"}, "--vary market.fighterPrice: expected PATH=V1,V2,..."},
        {{"--vary", "market.fighterPrice=40,,60"},
         "--vary market.fighterPrice=40,,60: an empty value"},
        {{"--vary", "market.fighterPrice=40,x"},
         "--vary market.fighterPrice=x: expected a whole number from 0 to 1000000, got \"x\""},
        {{"--vary", "market.fighterPrice=40,40"}, "the value 40 is given twice"},
        {{"--vary", "market.fighterPrice=40", "--vary", "market.fighterPrice=50"},
         "market.fighterPrice is varied twice"},
        {{"--vary", "market.cost=1,2"}, "--vary market.cost=1: no tuning value \"market.cost\""},
        {{"--plan", Path("plan.txt"), "--csv", Path("games.csv")},
         "--csv and --report are written when the plan's results are collected"},
        {{"--results", Path("r")}, "--results names the folder of a --plan's results"},
        {{"--plan", Path("plan.txt"), "--results", Path("full")},
         "is not empty; give a new folder"},
        {{"--collect", Path("nowhere")}, "--collect " + Path("nowhere") + ": no plan.json in it"},
        {{"--collect", Path("full"), "--vary", "market.fighterPrice=1"},
         "--collect tells the games its plan played"},
        {{"--collect", Path("full"), "--plan", Path("plan.txt")},
         "--collect cannot go with --plan"},
    };
    for (const auto& [args, says] : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        const IslandsRun r = Run("batch", args);
        // Code 2 stands for a command that cannot be carried out, apart from the 1 of a batch in
        // which games failed.
        EXPECT_EQ(r.exitCode, 2) << shown << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << shown << ": " << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
    EXPECT_FALSE(fs::exists(Path("games.csv")));
    EXPECT_FALSE(fs::exists(Path("plan.txt")))
        << "no plan is begun without a place for its results";
}

TEST_F(BatchSweepTest, APlanRunByAShellIsCollectedAsTheBatchToldItFailuresIncluded) {
    const std::string sim = FakeSim();
    // One argument list serves both routes, so they differ only in who runs the games.
    const std::vector<std::string> games = {
        "--games", "4", "--vary", "market.fighterPrice=40,60", "--sim-program", sim};
    std::vector<std::string> direct = games;
    direct.insert(direct.end(), {"--csv", Path("direct.csv")});
    const IslandsRun own = Run("batch", direct);
    // The failure of seed 4 at price 60 is wanted here: collecting has to reproduce it.
    ASSERT_EQ(own.exitCode, 1) << own.err;

    std::vector<std::string> plan = games;
    plan.insert(plan.end(), {"--plan", Path("plan.txt"), "--results", Path("results")});
    const IslandsRun planned = Run("batch", plan);
    ASSERT_EQ(planned.exitCode, 0) << planned.err;
    EXPECT_NE(planned.out.find("wrote 8 games to " + Path("plan.txt")), std::string::npos)
        << planned.out;
    // One line per game: two variants of four seeds.
    EXPECT_EQ(Lines(Read(Path("plan.txt"))), 8);
    // The shell must end with 0 although one of the games fails. That failure comes out when the
    // results are collected, which then ends with 1.
    ASSERT_EQ(std::system(("sh " + Quote(Path("plan.txt"))).c_str()), 0);

    const IslandsRun collected =
        Run("batch", {"--collect", Path("results"), "--csv", Path("collected.csv")});
    EXPECT_EQ(collected.exitCode, 1) << collected.err;
    EXPECT_EQ(collected.out, own.out);
    EXPECT_EQ(collected.err, own.err);
    EXPECT_EQ(WithoutWallTime(Read(Path("collected.csv"))),
              WithoutWallTime(Read(Path("direct.csv"))));

    // A game that has not run is a failure, said as such.
    fs::remove(Path("results") + "/game-1-v1-level1-seed1.status");
    // Taking away one status file is enough for its game to count as not run. The exit code would
    // be 1 in either case because of seed 4, so it is the messages that prove the gap was noticed.
    const IslandsRun partial = Run("batch", {"--collect", Path("results")});
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_NE(partial.err.find("1 of 8 games of the plan have no result yet"), std::string::npos)
        << partial.err;
    EXPECT_NE(partial.err.find("v1 level 1 seed 1 failed: no result: the game has not run"),
              std::string::npos)
        << partial.err;
}

TEST_F(BatchSweepTest, GnuParallelPlaysAPlanWhoseResultsTellWhatTheBatchItselfTells) {
    // Without the program the test fails at once, before a game is played, and is not skipped.
    ASSERT_TRUE(HaveParallel()) << "GNU parallel is not installed: run scripts/bootstrap";
    // These are real games, two variants of two seeds with at most 8 minutes of game time each.
    // The comparison below holds because a seed and its settings replay the same game.
    const std::vector<std::string> games = {
        "--games", "2",      "--level", "1",      "--max-minutes",
        "8",       "--seed", "3",       "--vary", "market.fighterPrice=50,60",
        "--jobs",  "2"};
    std::vector<std::string> direct = games;
    direct.insert(direct.end(), {"--csv", Path("direct.csv")});
    const IslandsRun own = Run("batch", direct);
    ASSERT_EQ(own.exitCode, 0) << own.out << own.err;

    std::vector<std::string> plan = games;
    plan.insert(plan.end(), {"--plan", Path("plan.txt")});
    ASSERT_EQ(Run("batch", plan).exitCode, 0);
    // No --results was given, so the folder takes its name from the plan: plan.txt leads to
    // plan-results beside it.
    const std::string results = Path("plan-results");
    ASSERT_TRUE(fs::exists(fs::path(results) / "plan.json"));
    // The games in this test's surroundings, as the batch's own children are.
    const std::string line = "XDG_DATA_HOME=" + Quote(Path("data")) +
                             " TMPDIR=" + Quote(Path("tmp")) + " HOME=" + Quote(Path("tmp")) +
                             " parallel --will-cite --jobs 2 < " + Quote(Path("plan.txt")) + " >" +
                             Quote(Path("parallel.out")) + " 2>&1";
    // GNU parallel reads one job per line from its input and ends with something other than 0 if a
    // job failed, so 0 means that every game's command went well. Its log is read only to explain
    // a failure.
    ASSERT_EQ(std::system(line.c_str()), 0) << Read(Path("parallel.out"));

    const IslandsRun collected =
        Run("batch", {"--collect", results, "--csv", Path("collected.csv")});
    ASSERT_EQ(collected.exitCode, 0) << collected.err;
    // The games may finish in another order under parallel, but the table must be the same to the
    // letter.
    EXPECT_EQ(collected.out, own.out);
    EXPECT_EQ(WithoutWallTime(Read(Path("collected.csv"))),
              WithoutWallTime(Read(Path("direct.csv"))));
    // Two outputs that both lacked the rows would also be equal, so the second variant's row is
    // looked up.
    EXPECT_FALSE(SweepRow(own.out, 2, 1).empty()) << own.out;
    EXPECT_FALSE(fs::exists(DesktopSave()));
}

}  // namespace
