/*
 * Parses arbitrary bytes as a tuning file, checks the loader's promises about the result, then
 * plays an accepted tuning headlessly. Rejected input skips both the round trip and the game, so
 * its outcome has problems, `played` false and zero frames.
 */
#include "support/TuningFuzzRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/tuning/TuningFields.h"
#include "content/tuning/TuningLoader.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "support/FuzzRuns.h"

namespace {

const std::string kFile = "tuning.json";

[[noreturn]] void Broken(const std::string& rule) {
    std::fprintf(stderr, "fuzz rule broken: %s\n", rule.c_str());
    std::abort();
}

}  // namespace

TuningFuzzRun::Outcome TuningFuzzRun::Run(const std::uint8_t* data, std::size_t size) {
    Outcome out;
    CapturingLogSink quiet;
    LogSink* previous = Log::SetSink(&quiet);
    const TuningLoader::Result r =
        TuningLoader::Parse(std::string(reinterpret_cast<const char*>(data), size), kFile);
    out.problems = r.problems;
    // Equal means broken: either a tuning came with problems, or neither a tuning nor a problem
    // was returned.
    if (r.ok() == !r.problems.empty())
        Broken("the loader's result has a tuning exactly when it has no problems");
    for (const LevelProblem& p : r.problems)
        if (p.file != kFile || p.message.empty())
            Broken("a problem without the file's name or a message: " + p.Text());
    if (r.ok()) {
        for (const TuningField& f : TuningFields::All()) {
            const std::vector<double> value = TuningFields::Get(*r.tuning, f);
            const std::string text = f.path + "=" + TuningFields::Text(f, value);
            std::string error;
            const auto again = TuningLoader::Setting(text, "--set", error);
            if (!again) Broken("a value read from the file does not read back: " + error);
            // Set works on a copy, so each field is checked against the tuning as parsed.
            GameTuning copy = *r.tuning;
            TuningFields::Set(copy, f, again->numbers);
            // The doubles are compared exactly, so text that loses digits breaks the rule.
            if (TuningFields::Get(copy, f) != value)
                Broken("a value written as " + text + " reads back as another");
        }
        static GameContent* content = [] {
            auto* c = new GameContent;  // outlives every game: scenes point into it
            c->levels = FuzzRuns::Content().levels;
            return c;
        }();
        // The content is shared by every run in the process, so the tuning is replaced and the
        // overrides emptied before each game.
        content->fileTuning = *r.tuning;
        content->overrides.clear();
        MemoryStore store;
        store.SetInt("load", 0);
        store.SetInt("_level", 1);
        {
            // This block destroys the game before `store` goes and while the quiet sink is still
            // installed.
            HeadlessGame game(*content, store, {1, false, {}});
            out.played = true;
            for (; out.frames < kFrames; ++out.frames) game.Step();
            game.Quit();
        }
    }
    Log::SetSink(previous);
    return out;
}
