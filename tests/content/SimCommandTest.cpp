// `islands sim`, the built command, run as a child process: what it prints, how it exits,
// and what it leaves in its save file and report page.

#include <signal.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "IslandsRun.h"
#include "LevelFolder.h"
#include "content/scene/TeamColors.h"
#include "core/TeamType.h"
#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// Each run gets its save file inside the test's own folder, so a test can start several runs on
// one file, as the resume tests do, without touching the desktop's saved game.
class SimCommandTest : public IslandsRunTest {
protected:
    IslandsRun Sim(const std::vector<std::string>& args) { return Run("sim", args); }
    // Gives the path alone and creates nothing. Repeated calls in a test name the same file, which
    // is how a second run finds the first one's game.
    std::string save() const { return Path("save.db"); }
};

// The event lines: everything before the summary, which alone may speak of the wall clock.
std::string EventLog(const std::string& out) { return out.substr(0, out.find("== summary")); }

// The search moves on by one character after a match, so overlapping matches count too: "aa" is
// found twice in "aaa". The tags counted below cannot overlap, so for them this is the plain
// number of occurrences.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(SimCommandTest, AQuarterMinutePlaysAndSavesTheGameWithASummary) {
    // A quarter of a minute is 15 seconds of game time, which the result line below has to show as
    // 0:15.
    const IslandsRun r = Sim({"--max-minutes", "0.25", "--save", save()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("start: level 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("new game"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Blue (you)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("== summary"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: undecided (the game is still on) after 0:15"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("saved to " + save()), std::string::npos) << r.out;
    // The speed depends on the machine, so the number before the unit is left open.
    EXPECT_NE(r.out.find("x real time\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("log: 0 errors, 0 warnings"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << "nothing went wrong, and stderr is no terminal";
    EXPECT_FALSE(fs::exists(DesktopSave())) << "--save keeps the desktop's saved game out of it";

    // The quit saved the running game, flushed to the file.
    SqliteStore::Opened opened = SqliteStore::Open(save());
    // The child has exited by now, so what is read here came from the file and not from a running
    // game.
    ASSERT_TRUE(opened.store) << opened.message;
    // The fallbacks given to GetInt are 0 while 1 is expected, so a missing key fails just as a
    // wrong value does.
    EXPECT_EQ(opened.store->GetInt("load", 0), 1);
    EXPECT_EQ(opened.store->GetInt("_level", 0), 1);
    EXPECT_TRUE(opened.store->HasKey("GlobalStorage0outIndex1"));
}

TEST_F(SimCommandTest, ResumeGoesOnWithTheSavedGame) {
    // Level 2 is chosen because a run without --level starts at level 1, as the test above shows.
    // The second run is given no level, so "start: level 2" can come only from the save.
    const IslandsRun first =
        Sim({"--max-minutes", "0.3", "--seed", "42", "--level", "2", "--save", save()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const IslandsRun resumed = Sim({"--max-minutes", "0.1", "--resume", "--save", save()});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("start: level 2"), std::string::npos) << resumed.out;
    EXPECT_NE(resumed.out.find("resumed"), std::string::npos) << resumed.out;
}

TEST_F(SimCommandTest, TheSameSeedReplaysTheSameEventLogAndAnotherSeedAnother) {
    // Each run writes a save of its own, so no run meets a file another one left. The checks
    // inside are EXPECTs because gtest's ASSERTs return without a value and cannot stand in a
    // lambda that returns a string.
    const auto log = [&](const std::string& seed, const std::string& file) {
        const IslandsRun r =
            Sim({"--level", "1", "--seed", seed, "--max-minutes", "3", "--save", Path(file)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("== summary"), std::string::npos) << r.out;
        return EventLog(r.out);
    };
    const std::string first = log("7", "a.db"), again = log("7", "b.db"), other = log("8", "c.db");
    // Two empty logs would have the same hash, so the comparison below means something only once
    // there are events to compare.
    ASSERT_GT(Lines(first), 5) << first;
    EXPECT_EQ(Hash(first), Hash(again)) << "seed 7 twice:\n" << first << "\n---\n" << again;
    EXPECT_NE(Hash(first), Hash(other)) << "seeds 7 and 8 played alike:\n" << first;
}

TEST_F(SimCommandTest, JsonPutsTheSummaryAloneOnStdout) {
    const IslandsRun r = Sim({"--json", "--max-minutes", "0.25", "--seed", "5", "--save", save()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    // With exceptions turned off, text that is not JSON gives a discarded value. That is no
    // object, so the next line fails and shows the output instead of the test dying in a throw.
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j.value("result", ""), "undecided");
    EXPECT_EQ(j.value("level", 0), 1);
    EXPECT_EQ(j.value("seed", 0), 5);
    // A quarter minute is 15 seconds; the tolerance leaves room for a game clock that moves in
    // steps.
    EXPECT_NEAR(j.value("gameSeconds", 0.0), 15.0, 0.05);
    // The key is tested first because operator[] on a const json object must not be given a key
    // that is absent.
    ASSERT_TRUE(j.contains("conquests") && j["conquests"].is_array()) << r.out;
    // Zero is the right answer here, so the fallback is -1: a missing key would otherwise look
    // like a correct count.
    EXPECT_EQ(j.value("blueIslandsLost", -1), 0);
    EXPECT_EQ(j.value("rivalConquests", -1), 0);
    EXPECT_EQ(j.value("botSkill", ""), "expert");
    EXPECT_GT(j.value("speed", 0.0), 0.0);
    ASSERT_TRUE(j.contains("teams") && j["teams"].is_array()) << r.out;
    ASSERT_EQ(j["teams"].size(), 2u) << "level 1 has two islands: " << r.out;
    EXPECT_EQ(j["teams"][0].value("team", ""), "Blue");
    EXPECT_EQ(j["teams"][1].value("team", ""), "Red");
    for (const char* key : {"islands", "fighters", "hunters", "miners", "meat", "gold"})
        EXPECT_TRUE(j["teams"][0].contains(key) && j["teams"][0][key].is_number_integer()) << key;
    // At this early stage each side still has its own island: Blue's row says one of the level's
    // two.
    EXPECT_EQ(j["teams"][0].value("islands", 0), 1);
    EXPECT_EQ(j["log"].value("errors", -1), 0);
    EXPECT_EQ(j["log"].value("warnings", -1), 0);
    EXPECT_EQ(j.value("saved", ""), save());
    // The event lines are not lost, only moved.
    EXPECT_NE(r.err.find("start: level 1"), std::string::npos) << r.err;
}

// The bot plays level 1 to its end: the summary says won, within the game's time bounds,
// with the one conquest that took the other island.
TEST_F(SimCommandTest, TheBotWinsLevelOneAndTheJsonSaysSo) {
    // The seed is fixed so that the bot's game is the same on each run of the test. The 25 minutes
    // are a ceiling: a game not won by then would end undecided and fail at the result.
    const IslandsRun r =
        Sim({"--json", "--level", "1", "--seed", "1", "--max-minutes", "25", "--save", save()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j.value("result", ""), "won") << r.out;
    // From 300 to 1500 seconds. A win below the lower bound would mean the level had become far
    // too easy for the bot, or had ended by mistake.
    EXPECT_GE(j.value("gameSeconds", 0.0), 5 * 60.0);
    EXPECT_LE(j.value("gameSeconds", 0.0), 25 * 60.0);
    // One conquest and two islands held belong together: Blue starts with one of the two and takes
    // the other, with nothing lost and retaken in between.
    ASSERT_TRUE(j.contains("conquests") && j["conquests"].size() == 1) << r.out;
    EXPECT_EQ(j["conquests"][0].value("to", ""), "Blue");
    EXPECT_EQ(j["teams"][0].value("islands", 0), 2);
    EXPECT_NE(r.err.find("win: Blue holds every island"), std::string::npos);
    // A warning repeated word for word is written once and then counted: the summary's count
    // is every warning, written or folded into a "came N more times" line.
    int written = 0, folded = 0;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this
        // skips lines that merely mention a warning further in.
        if (line.rfind("warning: ", 0) != 0) continue;
        int n = 0;
        // sscanf returns 1 only when the fixed words matched and a number was read. An ordinary
        // warning gives 0 and is counted as written.
        if (std::sscanf(line.c_str(), "warning: (the line above came %d more", &n) == 1)
            folded += n;
        else
            ++written;
    }
    EXPECT_EQ(j["log"].value("warnings", -1), written + folded) << r.err;
}

TEST_F(SimCommandTest, IdleLeavesBlueAsItStarted) {
    // With --idle no bot plays for Blue, so after a minute its row must still show what the level
    // gave it: one fighter and nothing bought.
    const IslandsRun r = Sim({"--idle", "--json", "--max-minutes", "1", "--save", save()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    const nlohmann::json& blue = j["teams"][0];
    // The fallback of -1 keeps a missing count from passing as the zero expected here.
    EXPECT_EQ(blue.value("hunters", -1), 0) << "nobody bought a hunter: " << r.out;
    EXPECT_EQ(blue.value("miners", -1), 0) << "nobody bought a miner: " << r.out;
    EXPECT_EQ(blue.value("fighters", -1), 1) << r.out;
    // The key has to be there and hold null. Leaving it out would not do, because a reader could
    // not then tell "no bot" from a summary that does not report the skill.
    EXPECT_TRUE(j.contains("botSkill") && j["botSkill"].is_null()) << "no bot played: " << r.out;
}

TEST_F(SimCommandTest, ReportWritesASelfContainedPageOfPlots) {
    const std::string page = Path("game.html");
    // The periodic report lines are switched off with 0, and the page must get its samples all the
    // same: the plots do not depend on what is printed.
    const IslandsRun r =
        Sim({"--max-minutes", "1", "--report", page, "--save", save(), "--report-every", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string html = Read(page);
    // A match at position 0 means the page begins with the doctype, with nothing printed ahead of
    // it.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << html.substr(0, 200);
    // Fighters, gold, meat and islands per team, Blue's purchases, the islands' owners, the
    // hero's health, the bot's phases and the timeline: as wide as the page.
    EXPECT_EQ(Count(html, "<svg"), 9);
    // As many closing tags as opening ones, so no plot was left open. The next count finds the
    // full width on each of the nine.
    EXPECT_EQ(Count(html, "</svg>"), 9);
    EXPECT_EQ(Count(html, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\""), 9);
    for (const char* title :
         {"fighters per team", "gold per team", "meat per team", "islands per team",
          "Blue: characters made by the markets, by kind", "Who held each island",
          "The hero&#39;s health", "What the bot was doing"})
        EXPECT_NE(html.find(title), std::string::npos) << title;
    // The teams in the colours the game draws them in.
    for (const TeamType team : {TeamType::Blue, TeamType::Red}) {
        // The colour is asked of the game's own table and not written out here, so a change of
        // team colours needs no change in this test.
        const std::string hex = TeamColors::Hex(team);
        EXPECT_NE(html.find(std::string("stroke=\"") + hex + "\""), std::string::npos)
            << TeamTypeName(team) << " is not drawn " << hex;
    }
    EXPECT_NE(html.find("start: level 1 &quot;"), std::string::npos) << "the start, escaped";
    // A sample every five seconds of the minute, and the last: 13 points per team's line.
    EXPECT_GE(Count(html, "<polyline"), 6);
    // These are the ways a page would pull in something from elsewhere. The http address in each
    // svg's xmlns is no such thing: it is a namespace name that browsers do not fetch, so the
    // check looks for these markers and not for addresses.
    for (const char* outside : {"<script", "href=", "src=", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    EXPECT_NE(html.find("</html>"), std::string::npos);
}

TEST_F(SimCommandTest, APauseSavesTheGameSoThatAKilledRunCanBeResumed) {
    // The shell's own id is the sim's once it execs.
    const std::string line = "echo $$; exec env " +
                             CommandLine("sim", {"--pause-every", "20", "--level", "2", "--save",
                                                 save(), "--max-minutes", "30"}) +
                             " 2>/dev/null";
    // The pipe carries the shell's id on the first line and the sim's own output after it. Both
    // exec and env replace the process without starting a new one, so the id stays right for the
    // kill below.
    std::FILE* pipe = popen(line.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char text[512];
    // This first line has to be taken off before the loop, or the id would be mixed into the event
    // log.
    ASSERT_NE(std::fgets(text, sizeof text, pipe), nullptr);
    const pid_t pid = static_cast<pid_t>(std::atol(text));
    // atol gives 0 for text that is no number, and kill with 0 would signal the test's own process
    // group.
    ASSERT_GT(pid, 0);
    std::string seen;
    // The text is gathered and searched as a whole because fgets hands over a line longer than the
    // buffer in pieces, and "pause:" could be split between two of them.
    while (std::fgets(text, sizeof text, pipe)) {
        seen += text;
        if (seen.find("pause:") != std::string::npos) break;
    }
    // SIGKILL cannot be caught, so the sim gets no chance to save on its way out and the pause's
    // save is all there is. The kill comes before pclose, which waits for the child to end and
    // would otherwise wait for the rest of the 30 minutes.
    kill(pid, SIGKILL);
    pclose(pipe);
    // The pause comes every 20 seconds, so the first is stamped 0:20.
    ASSERT_NE(seen.find("[  0:20] pause:"), std::string::npos) << seen;
    ASSERT_EQ(seen.find("== summary"), std::string::npos) << "killed before the quit's own save";

    // The save was written by a run that never quit properly. Level 2 again shows that the game
    // comes from that file, since no level is given.
    const IslandsRun resumed = Sim({"--resume", "--save", save(), "--max-minutes", "0.1"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("start: level 2"), std::string::npos) << resumed.out;
    EXPECT_NE(resumed.out.find("resumed"), std::string::npos) << resumed.out;
}

TEST_F(SimCommandTest, BadFlagsEndWithOneLineAndANonZeroExit) {
    // The flags under test and a part of the message that must appear on stderr. Parts are enough,
    // as the rest may hold a list or a reason that can change.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each kind of mistake has its row: a value out of range, a value of the wrong type, a path
    // that cannot be used, an unknown flag, and flags that contradict each other.
    const std::vector<Case> cases = {
        {{"--level", "11"}, "--level 11: "},
        {{"--level", "0"}, "--level: expected a level number from 1, got \"0\""},
        {{"--level", "two"}, "--level: expected a level number from 1, got \"two\""},
        {{"--seed", "abc"}, "--seed: expected a whole number"},
        {{"--seed", "-3"}, "--seed: expected a whole number"},
        {{"--max-minutes", "-1"},
         "--max-minutes: expected a positive number of minutes, at most 1000000, got -1"},
        {{"--max-minutes", "0"},
         "--max-minutes: expected a positive number of minutes, at most 1000000, got 0"},
        {{"--max-minutes", "soon"}, "--max-minutes"},
        {{"--report-every", "-5"}, "--report-every: expected 0 or a positive number"},
        {{"--pause-every", "-5"}, "--pause-every: expected 0 or a positive number"},
        {{"--report", "/nonexistent-dir/game.html"},
         "--report /nonexistent-dir/game.html: cannot be written"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--resume"}, "--resume: there is no saved game at " + Path("bad.db")},
        {{"--max-minutes", "1e16"},
         "--max-minutes: expected a positive number of minutes, at most 1000000, got 1e+16"},
        {{"--seconds", "1e300"}, "--seconds: expected a positive number of seconds"},
        {{"--resume", "--level", "2"}, "--level cannot go with --resume"},
        {{"--levels", "/nonexistent-levels"}, "no level can be played from /nonexistent-levels"},
        {{"--bot-skill", "Expert"},
         "--bot-skill: expected novice, casual or expert, got \"Expert\""},
        {{"--bot-skill", "novice", "--idle"}, "--bot-skill goes with the bot, not with --idle"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Each case gets the same save path, so the --resume row can name the file it misses, and
        // the check after the loop can show that no case created it.
        args.insert(args.end(), {"--save", Path("bad.db")});
        // Should a bad flag be let through, the game that starts lasts three seconds and the test
        // fails quickly. Rows about --max-minutes go without this, because a second value could
        // take the place of the one being tested.
        if (c.args.front() != "--max-minutes") args.insert(args.end(), {"--max-minutes", "0.05"});
        const IslandsRun r = Sim(args);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << shown << ": " << r.err;
        EXPECT_EQ(r.out, "") << shown << ": no game started";
    }
    EXPECT_FALSE(fs::exists(Path("bad.db"))) << "a refused run makes no save";
}

// Mistakes of the command line itself: exit 2, one line, and the nearest name when it is a slip.
TEST_F(SimCommandTest, UsageMistakesExitTwoNamingTheNearestFlagOrCommand) {
    // Like the table above, with the command as well, since here the command's own name can be the
    // mistake.
    struct Case {
        std::string command;
        std::vector<std::string> args;
        std::string says;
    };
    // The nearest name is offered for a slip such as --lvl or simm. Nothing is close to
    // --frobnicate or foo, so those messages point to the help or list the commands instead.
    const std::vector<Case> cases = {
        {"sim", {"--lvl", "2"}, "islands sim: unknown flag --lvl (did you mean --level?)"},
        {"sim", {"--max", "2"}, "unknown flag --max (did you mean --max-minutes?)"},
        {"sim", {"--frobnicate"}, "unknown flag --frobnicate (see islands sim --help)"},
        {"sim", {"3"}, "unexpected argument \"3\""},
        {"sim",
         {"--save", "--resume"},
         "--save: needs a value, but the next argument is the flag --resume"},
        {"sim", {"--level"}, "--level"},
        {"batch", {"--game", "3"}, "islands batch: unknown flag --game (did you mean --games?)"},
        {"batch",
         {"--max-minutes", "1e308"},
         "--max-minutes: expected a positive number of "
         "minutes, at most 1000000, got 1e+308"},
        {"batch", {"--csv", "--idle"}, "--csv: needs a value"},
        {"play", {"--widht", "300"}, "islands play: unknown flag --widht (did you mean --width?)"},
        {"play", {"--width", "50"}, "--width"},
        {"play",
         {"--frames", "10", "--at", "20:close"},
         "islands play: --at 20:close: frame 20 comes after the last of --frames 10"},
        {"foo", {}, "islands: unknown command \"foo\"; the commands are sim, batch, play"},
        {"simm", {}, "unknown command \"simm\" (did you mean sim?)"},
        {"", {}, "islands: no command given; the commands are sim, batch, play"},
    };
    for (const Case& c : cases) {
        // Nothing is added to the arguments, unlike in the test above, because some rows are about
        // a value missing at the very end of the line.
        const IslandsRun r = Run(c.command, c.args);
        std::string shown = c.command;
        for (const std::string& a : c.args) shown += " " + a;
        EXPECT_EQ(r.exitCode, 2) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << shown << ": " << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
    EXPECT_FALSE(fs::exists(Path("--resume"))) << "the flag was taken for a file name";
    // Most rows name no save file, so a game started by mistake would have gone to the desktop's
    // own save.
    EXPECT_FALSE(fs::exists(DesktopSave()));
}

// A full disk, as a file-size limit gives it to the child (root cannot escape one): the
// pauses' saves fail, and so does the last; the summary says so and the exit is not 0.
TEST_F(SimCommandTest, ASaveThatFailsAtTheEndIsReportedAsNotSaved) {
    // Going past the size limit raises SIGXFSZ, which would kill the sim. The shell ignores it,
    // exec passes that on, and the write then fails with an error the sim can report. The limit of
    // 65536 bytes holds for out and err too, so what is printed has to stay well below it. Half a
    // minute with a pause each second gives about thirty saves before the last.
    const std::string line =
        "trap '' XFSZ; exec prlimit --fsize=65536 env " +
        CommandLine("sim", {"--pause-every", "1", "--max-minutes", "0.5", "--save", save()}) +
        " >" + Quote(Path("out")) + " 2>" + Quote(Path("err"));
    const int status = std::system(line.c_str());
    // The status of system is a wait status, not an exit code. If a signal had ended the child,
    // WEXITSTATUS would mean nothing, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string out = Read(Path("out")), err = Read(Path("err"));
    // Exit 1 is for a run that took place and then failed; the refused command lines above end
    // with 2.
    EXPECT_EQ(WEXITSTATUS(status), 1) << out << err;
    EXPECT_NE(err.find("could not save the game to " + save()), std::string::npos) << err;
    EXPECT_EQ(out.find("saved to"), std::string::npos) << out;
    // The text stops at the colon because the reason after it comes from the system and the
    // database and may be worded differently.
    EXPECT_NE(out.find("not saved: could not write " + save() + ": "), std::string::npos) << out;
}

// A disk that is full when the save is opened: the message says what failed, a write, and
// not "cannot read".
TEST_F(SimCommandTest, AFullDiskAtOpenSaysItCannotWrite) {
    // Makes a sound save without any limit, for the 4096 round below to open.
    ASSERT_EQ(Sim({"--max-minutes", "0.05", "--save", save()}).exitCode, 0);
    // With 0 not a single byte can be written, so a new file fails at once. With 4096 the save
    // made above exists and can be read, but there is little room for writing.
    for (const char* limit : {"0", "4096"}) {
        SCOPED_TRACE(limit);
        const std::string file = limit[0] == '0' ? Path("fresh.db") : save();
        // Through a pipe: the limit would stop the output files' writes too.
        const std::string line = std::string("(trap '' XFSZ; exec prlimit --fsize=") + limit +
                                 " env " +
                                 CommandLine("sim", {"--max-minutes", "0.05", "--save", file}) +
                                 ") 2>&1 >/dev/null | cat >" + Quote(Path("err"));
        // The status is that of cat, the last command of the pipe, so it shows that the shell ran
        // and says nothing of the sim's own exit code. What the sim did is judged from its message
        // alone. Its stdout is thrown away, as stderr was joined to the pipe before stdout was
        // sent elsewhere.
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        const std::string err = Read(Path("err"));
        EXPECT_NE(err.find("error: cannot write " + file + " or its journal beside it ("),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("is the disk full"), std::string::npos) << err;
        EXPECT_EQ(err.find("cannot read"), std::string::npos) << err;
    }
}

TEST_F(SimCommandTest, TheSummaryCountsInTheSingularAndThePlural) {
    const IslandsRun r = Sim({"--max-minutes", "0.1", "--idle", "--save", save()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One idle run shows both forms in a single line: 1 takes the singular, 0 the plural.
    EXPECT_NE(r.out.find("Harbour: Blue (you), 1 fighter, 0 hunters, 0 miners"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Blue: 0 spawns; meat"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; 1 fighter 0 hunters 0 miners; depots"), std::string::npos) << r.out;
    // The leading space keeps a number such as 11 from matching, for which the plural would be
    // right.
    EXPECT_EQ(r.out.find(" 1 fighters"), std::string::npos) << r.out;
}

// A resumed save whose level number the levels do not hold is still played (the start-up
// draws a level), but not without a word.
TEST_F(SimCommandTest, AResumedLevelNumberPastTheLevelsIsWarnedOf) {
    // A short game gives the test a real save to alter, so that the level number is the one thing
    // wrong with it.
    ASSERT_EQ(Sim({"--max-minutes", "0.05", "--save", save()}).exitCode, 0);
    {
        // The block ends the store's life before the child opens the same file, so the two do not
        // hold it at once.
        SqliteStore::Opened opened = SqliteStore::Open(save());
        ASSERT_TRUE(opened.store) << opened.message;
        opened.store->SetInt("_level", 99);
        // The child reads the file, not this process's memory, so the changed number has to be
        // written out first.
        ASSERT_TRUE(opened.store->Flush());
    }
    const IslandsRun r = Sim({"--resume", "--max-minutes", "0.05", "--save", save()});
    // The odd number earns a warning, not a refusal: the exit is that of a normal run.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: the saved game's level (\"_level\") is 99, but there are 10 "
                         "levels; the game goes on in a level drawn at random"),
              std::string::npos)
        << r.err;
}

// Every bad level file is named, not only the first, whether or not a level is left to play.
TEST_F(SimCommandTest, EveryBadLevelFileIsNamed) {
    const fs::path levels = dir_ / "levels";
    fs::create_directories(levels);
    for (const char* name : {"1-a.json", "2-b.json"}) {
        // The stream is a temporary, closed at the end of the statement, so the whole text is in
        // the file before the run starts.
        std::ofstream(levels / name) << "{ not json";
    }
    // No time limit is given, since no game should start: with both files broken there is nothing
    // to play.
    const IslandsRun r = Sim({"--levels", levels.string(), "--save", save()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("1-a.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2-b.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no level can be played from"), std::string::npos) << r.err;
}

// A bad file among good ones stops the run, naming it: the levels after it would be played
// under other numbers than their files'.
TEST_F(SimCommandTest, ABadLevelFileAmongGoodOnesStopsTheRunAndIsNamed) {
    const fs::path levels = dir_ / "levels";
    fs::create_directories(levels);
    fs::copy_file(LevelFolder() / "01-two-isles.json", levels / "01-two-isles.json");
    std::ofstream(levels / "02-broken.json") << "{ not json";
    // The good file is copied under the number 03 to stand after the broken one. If the broken
    // file were skipped, this would become level 2 though its name says 3.
    fs::copy_file(LevelFolder() / "02-three-isles.json", levels / "03-three-isles.json");
    // Level 1 comes before the broken file and would keep its number, yet it is refused as well:
    // the rule is for the whole folder, not for the level asked for.
    for (const char* level : {"1", "2"}) {
        SCOPED_TRACE(level);
        const IslandsRun r = Sim({"--levels", levels.string(), "--level", level, "--max-minutes",
                                  "0.05", "--save", save()});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("02-broken.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("none is played until it is mended"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("start: level"), std::string::npos) << r.out;
    }
}

}  // namespace
