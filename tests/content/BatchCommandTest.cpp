// `islands batch`, the built command, run as a child process: its table, its files, how it
// tells failed games from lost ones, and its one-line errors.

#include <sys/stat.h>

#include <algorithm>

#include "IslandsRun.h"
#include "LevelFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the batch command through Run, and many put a small shell script in the
// simulator's place so that the outcome of every seed is fixed. The exit code, printed table, CSV
// and HTML page are then checked against numbers worked out by hand. TableRow picks a level's line
// out of the printed table, and Csv turns the written file into rows of cells with the header as
// row 0. The number of CSV rows is asserted before a row is indexed, since reading past the end of
// a vector is undefined.
std::vector<std::vector<std::string>> Csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> row;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            // A quote switches the state and is itself dropped, so a comma between quotes stays in
            // its cell: 1,"a,b",2 gives the three cells 1, then a,b, then 2. The state starts
            // afresh with every line, so a record has to fit on one line.
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted) {
                row.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        // No comma follows the last cell, so it is added here. An empty last cell still counts,
        // which the check of an empty bot_skill in the tenth column relies on.
        row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

// The table's row of `level`, split into its cells.
std::vector<std::string> TableRow(const std::string& out, int level) {
    std::stringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::vector<std::string> row;
        for (std::string cell; cells >> cell;) row.push_back(cell);
        // The whole first cell must equal the number, so level 1 does not match a row for level
        // 10. The header and blank lines fall through.
        if (!row.empty() && row[0] == std::to_string(level)) return row;
    }
    // An empty result means that the table has no such row. Callers assert the size before they
    // index, and the test of all levels uses the emptiness to show that no row follows the last
    // level.
    return {};
}

// Adds a scripted simulator to the run fixture. The script is written under the test's own Path
// and handed to the batch with --sim-program.
class BatchCommandTest : public IslandsRunTest {
protected:
    // A shell script standing in for the sim; `cases` is the body of a `case $seed in`.
    std::string FakeSim(const std::string& cases) {
        const std::string script = Path("fake-sim");
        // The script walks its arguments, keeps the one after --seed and ignores the others, so it
        // accepts whatever else the batch passes. The unnamed stream is destroyed at the end of
        // this statement, which flushes and closes the file before chmod and before anything runs
        // it.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "seed=''\n"
                                 "while [ $# -gt 0 ]; do [ \"$1\" = --seed ] && seed=$2; shift; "
                                 "done\n"
                                 "case $seed in\n" +
                                     cases + "esac\n";
        // The script is started by its path, which needs the execute bit. This is an EXPECT
        // because ASSERT macros return without a value and do not compile in a function that
        // returns a string.
        EXPECT_EQ(chmod(script.c_str(), 0755), 0);
        return script;
    }
};

