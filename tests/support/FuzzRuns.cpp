/*
 * Turns a byte string into one short headless game and aborts when a rule about that game fails.
 * The bytes become a level file, damage to a saved game, or a string of pointer events and pauses.
 * A run sets up a store that tells the game whether to start anew or resume, plays a capped number
 * of frames, quits the game and checks what it left in the flushed store. A Sink must be in place
 * before the game is built, so that its start-up lines reach the outcome, and the store and
 * content must outlive the game. The levels, the genuine saves and the content for parsed levels
 * are kept for the whole process, so later runs skip that work.
 */
#include "support/FuzzRuns.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <variant>

#include "app/bot/BotHand.h"
#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/level/LevelLoader.h"
#include "engine/runtime/EngineSystems.h"
#include "flow/GameManager.h"
#include "host/services/Log.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Screen.h"
#include "support/FuzzBytes.h"

namespace {

namespace fs = std::filesystem;

// Lines past this number are still counted as errors or warnings but their text is dropped, so a
// game that logs on each frame cannot make the outcome grow without bound.
constexpr std::size_t kKeptLines = 200;
const std::string kLoadKey = "load";
const std::string kLevelKey = "_level";
const std::string kFuzzFile = "fuzz.json";

// Counts everything, keeps the first lines: a fuzzer prints nothing and stays fast.
class Sink : public LogSink {
public:
    // Installing happens in the initialiser, which also remembers the sink it replaced. Sinks
    // therefore nest like a stack: the last one made must be the first destroyed, or a destroyed
    // sink would be put back.
    explicit Sink(FuzzRuns::Outcome& out) : out_(out), previous_(Log::SetSink(this)) {}
    ~Sink() override { Log::SetSink(previous_); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void Write(Level level, const std::string& text) override {
        if (level == Level::Error) ++out_.errors;
        if (level == Level::Warning) ++out_.warnings;
        if (out_.log.size() < kKeptLines)
            out_.log.push_back((level == Level::Error     ? "error: "
                                : level == Level::Warning ? "warning: "
                                                          : "") +
                               text);
    }

private:
    FuzzRuns::Outcome& out_;
    LogSink* previous_;
};

// Remembers the first number that is not finite the game writes: a save made of them would
// poison the next resume.
class WatchedStore : public MemoryStore {
public:
    // The value is passed on unchanged, so watching does not alter what the game later reads. Just
    // the first key is kept, since later bad numbers often follow from the first.
    void SetFloat(const std::string& key, float value) override {
        if (!std::isfinite(value) && notFinite.empty()) notFinite = key;
        MemoryStore::SetFloat(key, value);
    }
    std::string notFinite;  // the key, once one was written
};

// Aborting skips destructors, so the log has to be printed here. It holds at most kKeptLines
// lines, from the start of the run.
[[noreturn]] void Broken(const std::string& rule, const FuzzRuns::Outcome& out) {
    std::fprintf(stderr, "fuzz rule broken: %s\n", rule.c_str());
    for (const std::string& line : out.log) std::fprintf(stderr, "  %s\n", line.c_str());
    std::abort();
}

fs::path Levels() {
    // A variable that is set but empty counts as unset. Otherwise three parent steps lead from
    // tests/support/FuzzRuns.cpp through tests/support and tests to the source root, so the source
    // tree must still be there at run time.
    if (const char* env = std::getenv("ISLANDS_LEVELS"); env && *env) return env;
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "levels";
}

// Every run plays the game itself: no bot.
HeadlessGame::Options NoBot(std::uint64_t seed) { return {seed, false, {}}; }

int PickLevel(FuzzBytes& in) {
    // Level numbers start at 1. With 3 levels a byte of 7 gives 1 + 7 % 3 = 2. The content must
    // hold at least one level, because Pick divides by the count.
    return 1 + in.Pick(static_cast<int>(FuzzRuns::Content().levels.size()));
}

// Plays `frames` frames (fewer when the program's cap is reached).
void Play(HeadlessGame& game, int frames, FuzzRuns::Outcome& out) {
    // The cap counts out.frames, which runs on over all calls of a run: after 290 frames a request
    // for 30 steps just 10.
    for (int i = 0; i < frames && out.frames < FuzzRuns::kMaxFrames; ++i) {
        game.Step();
        ++out.frames;
    }
}

// The app's quit, then what must hold: a game still on saved itself, and the game never
// wrote a number that is not finite.
void QuitAndCheck(HeadlessGame& game, WatchedStore& store, FuzzRuns::Outcome& out) {
    // Read before Quit, because the rule below is about the state in which the quit found the
    // game.
    out.onAtQuit = game.parts().game && game.parts().game->gameOn();
    game.Quit();
    // This takes the flushed values, not the live ones, so a value the game set without flushing
    // does not count as saved.
    out.saved = store.flushed();
    // Checked before the early return below, so it also covers games that were already won or
    // lost.
    if (!store.notFinite.empty())
        Broken("the game wrote a number that is not finite under \"" + store.notFinite + "\"", out);
    if (!out.onAtQuit) return;
    const auto load = out.saved.find(kLoadKey);
    // Value is a variant, and variants compare equal only when they hold the same type, so a float
    // 1.0 under "load" breaks the rule as surely as a 0.
    if (load == out.saved.end() || load->second != MemoryStore::Value{1})
        Broken("a game on at quit left no \"load\" = 1 in the flushed store", out);
}

void RunGame(GameContent& content, WatchedStore& store, std::uint64_t seed, int frames,
             FuzzRuns::Outcome& out) {
    // The game lives only inside this function, so the caller may reuse or replace the content
    // once it returns.
    HeadlessGame game(content, store, NoBot(seed));
    out.played = true;
    Play(game, frames, out);
    QuitAndCheck(game, store, out);
}

// --- saved games ---------------------------------------------------------------------------

// The store a level's own game leaves when the app goes to the background two seconds in:
// damaging a real save reaches further into the resume than damaging an empty store.
const std::map<std::string, MemoryStore::Value>& GenuineSave(int level) {
    // Each level's save is simulated once per process. References into a std::map survive later
    // insertions, so a returned save stays valid while other levels are added.
    static std::map<int, std::map<std::string, MemoryStore::Value>> saves;
    auto it = saves.find(level);
    if (it != saves.end()) return it->second;
    // The log of this helper game goes to a throwaway outcome, so its errors and warnings are not
    // charged to the run that asked for the save.
    FuzzRuns::Outcome ignored;
    Sink sink(ignored);
    MemoryStore store;
    store.SetInt(kLoadKey, 0);
    store.SetInt(kLevelKey, level);
    {
        // The inner scope destroys the game before its flushed values are copied out. There is no
        // Quit here: the pause alone has to bring the save about.
        HeadlessGame game(FuzzRuns::Content(), store, NoBot(1));
        for (int i = 0; i < 120; ++i) game.Step();
        game.Pause(true);
    }
    return saves[level] = store.flushed();
}

std::string Index(FuzzBytes& in) {
    const std::uint8_t b = in.Byte();
    // 240 of the 256 byte values give an index from 0 to 7, so most keys hit ones a game may
    // really use. The other 16 pick from the odd list: 240 % 6 = 0 gives -1, and 243 % 6 = 3 gives
    // INT_MAX.
    if (b < 240) return std::to_string(b % 8);
    const long long odd[] = {-1, 100, 1000000, INT_MAX, INT_MIN, 4};
    return std::to_string(odd[b % 6]);
}

void WriteInt(FuzzBytes& in, MemoryStore& store, const std::string& key) {
    const int specials[] = {INT_MIN, INT_MAX, -1, 0, 1, 2, 3, 4, 5, 1000, 1001, 100000, -100000};
    // Four kinds of value: small ones from -3 to 12, edge cases from the list, any 32 bits, and a
    // float where an int is expected.
    switch (in.Pick(4)) {
        case 0:
            return store.SetInt(key, in.Pick(16) - 3);
        case 1:
            return store.SetInt(key, specials[in.Pick(std::size(specials))]);
        case 2:
            return store.SetInt(key, in.Int());
        default:
            return store.SetFloat(key, in.Float());  // the other type
    }
}

void WriteFloat(FuzzBytes& in, MemoryStore& store, const std::string& key) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              inf,
                              -inf,
                              1e30f,
                              -1e30f,
                              -0.0f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::lowest()};
    switch (in.Pick(4)) {
        case 0:
            // Half steps from -64 to 63.5: a byte of 130 gives (130 - 128) * 0.5 = 1.
            return store.SetFloat(key, static_cast<float>(in.Pick(256) - 128) * 0.5f);
        case 1:
            return store.SetFloat(key, specials[in.Pick(std::size(specials))]);
        case 2:
            return store.SetFloat(key, in.Float());
        default:
            return store.SetInt(key, in.Int());  // the other type
    }
}

