// --tuning and --set on the built command: what a run plays with and how its summary names it,
// and the one-line errors of bad files and bad values on sim, batch and play.

#include <nlohmann/json.hpp>

#include "IslandsRun.h"
#include "LevelFolder.h"

namespace {

namespace fs = std::filesystem;

// The tuning folder lies beside the level folder, so the one known path leads to both.
fs::path ShippedTuning() { return LevelFolder().parent_path() / "tuning" / "game.json"; }

// Summary runs a short game and hands back what the run says of its tuning; EditedTuning makes the
// files that tests give to --tuning. Both return values, so their checks are EXPECTs: a failure is
// recorded and the test goes on.
class TuningCommandTest : public IslandsRunTest {
protected:
    // A quarter minute of level 1 with `args`; the JSON summary.
    nlohmann::json Summary(std::vector<std::string> args) {
        args.insert(args.end(), {"--max-minutes", "0.25", "--json", "--save", Path("save.db")});
        const IslandsRun r = Run("sim", args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.contains("tuning")) << r.out;
        // Only the "tuning" part is returned, or an empty object when the run gave no usable
        // summary.
        return j.is_object() && j.contains("tuning") ? j["tuning"] : nlohmann::json::object();
    }
    // The shipped file with `from` replaced by `to`, written to `name` in the test's folder.
    std::string EditedTuning(const std::string& name, const std::string& from,
                             const std::string& to) {
        std::string text = Read(ShippedTuning());
        // Just the first occurrence is replaced, and it must match the shipped file to the space.
        // If the file is laid out anew or a value changes, the check below names the text that was
        // not found.
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        std::ofstream(Path(name)) << text;
        return Path(name);
    }
};

TEST_F(TuningCommandTest, TheSummaryNamesTheFileAndAHashOfTheValuesPlayed) {
    const nlohmann::json shipped = Summary({});
    // The path is brought to its canonical form, without dots or links, before comparing, because
    // that is how the summary writes it.
    EXPECT_EQ(shipped["file"], fs::weakly_canonical(ShippedTuning()).string());
    ASSERT_TRUE(shipped["hash"].is_string());
    EXPECT_EQ(shipped["hash"].get<std::string>().size(), 8u);
    EXPECT_EQ(shipped["set"], nlohmann::json::array());
    EXPECT_EQ(shipped["level"], nlohmann::json::array());

    const nlohmann::json set =
        Summary({"--set", "market.fighterPrice=60", "--set", "camera.distance=[12, 20]"});
    // The settings come back as they were typed and in the order given, the list value with its
    // space included.
    EXPECT_EQ(set["set"], (nlohmann::json{"market.fighterPrice=60", "camera.distance=[12, 20]"}));
    EXPECT_NE(set["hash"], shipped["hash"]);

    // Another file giving the same values plays the same tuning: the hash says so.
    const std::string file =
        EditedTuning("sixty.json", "\"fighterPrice\": 50", "\"fighterPrice\": 60");
    // The price now comes from the file and the distance from --set, where the run above set both
    // by flag. Equal hashes thus show that neither the file's name nor the route of a value
    // counts.
    const nlohmann::json fromFile =
        Summary({"--tuning", file, "--set", "camera.distance=[12, 20]"});
    EXPECT_EQ(fromFile["file"], file);
    EXPECT_EQ(fromFile["hash"], set["hash"]);
    // A --set that repeats the file's value changes nothing.
    EXPECT_EQ(Summary({"--set", "market.fighterPrice=50"})["hash"], shipped["hash"]);

    const IslandsRun text = Run("sim", {"--max-minutes", "0.25", "--save", Path("save.db"), "--set",
                                        "market.fighterPrice=60"});
    // The hash is not known beforehand, so a JSON run with the same setting supplies it, and the
    // text summary must show the same one.
    const std::string hash =
        Summary({"--set", "market.fighterPrice=60"})["hash"].get<std::string>();
    EXPECT_NE(text.out.find("\ntuning: " + fs::weakly_canonical(ShippedTuning()).string() +
                            ", hash " + hash + "; --set market.fighterPrice=60\n"),
              std::string::npos)
        << text.out;
}

TEST_F(TuningCommandTest, ALevelsOwnValuesAreNamedAndASetGoesOverThem) {
    fs::create_directories(Path("levels"));
    std::string level = Read(LevelFolder() / "01-two-isles.json");
    // The values go in right after the level's opening brace. The comma at the end is needed
    // because the level's own keys follow.
    level.insert(level.find('{') + 1, "\"tuning\": {\"market\": {\"fighterPrice\": 70}},");
    std::ofstream(Path("levels/01.json")) << level;
    const nlohmann::json own = Summary({"--levels", Path("levels")});
    // The braces make an array of one entry, not a plain string, which is the shape the summary
    // uses.
    EXPECT_EQ(own["level"], nlohmann::json{"market.fighterPrice=70"});
    const nlohmann::json over =
        Summary({"--levels", Path("levels"), "--set", "market.fighterPrice=60"});
    // The level says 70 and the flag 60. If any of the level's 70 were left, this hash would
    // differ from that of a run on the shipped levels with 60.
    EXPECT_EQ(over["hash"], Summary({"--set", "market.fighterPrice=60"})["hash"])
        << "--set goes over the level's own value";
}

// Blue's fighters after the first minute, from its team line.
int BlueFightersAtOneMinute(const std::string& out) {
    // In a line with " 12 fighters", end is the space after the 12 and start the one before it, so
    // the text between is "12". Searching for " fighter" fits the singular too. Without a line for
    // the first minute the result is -1, which fails both checks that use it.
    const std::size_t line = out.find("[  1:00] Blue:");
    if (line == std::string::npos) return -1;
    const std::size_t end = out.find(" fighter", line);
    const std::size_t start = out.rfind(' ', end - 1);
    return std::stoi(out.substr(start + 1, end - start - 1));
}

TEST_F(TuningCommandTest, ASetPriceIsWhatTheBotsMarketCharges) {
    const auto play = [&](std::vector<std::string> args) {
        // A report every 60 seconds in a game of one minute gives the line stamped 1:00 that is
        // read afterwards.
        args.insert(args.end(),
                    {"--max-minutes", "1", "--report-every", "60", "--save", Path("s.db")});
        const IslandsRun r = Run("sim", args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return BlueFightersAtOneMinute(r.out);
    };
    // The run at the shipped price comes first as a control: without it, a bot that buys nothing
    // at all would satisfy the second check.
    EXPECT_GT(play({}), 1) << "the bot buys fighters in its first minute";
    EXPECT_EQ(play({"--set", "market.fighterPrice=1000"}), 1)
        << "only the leader: no fighter can be paid for";
}

TEST_F(TuningCommandTest, BadFilesAndValuesEndBeforeTheGameNamingWhatWasWrong) {
    // The number is well formed but outside its range; the next file has two mistakes at once, and
    // the one after breaks off in the middle of its JSON.
    const std::string bad =
        EditedTuning("bad.json", "\"criticalHunger\": 0.3", "\"criticalHunger\": 3");
    const std::string twoBad = EditedTuning("two.json", "\"fighterPrice\": 50, \"hunterPrice\": 25",
                                            "\"fighterPrice\": -1, \"hunterPrice\": \"x\"");
    std::ofstream(Path("notjson.json")) << "{\"market\": ";
    // A case lists one entry per mistake, because a file with two bad values must have both
    // reported in a single run.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;  // what each line of stderr says, in order
    };
    const std::vector<Case> cases = {
        {{"--tuning", bad},
         {"--tuning: " + bad +
          ": /ai/fighter/criticalHunger: expected a number from 0 to 1, got 3"}},
        {{"--tuning", twoBad},
         {"--tuning: " + twoBad +
              ": /market/fighterPrice: expected a whole number from 0 to "
              "1000000, got -1",
          "--tuning: " + twoBad + ": /market/hunterPrice: expected a whole number"}},
        {{"--tuning", Path("notjson.json")},
         {"--tuning: " + Path("notjson.json") + ": line 1, column"}},
        {{"--tuning", Path("missing.json")},
         {"--tuning: " + Path("missing.json") + ": cannot be opened for reading"}},
        {{"--set", "market.fighterPrice=lots"},
         {"--set market.fighterPrice=lots: expected a whole number from 0 to 1000000, got "
          "\"lots\""}},
        {{"--set", "market.price=60"},
         {"--set market.price=60: no tuning value \"market.price\" (expected one of: "
          "market.fighterPrice, market.hunterPrice, market.minerPrice)"}},
        {{"--set", "60"}, {"--set 60: expected PATH=VALUE"}},
    };
    for (const char* command : {"sim", "batch", "play"}) {
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            // Batch is given a file to write, so that the check at the end can show it stopped
            // before creating it.
            if (std::string(command) == "batch")
                args.insert(args.end(), {"--csv", Path("never.csv")});
            const IslandsRun r = Run(command, args);
            std::string shown = command;
            for (const std::string& a : c.args) shown += " " + a;
            EXPECT_EQ(r.exitCode, 2) << shown << ": " << r.err;
            EXPECT_EQ(r.out, "") << shown;
            // The count shuts out extra lines, which the search below would pass over.
            EXPECT_EQ(Lines(r.err), static_cast<int>(c.lines.size())) << shown << ": " << r.err;
            // Each search starts where the line before was found, so the messages must come in the
            // order listed, each beginning with the name of the command that was run.
            std::size_t from = 0;
            for (const std::string& line : c.lines) {
                const std::string said = "islands " + std::string(command) + ": " + line;
                const std::size_t at = r.err.find(said, from);
                EXPECT_NE(at, std::string::npos) << shown << ": " << r.err;
                if (at != std::string::npos) from = at;
            }
            EXPECT_FALSE(fs::exists(Path("never.csv"))) << shown;
        }
    }
}

}  // namespace