// No --sim-program is given, so real games are played. With three games and two jobs the third has
// to wait for a free place, and the rows must still come out in seed order.
TEST_F(BatchCommandTest, ThreeShortGamesTwoAtATimeGiveATableACsvAndAPage) {
    const IslandsRun r =
        Run("batch", {"--games", "3", "--jobs", "2", "--max-minutes", "1", "--level", "1", "--seed",
                      "5", "--csv", Path("games.csv"), "--report", Path("batch.html")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("of the won games"), std::string::npos) << r.out;
    const std::vector<std::string> row = TableRow(r.out, 1);
    ASSERT_EQ(row.size(), 10u) << r.out;
    EXPECT_EQ(row[1], "3") << "games: " << r.out;
    EXPECT_EQ(row[2], "0") << "failed: " << r.out << r.err;
    // None failed, so won, lost and undecided must add up to the three games. Which of them a
    // one-minute game reaches is left open.
    EXPECT_EQ(std::stoi(row[3]) + std::stoi(row[4]) + std::stoi(row[5]), 3) << r.out;

    const auto csv = Csv(Read(Path("games.csv")));
    ASSERT_EQ(csv.size(), 4u) << "a header and three games";
    EXPECT_EQ(csv[0], (std::vector<std::string>{
                          "level", "seed", "result", "game_seconds", "conquests", "wall_seconds",
                          "failure", "blue_islands_lost", "rival_conquests", "bot_skill"}));
    for (std::size_t i = 1; i < csv.size(); ++i) {
        ASSERT_EQ(csv[i].size(), 10u);
        EXPECT_EQ(csv[i][7], "0") << "level 1 has no rivals";
        EXPECT_EQ(csv[i][9], "expert");
        EXPECT_EQ(csv[i][0], "1");
        // Row 0 is the header, so i runs from 1 to 3 and 4 + i gives the seeds 5, 6 and 7.
        EXPECT_EQ(csv[i][1], std::to_string(4 + i)) << "seeds 5, 6, 7 in order";
        EXPECT_TRUE(csv[i][2] == "won" || csv[i][2] == "lost" || csv[i][2] == "undecided")
            << csv[i][2];
        const double seconds = std::stod(csv[i][3]);
        EXPECT_GT(seconds, 0);
        // The limit of one minute is 60 s; the extra hundredth leaves room for a time written with
        // two decimals.
        EXPECT_LE(seconds, 60.01);
        EXPECT_EQ(csv[i][6], "");
    }
    const std::string html = Read(Path("batch.html"));
    EXPECT_GE(std::count(html.begin(), html.end(), '<'), 10);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("Win rate per level"), std::string::npos);
    EXPECT_NE(html.find(": game times"), std::string::npos);
    // Every game lasted the minute: the first seed is both the fastest and the slowest, and
    // the page says how to play it again.
    EXPECT_NE(html.find("fastest: seed 5"), std::string::npos) << html;
    EXPECT_NE(html.find("<code>islands sim --level 1 --seed 5 --max-minutes 1</code>"),
              std::string::npos)
        << html;
    // The page must work as plain markup and inline SVG, without any script.
    EXPECT_EQ(html.find("<script"), std::string::npos);

    EXPECT_FALSE(fs::exists(DesktopSave())) << "a batch never writes the desktop's saved game";
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << "the games' files are cleaned up";
}

TEST_F(BatchCommandTest, FailedGamesAreCountedApartFromLosses) {
    // Stands in for the sim: seed 1 prints no JSON, seed 2 exits 3 with a message, seed 3
    // loses properly.
    const std::string script = FakeSim(
        "  1) echo 'not a summary' ;;\n"
        "  2) echo 'islands sim: boom' >&2; exit 3 ;;\n"
        "  *) echo '{\"result\":\"lost\",\"gameSeconds\":12.5,\"conquests\":[{}]}' ;;\n");
    const IslandsRun r = Run("batch", {"--games", "3", "--jobs", "3", "--seed", "1", "--csv",
                                       Path("games.csv"), "--sim-program", script});
    // A failed game makes the whole batch end with 1. A lost game alone does not: the next test
    // has a loss and expects 0.
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const std::vector<std::string> row = TableRow(r.out, 1);
    ASSERT_EQ(row.size(), 10u) << r.out;
    EXPECT_EQ(row[1], "3");
    EXPECT_EQ(row[2], "2") << "failed";
    EXPECT_EQ(row[3], "0") << "won";
    EXPECT_EQ(row[4], "1") << "lost: only the game that lost";
    // Failed games are left out of the rate: it is 0 won of 1 finished game, not of 3. The average
    // of conquests is likewise 1 over 1, hence 1.0.
    EXPECT_EQ(row[6], "0%") << "of the one finished game";
    EXPECT_EQ(row[9], "1.0") << "conquests of the finished game";
    EXPECT_NE(r.out.find("2 of 3 games failed"), std::string::npos) << r.out;

    const auto csv = Csv(Read(Path("games.csv")));
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv[1][2], "failed");
    // Seed 1 exits with 0, so this failure can be found only by reading its output.
    EXPECT_NE(csv[1][6].find("no summary that parses"), std::string::npos) << csv[1][6];
    EXPECT_EQ(csv[2][2], "failed");
    // The text joins the exit code and what the game wrote to stderr.
    EXPECT_EQ(csv[2][6], "exit code 3: islands sim: boom");
    EXPECT_EQ(csv[3][2], "lost");
    EXPECT_EQ(csv[3][3], "12.50");
    EXPECT_NE(r.err.find("seed 2 failed: exit code 3"), std::string::npos) << r.err;
}