// One write (or removal) chosen by the bytes.
void Damage(FuzzBytes& in, MemoryStore& store) {
    const char* axes[] = {"X", "Y", "Z"};
    const char* counts[] = {"Team", "hunterCount", "minerCount", "deerCount"};
    switch (in.Pick(12)) {
        case 0:
            return WriteInt(in, store, "indexCount");
        case 1:
            return WriteInt(in, store, "indexesIndex" + Index(in));
        case 2: {
            // The index is read into a local before the key is put together. C++ does not fix the
            // order of calls within a chain of +, and the same bytes must give the same key with
            // each compiler; the cases below do likewise.
            const std::string p = Index(in);
            return WriteInt(in, store, p + counts[in.Pick(4)]);
        }
        case 3: {
            const std::string p = Index(in);
            const std::string k = Index(in);
            return WriteInt(in, store,
                            p + "island" + k + (in.Pick(2) ? "currValue" : "spawnIndex"));
        }
        case 4: {
            const std::string p = Index(in);
            const std::string k = Index(in);
            const std::string axis = axes[in.Pick(3)];
            return WriteFloat(in, store, p + "island" + k + "coinStackPos" + axis + Index(in));
        }
        case 5:
            return WriteInt(in, store, "GlobalStorage resouceCount");
        case 6: {
            const std::string t = Index(in);
            return WriteInt(in, store, "GlobalStorage" + t + "outIndex" + Index(in));
        }
        case 7:
            return WriteInt(in, store, "CountDisplayFightercountCount");
        case 8:
            return WriteInt(in, store, "CountDisplayFightercount" + Index(in));
        case 9:
            return WriteInt(in, store, kLevelKey);
        case 10: {
            const std::string key = in.Text(24);
            return in.Pick(2) ? WriteInt(in, store, key) : WriteFloat(in, store, key);
        }
        default: {
            // The remainder below needs a size above zero, so an empty store has nothing to
            // remove.
            if (store.values().empty()) return;
            auto it = store.values().begin();
            std::advance(it, in.Pick(256) % static_cast<int>(store.values().size()));
            return store.DeleteKey(it->first);
        }
    }
}

