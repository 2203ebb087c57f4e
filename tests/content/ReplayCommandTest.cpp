// `islands replay FILE --headless`: a record's inputs played back without a window, and the
// record files it refuses, each with the file and the line at fault.

#include <fstream>
#include <string>
#include <vector>

#include "IslandsRun.h"
#include "content/LevelFolder.h"

namespace {

// Writes small record files, runs `replay` on them without a window, and judges each run by its
// exit code, output and error text alone. Each test builds a record from the shared header plus
// input lines, saves it through the fixture and hands the path to the run. One test compares whole
// outputs and the hero's final line, another expects a warning but a full game, and the last
// expects refusal before any game starts.
class ReplayCommandTest : public IslandsRunTest {
protected:
    std::string Record(const std::string& name, const std::string& text) {
        const std::string file = Path(name);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a run opens it.
        std::ofstream(file) << text;
        return file;
    }
    IslandsRun Replay(const std::string& file) {
        return Run("replay", {file, "--headless", "--levels", LevelFolder().string()});
    }
};

// A drag to the right held for three seconds, on a phone-sized screen.
std::string Header(const std::string& version = "") {
    return "islands-record 1\nversion " + (version.empty() ? "the-test" : version) +
           "\nlevel 1\nseed 3\ntuning built-in\nscreen 540 960 1280 1024 96\n";
}
// The pointer goes down at step 59, moves 90 to the right at step 60 and lifts at step 240, so the
// drag is held for 180 steps.
const std::string kInputs =
    "59 down 270.5 159.5\n60 move 360.5 159.5\n240 up 360.5 159.5\nend 300\n";

std::string HeroLine(const std::string& out) {
    const std::size_t at = out.find("end: the hero stands at");
    // With no newline after the match, the count stays huge and substr stops at the end of the
    // text.
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

}  // namespace

// The same record gives the same game; a drag of its inputs moves the hero elsewhere.
TEST_F(ReplayCommandTest, TheSameRecordPlaysTheSameGame) {
    const std::string file = Record("walk.rec", Header() + kInputs);
    const IslandsRun first = Replay(file), second = Replay(file);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("start: level 1"), std::string::npos) << first.out;
    // Two runs that both lacked the final line could still match, so its presence is checked
    // before outputs are compared.
    ASSERT_NE(HeroLine(first.out), "") << first.out;
    EXPECT_EQ(first.out, second.out);
    // Header and length stay the same, leaving the drag as the only difference.
    const IslandsRun still = Replay(Record("still.rec", Header() + "end 300\n"));
    ASSERT_EQ(still.exitCode, 0) << still.err;
    EXPECT_NE(HeroLine(still.out), HeroLine(first.out)) << "the drag did not walk the hero";
}

// Another build may play the inputs differently: it says so before the game starts.
TEST_F(ReplayCommandTest, ARecordOfAnotherBuildIsToldBeforeItStarts) {
    const IslandsRun r = Replay(Record("old.rec", Header("0123abc") + kInputs));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("was recorded by build 0123abc, this is build"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("start: level 1"), std::string::npos);
}

TEST_F(ReplayCommandTest, ABadRecordIsRefusedNamingTheFileAndTheLine) {
    const struct {
        std::string name, text, error;
    } cases[] = {
        {"empty.rec", "", "empty.rec:1: the file ends where \"islands-record\" was expected"},
        {"other.rec", "hello\n", "other.rec:1: expected \"islands-record ...\", got \"hello\""},
        {"format.rec", "islands-record 9\n", "format.rec:1: record format 9"},
        {"level.rec", "islands-record 1\nversion x\nlevel zero\n",
         "level.rec:3: expected a level number"},
        {"kind.rec", Header() + "5 jump 1 2\nend 9\n",
         "kind.rec:7: unknown input \"jump\" (down, move, up or screen)"},
        {"back.rec", Header() + "5 down 1 2\n3 up 1 2\nend 9\n",
         "back.rec:8: step 3 comes after step 5"},
        {"number.rec", Header() + "5 down 1 nan\nend 9\n",
         "number.rec:7: expected two numbers after \"down\""},
        {"cut.rec", Header() + "5 down 1 2\n", "cut.rec:8: the file ends without its \"end"},
        {"late.rec", Header() + "50 down 1 2\nend 9\n",
         "late.rec:8: the game ends at step 9, before its last input"},
        {"level99.rec",
         "islands-record 1\nversion x\nlevel 99\nseed 1\ntuning built-in\nscreen 5 5 5 5 96\nend "
         "1\n",
         "level99.rec: "},
    };
    for (const auto& c : cases) {
        const IslandsRun r = Replay(Record(c.name, c.text));
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.out << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.out.find("start:"), std::string::npos) << c.name << ": the game started";
    }
    const IslandsRun missing = Replay(Path("nowhere.rec"));
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("nowhere.rec: cannot be opened for reading"), std::string::npos)
        << missing.err;
}