// The CSV tells, from each game's conquests, the Blue islands other teams took and the
// computer teams' conquests of each other's islands, and the bot's skill its summary named.
TEST_F(BatchCommandTest, TheCsvCountsBlueIslandsLostAndRivalConquests) {
    // In each conquest "from" is the team that lost the island and "to" the one that took it. Of
    // seed 1's six, Blue to Red and Blue to Pink are Blue's losses, Yellow to Red and Pink to
    // Yellow are between rivals, and Red to Blue is Blue's own gain. The empty object names no
    // team and counts only in the total.
    const std::string script = FakeSim(
        "  1) echo '{\"result\":\"lost\",\"gameSeconds\":600,\"botSkill\":\"casual\","
        "\"conquests\":[{\"from\":\"Red\",\"to\":\"Blue\"},{\"from\":\"Blue\",\"to\":\"Red\"},"
        "{\"from\":\"Yellow\",\"to\":\"Red\"},{\"from\":\"Blue\",\"to\":\"Pink\"},"
        "{\"from\":\"Pink\",\"to\":\"Yellow\"},{}]}' ;;\n"
        "  *) echo '{\"result\":\"won\",\"gameSeconds\":400,\"botSkill\":null,"
        "\"conquests\":[{\"from\":\"Red\",\"to\":\"Blue\"}]}' ;;\n");
    const IslandsRun r = Run("batch", {"--games", "2", "--jobs", "1", "--seed", "1", "--csv",
                                       Path("games.csv"), "--sim-program", script});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const auto csv = Csv(Read(Path("games.csv")));
    ASSERT_EQ(csv.size(), 3u);
    ASSERT_EQ(csv[1].size(), 10u);
    EXPECT_EQ(csv[1][4], "6") << "every conquest";
    EXPECT_EQ(csv[1][7], "2") << "Blue lost two islands";
    EXPECT_EQ(csv[1][8], "2") << "Red and Yellow took from rivals";
    EXPECT_EQ(csv[1][9], "casual");
    // Seed 2's single conquest is Blue taking an island from Red, which belongs in neither column.
    EXPECT_EQ(csv[2][7], "0");
    EXPECT_EQ(csv[2][8], "0");
    // A null skill in the summary becomes an empty cell, not the word null.
    EXPECT_EQ(csv[2][9], "") << "no bot";
}

TEST_F(BatchCommandTest, LevelAllPlaysTheGamesOfEveryLevelInTheFolder) {
    const std::string script =
        FakeSim("  *) echo '{\"result\":\"won\",\"gameSeconds\":400,\"conquests\":[]}' ;;\n");
    const IslandsRun r =
        Run("batch", {"--level", "all", "--games", "2", "--seed", "3", "--csv", Path("games.csv"),
                      "--levels", LevelFolder().string(), "--sim-program", script});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The levels are counted from the folder's .json files, so the test follows the folder when a
    // level is added. The loop below expects them to be numbered from 1 without gaps.
    const int levels = static_cast<int>(std::count_if(
        fs::directory_iterator(LevelFolder()), fs::directory_iterator(),
        [](const fs::directory_entry& e) { return e.path().extension() == ".json"; }));
    // With a single level the order of levels in the CSV would not be tested.
    ASSERT_GE(levels, 2);
    for (int level = 1; level <= levels; ++level) {
        const std::vector<std::string> row = TableRow(r.out, level);
        ASSERT_EQ(row.size(), 10u) << "level " << level << ": " << r.out;
        EXPECT_EQ(row[1], "2") << r.out;
        // Both games of a level last 400 s, which is 6 minutes and 40 seconds, so the median is
        // the same.
        EXPECT_EQ(row[7], "6:40") << "median of the won games: " << r.out;
    }
    EXPECT_TRUE(TableRow(r.out, levels + 1).empty()) << r.out;
    const auto csv = Csv(Read(Path("games.csv")));
    ASSERT_EQ(csv.size(), static_cast<std::size_t>(1 + 2 * levels));
    for (int i = 0; i < 2 * levels; ++i) {
        const std::vector<std::string>& game = csv[static_cast<std::size_t>(1 + i)];
        // Two games per level: i = 3 is level 1 + 3 / 2 = 2 with seed 3 + 3 % 2 = 4. The seeds
        // start again at 3 for each level.
        EXPECT_EQ(game[0], std::to_string(1 + i / 2)) << "level order";
        EXPECT_EQ(game[1], std::to_string(3 + i % 2)) << "each level from the first seed";
    }
}