// --- input ---------------------------------------------------------------------------------

Vector2 Point(FuzzBytes& in) {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float big = std::numeric_limits<float>::max();
    switch (in.Pick(4)) {
        case 0:  // on the screen
            // Bytes 0 and 255 land exactly on the two edges. The braces also fix the order of
            // reading, x before y.
            return {w * static_cast<float>(in.Byte()) / 255.0f,
                    h * static_cast<float>(in.Byte()) / 255.0f};
        case 1:  // around it
            // Runs from -0.5 to 1.5 screen sizes: byte 0 gives 0 / 127.5 - 0.5 = -0.5 and byte 255
            // gives 2 - 0.5 = 1.5.
            return {w * (static_cast<float>(in.Byte()) / 127.5f - 0.5f),
                    h * (static_cast<float>(in.Byte()) / 127.5f - 0.5f)};
        case 2: {  // far off
            // Besides huge values the list has points on the edges and one unit past them, where a
            // bounds test could be off by one.
            const float far[] = {-1e9f, 1e9f, -big, big, 0, -1, w, h, w + 1, h + 1};
            return {far[in.Pick(10)], far[in.Pick(10)]};
        }
        default:
            return {static_cast<float>(in.Int()), static_cast<float>(in.Int())};
    }
}

Button* PickButton(FuzzBytes& in, const GameSceneParts& p) {
    // An entry may be null when the scene has no such button, so callers must test the result.
    Button* buttons[] = {p.buyButtons[0], p.buyButtons[1], p.buyButtons[2],
                         p.sailButton,    p.nextButton,    p.restartButton};
    return buttons[in.Pick(6)];
}

}  // namespace