TEST_F(BatchCommandTest, BadInputEndsWithOneLineBeforeAnyGame) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each text is searched for within stderr, so a case may give just the start of a message. The
    // first case holds only while there is no level 11.
    const std::vector<Case> cases = {
        {{"--level", "11"}, "--level 11: "},
        {{"--level", "two"}, "--level: expected a level number from 1, or all, got \"two\""},
        {{"--level", "0"}, "--level: expected a level number from 1, or all, got \"0\""},
        {{"--seed", "x"}, "--seed: expected a whole number"},
        {{"--jobs", "0"}, "--jobs: expected a whole number from 1, got \"0\""},
        {{"--games", "0"}, "--games: expected a whole number from 1, got \"0\""},
        {{"--games", "many"}, "--games: expected a whole number from 1, got \"many\""},
        {{"--max-minutes", "0"},
         "--max-minutes: expected a positive number of minutes, at most 1000000, got 0"},
        {{"--max-minutes", "-2"}, "--max-minutes: expected a positive number of minutes"},
        {{"--csv", "/nonexistent-dir/games.csv"},
         "--csv /nonexistent-dir/games.csv: cannot be written"},
        {{"--report", "/nonexistent-dir/batch.html"},
         "--report /nonexistent-dir/batch.html: cannot be written"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // A good CSV path too, except where the CSV's is the bad one: no file may be begun.
        if (c.args.front() != "--csv") args.insert(args.end(), {"--csv", Path("never.csv")});
        args.insert(args.end(), {"--games", "1"});
        // The --games cases test that very option, so the pair just added is taken off again;
        // otherwise a good --games would follow the bad one.
        if (c.args.front() == "--games") args.resize(args.size() - 2);
        const IslandsRun r = Run("batch", args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_NE(r.exitCode, 0) << shown;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << shown << ": " << r.err;
        // Nothing on stdout shows that the table was not begun either.
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_FALSE(fs::exists(Path("never.csv"))) << shown;
    }
}

}  // namespace

// The skill reaches every game, and the page's replay commands carry it.
TEST_F(BatchCommandTest, TheBotSkillGoesToEveryGameAndIntoTheReplayCommands) {
    const std::string args = Path("args");
    const std::string script = Path("skill-sim");
    // Each call appends its whole argument list, so the file gathers the arguments of both games.
    // The path stands between single quotes in the script and must not contain one itself.
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> '" << args
                          << "'\necho '{\"result\":\"undecided\",\"gameSeconds\":30,"
                             "\"conquests\":[]}'\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const IslandsRun r = Run("batch", {"--games", "2", "--level", "1", "--bot-skill", "casual",
                                       "--sim-program", script, "--report", Path("b.html")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string given = Read(args);
    int games = 0;
    // Each search starts one character after the last hit, so every occurrence is counted once;
    // two games must give two.
    for (std::size_t at = given.find("--bot-skill casual"); at != std::string::npos;
         at = given.find("--bot-skill casual", at + 1))
        ++games;
    EXPECT_EQ(games, 2) << given;
    const std::string html = Read(Path("b.html"));
    EXPECT_NE(html.find("the bot (casual) playing Blue"), std::string::npos) << html;
    // Neither a seed nor a time limit was passed, so seed 1 and 30 minutes are the batch's
    // defaults, spelled out in the command. The play command below carries no limit.
    EXPECT_NE(html.find("--seed 1 --max-minutes 30 --bot-skill casual</code>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<code>islands play --bot --level 1 --seed 1 --bot-skill casual</code>"),
              std::string::npos)
        << html;
}