bool FuzzRuns::Outcome::Logged(const std::string& fragment) const {
    // Searches the kept lines with their prefix, so "error: " finds a logged error, but a line
    // dropped after the first kKeptLines is not found.
    for (const std::string& line : log)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

GameContent& FuzzRuns::Content() {
    // The lambda runs once, on first use. Its Sink is gone again when it returns, so the caller's
    // sink, if there is one, is back in place.
    static GameContent* content = [] {
        auto* c = new GameContent;  // lives as long as the process: games point into it
        Outcome loading;
        Sink sink(loading);
        const LevelLoader::List list = c->LoadLevels(Levels());
        if (!list.ok() || !list.problems.empty()) Broken("the game's levels do not load", loading);
        return c;
    }();
    return *content;
}

FuzzRuns::Outcome FuzzRuns::Level(const std::uint8_t* data, std::size_t size) {
    Outcome out;
    Sink sink(out);
    // Built from pointer and size, so zero bytes inside the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelLoader::Result result = LevelLoader::Parse(text, kFuzzFile);
    out.problems = result.problems;
    // The two sides are equal exactly in the broken cases: a level together with problems (true ==
    // true), or neither of them (false == false).
    if (result.ok() == !result.problems.empty())
        Broken("the loader's result has a level exactly when it has no problems", out);
    for (const LevelProblem& problem : result.problems)
        if (problem.file != kFuzzFile || problem.message.empty())
            Broken("a problem without the file's name or a message: " + problem.Text(), out);
    if (!result.ok()) return out;

    // One content object serves all runs. Its level can be replaced here because the previous
    // run's game was destroyed before RunGame returned.
    static GameContent* content = new GameContent;  // outlives every game, as Content()
    content->levels = {std::move(*result.level)};
    WatchedStore store;
    store.SetInt(kLoadKey, 0);
    // The parsed level is the only one in this content, so its number is 1. The seed is fixed as
    // well, which leaves the bytes to decide just the level.
    store.SetInt(kLevelKey, 1);
    RunGame(*content, store, 1, kFrames, out);
    return out;
}

FuzzRuns::Outcome FuzzRuns::Save(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const int level = PickLevel(in);
    const bool genuine = in.Pick(2) == 1;
    const std::uint64_t seed = in.Byte();
    Outcome out;
    WatchedStore store;
    if (genuine)
        for (const auto& [key, value] : GenuineSave(level))
            std::visit(
                [&, &k = key](auto v) {
                    // The copy keeps each value's type, so a key changes type only through the
                    // damage that follows.
                    if constexpr (std::is_same_v<decltype(v), int>)
                        store.SetInt(k, v);
                    else
                        store.SetFloat(k, v);
                },
                value);
    else
        store.SetInt(kLevelKey, level);
    Sink sink(out);
    // A write may read past the end of the bytes and get zeros; the loop then stops. The limit of
    // 256 writes bounds long inputs.
    for (int writes = 0; !in.empty() && writes < 256; ++writes) Damage(in, store);
    // Set after the damage, which can overwrite or delete this key, so that the game does try to
    // resume.
    store.SetInt(kLoadKey, 1);
    store.Flush();
    store.notFinite.clear();  // those were the damage, not the game
    RunGame(Content(), store, seed, kResumedFrames, out);
    return out;
}

FuzzRuns::Outcome FuzzRuns::Input(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const int level = PickLevel(in);
    const std::uint64_t seed = in.Byte();
    Outcome out;
    Sink sink(out);
    WatchedStore store;
    store.SetInt(kLoadKey, 0);
    store.SetInt(kLevelKey, level);
    // Declared after the sink and the store, so it is destroyed before them. RunGame is not used,
    // because here input and frames alternate.
    HeadlessGame game(Content(), store, NoBot(seed));
    out.played = true;
    EventSystem& events = game.systems().events();
    BotHand finger(events);  // never steers, so every click lands
    // Each turn reads at least the byte for its choice, so the loop ends even when the choices
    // step no frames.
    while (!in.empty() && out.frames < kMaxFrames) {
        switch (in.Pick(8)) {
            case 0:
                events.PointerDown(Point(in));
                break;
            case 1:
                events.PointerUp(Point(in));
                break;
            case 2:
                events.PointerMove(Point(in));
                break;
            case 3:
                // A person's tap on a button's centre, shown or not.
                if (Button* button = PickButton(in, game.parts())) finger.Click(*button);
                break;
            case 4:
                Play(game, 1 + in.Pick(30), out);
                break;
            case 5:
                game.Pause(true);
                // Zero to two frames while paused. The resume always follows in the same choice,
                // so a pause never lasts into the next one.
                Play(game, in.Pick(3), out);
                game.Pause(false);
                break;
            case 6: {
                // A drag over a few frames.
                events.PointerDown(Point(in));
                // One to six moves with a frame after each, so the game sees the pointer travel
                // and not just jump. At the cap the moves go on without frames.
                for (int i = 1 + in.Pick(6); i > 0; --i) {
                    events.PointerMove(Point(in));
                    Play(game, 1, out);
                }
                events.PointerUp(Point(in));
                break;
            }
            default:
                Play(game, 1, out);
        }
    }
    // Half a second more, if the cap allows, so that the last events can take effect before the
    // checks.
    Play(game, 30, out);
    QuitAndCheck(game, store, out);
    return out;
}
