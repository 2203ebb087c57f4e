/*
 * Drives whole games through the GameScene fixture to pin down what a save holds and how a
 * start-up takes it back. NotifyPause(true) makes a running game save and flush, and a later
 * start-up on the same store resumes it when load is 1. RecordingStore logs the traffic in order,
 * and ExpectedSave and ExpectedResume compose the sequences it must match. Further tests pass a
 * save through a real SQLite file and feed in damaged values that must be clamped with a warning.
 * Resumed state is mostly read before the first frame, which may change it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/GameTime.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "engine/store/SaveStore.h"
#include "engine/store/SqliteStore.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/CountDisplay.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/services/MemoryStore.h"
#include "support/GameScene.h"
#include "support/TempFolder.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float>;

// A store that remembers every write, read and flush made through it, in order (a map
// alone keeps none).
class RecordingStore : public MemoryStore {
public:
    // The defaulted equality compares the variant's type as well as its value, so an int 1 and a
    // float 1.0 differ. An expected list therefore also fixes whether a key goes through SetInt or
    // SetFloat.
    struct Op {
        enum Kind { Write, Read, Flush } kind;
        std::string key;  // empty for a flush
        Value value;      // written, or handed back to the reader
        bool operator==(const Op&) const = default;
    };

    void SetInt(const std::string& key, int value) override {
        ops.push_back({Op::Write, key, value});
        MemoryStore::SetInt(key, value);
    }
    void SetFloat(const std::string& key, float value) override {
        ops.push_back({Op::Write, key, value});
        MemoryStore::SetFloat(key, value);
    }
    int GetInt(const std::string& key, int defaultValue) const override {
        // The logged value is what the reader receives, so a default handed back for an absent key
        // is recorded just like a stored one.
        const int v = MemoryStore::GetInt(key, defaultValue);
        ops.push_back({Op::Read, key, v});
        return v;
    }
    float GetFloat(const std::string& key, float defaultValue) const override {
        const float v = MemoryStore::GetFloat(key, defaultValue);
        ops.push_back({Op::Read, key, v});
        return v;
    }
    bool Flush() override {
        // A flush shares the one log with the writes, which lets a test assert that it came after
        // them. Its key is empty and its 0 is a filler that Show leaves out.
        ops.push_back({Op::Flush, {}, 0});
        return MemoryStore::Flush();
    }

    // Keeps the order within one kind but loses how the kinds were interleaved; a test that cares
    // about that compares ops itself.
    std::vector<Op> Of(Op::Kind kind) const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == kind) out.push_back(op);
        return out;
    }

    // Mutable because the const getters must log their reads too.
    mutable std::vector<Op> ops;
};

// The kinds array is indexed by the enum's value, so it must keep the order Write, Read, Flush.
// The trailing f tells a float from an int in a failure message.
std::string Show(const RecordingStore::Op& op) {
    const char* kinds[] = {"write ", "read ", "flush"};
    std::string s = kinds[op.kind] + op.key;
    if (op.kind == RecordingStore::Op::Flush) return s;
    if (const int* i = std::get_if<int>(&op.value)) return s + " = " + std::to_string(*i);
    return s + " = " + std::to_string(std::get<float>(op.value)) + "f";
}

// The first place where two sequences differ, for a readable failure.
std::string FirstDifference(const std::vector<RecordingStore::Op>& got,
                            const std::vector<RecordingStore::Op>& want) {
    // Runs to the longer length, so a missing or surplus tail shows up as "(nothing)" on one side.
    // Entries are compared as text, with six decimals for a float; this only words the message,
    // and the equality of the operations themselves is judged by EXPECT_EQ.
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? Show(got[i]) : "(nothing)";
        const std::string w = i < want.size() ? Show(want[i]) : "(nothing)";
        if (g != w) return "at " + std::to_string(i) + ": got " + g + ", want " + w;
    }
    return "none";
}

// W and R build expected operations. The argument's own type picks the variant's alternative, so
// pass an int for an int key and a float for a float key, or the comparison fails on equal
// numbers.
RecordingStore::Op W(std::string key, Value v) {
    return {RecordingStore::Op::Write, std::move(key), v};
}
RecordingStore::Op R(std::string key, Value v) {
    return {RecordingStore::Op::Read, std::move(key), v};
}

constexpr TeamType kRed = TeamType::Red;
constexpr TeamType kYellow = TeamType::Yellow;
constexpr int kPastConquest = 182;  // frames: 3.03 s, past the 3.01 s second step

// The game works on the caller's store, which lets one store serve several games in turn. It must
// outlive the GameScene, so tests declare it first.
GameScene::Options Furnished(KeyValueStore* store, std::uint64_t seed = 3) {
    GameScene::Options o;
    o.furnish = true;  // a meat and a gold depot per island
    o.coinStacks = 3;
    o.installedStore = store;
    o.seed = seed;
    return o;
}

// The position counts in the shuffled order, not in the hierarchy's. Keys in the save start with
// the same number, and at start-up it equals the value of the team that owns the island.
Island& At(GameScene& g, int position) {
    return *g.archipelago()->islands()[static_cast<std::size_t>(position)];
}

// Names rather than pointers, because the order is compared between two games and the first one's
// islands are gone by then.
std::vector<std::string> Order(const GameScene& g) {
    std::vector<std::string> names;
    for (const Island* i : g.archipelago()->islands()) names.push_back(i->name());
    return names;
}

// Team `by` takes the island at `position`: a Fighter of its market lands there and every
// defender dies; the second step of the conquest is over when this returns.
void Conquer(GameScene& g, TeamType by, int position) {
    // Works because a team's starting island sits at the position equal to the team's value: Red,
    // 1, is at home on position 1.
    Island& home = At(g, static_cast<int>(by));
    Island& target = At(g, position);
    LivingCharacter* attacker = home._market()->SpawnFighter(home._fighterParent, false);
    // A fatal assertion leaves just this helper, not the test that called it, so a failed conquest
    // shows up again in the caller's own checks.
    ASSERT_NE(attacker, nullptr);
    g.Land(*attacker, home, target, {2, 0, 2});
    // Both lists have to be emptied: leaders stand among the characters and Fighters among the
    // troops, and a defender left over would still hold the island.
    for (const auto* list : {&target.allyTroops(), &target.allyCharacters()}) {
        // A copy is walked, since RemoveTroop changes the island's own list during the loop.
        const auto defenders = *list;
        for (LivingCharacter* c : defenders) {
            target.RemoveTroop(*c);
            c->DestroyPoolObject();
        }
    }
    ASSERT_EQ(target.team, by);
    g.Step(kPastConquest);
}

// A game that has run a little: deliveries in a few depots (layers laid, stacks raised),
// a ledger of distinct cells, and Red holding Yellow's starting island as well.
void Play(GameScene& g) {
    g.Load();
    g.Step();
    // Blue's island at position 0 is left out. Depot k of island i gets i + k deliveries of 10, so
    // island 1 gets 1 and 2, and island 3 gets 3 and 4. The save test relies on the last of these
    // for a spawn index above 3.
    for (int i = 1; i < 4; ++i) {
        Island& island = At(g, i);
        for (std::size_t k = 0; k < island.storages().size(); ++k)
            for (int n = 0; n < i + static_cast<int>(k); ++n)
                island.storages()[k]->Populate(10, nullptr);
    }
    // The tens digit is the row plus one and the units digit the column plus one, so 22 is row 1,
    // column 1. A swapped index cannot go unnoticed.
    g.ledger->resourses = {{11, 12}, {21, 22}, {31, 32}, {41, 42}};
    Conquer(g, kRed, 2);
}

// Every write a save makes, composed from the game's state by the rules of the format.
std::vector<RecordingStore::Op> ExpectedSave(GameScene& g) {
    // Reads the live game, not the store, so no frame may run between the save and this call: a
    // delivery or a moved stack would make the expected list differ from what was written.
    std::vector<RecordingStore::Op> w;
    const auto& islands = g.archipelago()->islands();
    for (std::size_t i = 0; i < islands.size(); ++i) {
        const Island& island = *islands[i];
        const std::string p = std::to_string(i);
        w.push_back(W(p + "Team", static_cast<int>(island.team)));
        w.push_back(W(p + "hunterCount", static_cast<int>(island.hunters().size())));
        w.push_back(W(p + "minerCount", static_cast<int>(island.miners().size())));
        w.push_back(W(p + "deerCount", island.deerCount()));
        for (std::size_t k = 0; k < island.storages().size(); ++k) {
            const Storage& depot = *island.storages()[k];
            // The depot's number follows the word island, and a stack's number comes last:
            // position 2, depot 0, stack 1 gives "2island0coinStackPosX1".
            const std::string d = p + "island" + std::to_string(k);
            w.push_back(W(d + "currValue", depot.GetValue()));
            w.push_back(W(d + "spawnIndex", depot.spawnIndex()));
            for (std::size_t j = 0; j < depot.coinStacks.size(); ++j) {
                const Vector3 at = depot.coinStacks[j]->position();
                const std::string n = std::to_string(j);
                w.push_back(W(d + "coinStackPosX" + n, at.x));
                w.push_back(W(d + "coinStackPosY" + n, at.y));
                w.push_back(W(d + "coinStackPosZ" + n, at.z));
            }
        }
    }
    // Keys match by exact spelling. The count has a space after GlobalStorage and is spelled
    // resouceCount, while the cell keys have no space, as in "GlobalStorage1outIndex1".
    w.push_back(W("GlobalStorage resouceCount", 4));
    for (int t = 0; t < 4; ++t)
        for (int r = 0; r < 2; ++r)
            w.push_back(W("GlobalStorage" + std::to_string(t) + "outIndex" + std::to_string(r),
                          g.ledger->resourses[t][r]));
    w.push_back(W("CountDisplayFightercountCount", 4));
    for (int t = 0; t < 4; ++t)
        w.push_back(W("CountDisplayFightercount" + std::to_string(t),
                      g.fighterCounter->counts[static_cast<std::size_t>(t)]));
    // The flag is the last write before the flush. At the next start-up a 1 here means resume, and
    // a 0 or an absent key means a new game.
    w.push_back(W("load", 1));
    return w;
}

// ---- saving -------------------------------------------------------------------------------

TEST(SavedGameTest, ASaveOfFourIslandsWithTwoDepotsOfThreeStacksWritesEveryKeyInOrderThenFlushes) {
    RecordingStore store;
    GameScene g(Furnished(&store));
    Play(g);
    // The state the keys must carry, checked here so the expected list is not vacuous.
    ASSERT_EQ(g.archipelago()->islands().size(), 4u);
    for (Island* island : g.archipelago()->islands()) {
        ASSERT_EQ(island->storages().size(), 2u);
        for (Storage* depot : island->storages()) ASSERT_EQ(depot->coinStacks.size(), 3u);
    }
    ASSERT_EQ(At(g, 2).team, kRed) << "Red holds Yellow's starting island";
    ASSERT_GT(At(g, 3).storages()[1]->spawnIndex(), 3) << "layers laid on every stack";
    // Blue has the player alone, Red its leader, its Fighter and the one that landed, Yellow
    // nobody after the conquest, and Pink a leader and a Fighter.
    ASSERT_EQ(g.fighterCounter->counts, (std::vector<int>{1, 3, 0, 2}));

    // Drops what the start-up and the play logged, so that the pause's save is the sole content.
    store.ops.clear();
    g.scene.NotifyPause(true);
    const std::vector<RecordingStore::Op> writes = store.Of(RecordingStore::Op::Write);
    const std::vector<RecordingStore::Op> want = ExpectedSave(g);
    // The terms are 16 island keys, 88 depot keys (8 depots with 2 numbers and 9 coordinates), 9
    // for the ledger, 5 for the fighter counter and 1 for the flag: 119 in total.
    EXPECT_EQ(writes.size(), 4u * 4 + 4 * 2 * (2 + 3 * 3) + (1 + 8) + (1 + 4) + 1);
    EXPECT_EQ(writes, want) << FirstDifference(writes, want);
    EXPECT_TRUE(store.Of(RecordingStore::Op::Read).empty()) << "a save reads nothing";
    ASSERT_FALSE(store.ops.empty());
    EXPECT_EQ(store.ops.back().kind, RecordingStore::Op::Flush) << "the flush comes last";
    EXPECT_EQ(store.Of(RecordingStore::Op::Flush).size(), 1u);

    // The names as the format spells them, and what they hold.
    const auto& saved = store.flushed();
    // These values come from the flushed copy, so they also show that the flush took in the writes
    // before it. The owner saved here is Red, 1, although position 2 is Yellow's.
    EXPECT_EQ(std::get<int>(saved.at("2Team")), 1) << "the owner at the moment of the save";
    EXPECT_EQ(std::get<int>(saved.at("2hunterCount")), static_cast<int>(At(g, 2).hunters().size()));
    EXPECT_EQ(std::get<float>(saved.at("2island0coinStackPosX0")),
              At(g, 2).storages()[0]->coinStacks[0]->position().x);
    EXPECT_EQ(std::get<float>(saved.at("3island1coinStackPosZ2")),
              At(g, 3).storages()[1]->coinStacks[2]->position().z);
    EXPECT_EQ(std::get<int>(saved.at("GlobalStorage1outIndex1")), 22) << "Red's gold";
    EXPECT_EQ(std::get<int>(saved.at("CountDisplayFightercount3")), 2);
    EXPECT_EQ(std::get<int>(saved.at("load")), 1);
    for (const auto& [key, value] : saved)
        EXPECT_EQ(key.find("Bagvalue"), std::string::npos) << key << ": loads are not saved";
}

TEST(SavedGameTest, ANewArchipelagoWritesItsOrderAtOnceAndAWinOrLossClearsTheFlagUnflushed) {
    RecordingStore store;
    GameScene g(Furnished(&store));
    g.Load();
    // Only the keys are collected, because the values depend on the shuffle.
    const std::vector<std::string> order = [&] {
        std::vector<std::string> keys;
        for (const RecordingStore::Op& op : store.Of(RecordingStore::Op::Write))
            keys.push_back(op.key);
        return keys;
    }();
    EXPECT_EQ(order, (std::vector<std::string>{"indexCount", "indexesIndex0", "indexesIndex1",
                                               "indexesIndex2", "indexesIndex3"}))
        << "a new game writes only the shuffle at start-up";
    // The store starts out empty, so both reads get their defaults: level 1, and 0 for the flag,
    // which sends the start-up down the new-game path.
    const std::vector<RecordingStore::Op> reads = store.Of(RecordingStore::Op::Read);
    EXPECT_EQ(reads, (std::vector<RecordingStore::Op>{R("_level", 1), R("load", 0)}))
        << "a new game reads only the level number and the flag";
    EXPECT_TRUE(store.Of(RecordingStore::Op::Flush).empty()) << "nothing flushed yet";

    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "win" : "loss");
        // Both rounds begin as new games: in the first the store holds the unflushed shuffle but
        // no load flag, and DeleteAll empties it before the second.
        GameScene again(Furnished(&store));
        again.Load();
        again.Step();
        again.scene.NotifyPause(true);
        // Makes sure a resumable save exists; otherwise the check after the win or loss that the
        // flushed flag is still 1 would prove nothing.
        ASSERT_EQ(std::get<int>(store.flushed().at("load")), 1);
        store.ops.clear();
        if (won)
            again.game->Win();
        else
            again.game->Lose();
        // Compares the whole log, so ending the game may write the flag and do nothing else: no
        // read, no other key and no flush.
        EXPECT_EQ(store.ops, (std::vector<RecordingStore::Op>{W("load", 0)}));
        EXPECT_EQ(std::get<int>(store.flushed().at("load")), 1) << "not flushed";
        // The one entry counted below is the flag's write, so pausing a finished game adds neither
        // a write nor a flush. A save here would set load back to 1 and make the finished game
        // resumable.
        again.scene.NotifyPause(true);
        EXPECT_EQ(store.ops.size(), 1u) << "no save once the game is over";
        store.DeleteAll();
    }
}

// ---- resuming -----------------------------------------------------------------------------

// Every read a resumed start-up makes, in order, with the values in `saved`, and the one
// write among them: each island's positional team, as it is staffed.
std::vector<RecordingStore::Op> ExpectedResume(const std::map<std::string, Value>& saved,
                                               int islands, int depots, int stacks) {
    std::vector<RecordingStore::Op> ops;
    // Map::at throws on an absent key, so a read expected here must have been part of the save,
    // and the value expected is the saved one.
    const auto read = [&](const std::string& key) { ops.push_back(R(key, saved.at(key))); };
    ops.push_back(R("_level", 1));  // never saved: the default
    read("load");
    // The order follows the start-up: the fighter counter first, then the shuffle, the islands and
    // last the ledger. Moving a read fails the comparison even when the same values come back.
    read("CountDisplayFightercountCount");
    for (int t = 0; t < 4; ++t) read("CountDisplayFightercount" + std::to_string(t));
    read("indexCount");
    for (int i = 0; i < islands; ++i) read("indexesIndex" + std::to_string(i));
    // An island's team is written just before its depots are read. For 4 islands with 2 depots of
    // 3 stacks this loop gives 4 x (1 + 2 x 11) = 92 operations out of 125.
    for (int i = 0; i < islands; ++i) {
        const std::string p = std::to_string(i);
        ops.push_back(W(p + "Team", i));
        for (int k = 0; k < depots; ++k) {
            const std::string d = p + "island" + std::to_string(k);
            read(d + "currValue");
            read(d + "spawnIndex");
            for (int j = 0; j < stacks; ++j)
                for (const char* axis : {"X", "Y", "Z"})
                    read(d + "coinStackPos" + axis + std::to_string(j));
        }
    }
    // A pass of its own: the worker and herd counts are read after the depots of the last island,
    // not along with each island's depots.
    for (int i = 0; i < islands; ++i)
        for (const char* kind : {"hunterCount", "minerCount", "deerCount"})
            read(std::to_string(i) + kind);
    read("GlobalStorage resouceCount");
    for (int t = 0; t < 4; ++t)
        for (int r = 0; r < 2; ++r)
            read("GlobalStorage" + std::to_string(t) + "outIndex" + std::to_string(r));
    return ops;
}

TEST(SavedGameTest, AResumedStartUpReadsEveryKeyInOrderAndRewritesThePositionalTeams) {
    RecordingStore store;
    GameScene g(Furnished(&store));
    Play(g);
    g.scene.NotifyPause(true);
    // A copy, so the expected values stay those of the first save whatever the store does
    // afterwards.
    const std::map<std::string, Value> saved = store.flushed();
    ASSERT_EQ(std::get<int>(saved.at("2Team")), 1);

    store.ops.clear();
    // Restart itself does not reload; the next Step does. Since the list below holds the
    // start-up's operations alone, the comparison also shows that the first frame reads and writes
    // no key.
    g.game->Restart();
    g.Step();  // the reload: the start-up, then the first frame
    const std::vector<RecordingStore::Op> want = ExpectedResume(saved, 4, 2, 3);
    EXPECT_EQ(store.ops, want) << FirstDifference(store.ops, want);
    // The store now has two answers for this key: the live value is the rewritten 2, while the
    // flushed one stays at 1 until another flush.
    EXPECT_EQ(store.GetInt("2Team", -1), 2) << "Yellow's starting island is Yellow's again";
    EXPECT_EQ(std::get<int>(store.flushed().at("2Team")), 1) << "rewritten, not flushed";
    EXPECT_TRUE(g.game->gameOn());
}

// The save file in a folder of its own, removed with the fixture.
class SqliteSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // path outside the temp folder.
        ASSERT_FALSE(dir_.path().empty()) << "cannot make a temp folder";
        // Nothing here creates the islands folder, so opening the store has to do it.
        file_ = dir_.path() / "islands" / "save.db";
    }

    TempFolder dir_{"saved-game"};
    fs::path file_;
};

// What a save keeps of one island position.
struct SavedIsland {
    // Plain values copied out of the island, so a snapshot can be compared after its game is
    // destroyed. The stacks of the depots are laid end to end: with three per depot, stacks[4] is
    // depot 1, stack 1.
    std::size_t hunters = 0, miners = 0;
    int deerCount = 0;
    std::vector<int> depotValues, spawnIndexes;
    std::vector<Vector3> stacks;

    explicit SavedIsland(const Island& island)
        : hunters(island.hunters().size()),
          miners(island.miners().size()),
          deerCount(island.deerCount()) {
        for (const Storage* d : island.storages()) {
            depotValues.push_back(d->GetValue());
            spawnIndexes.push_back(d->spawnIndex());
            for (const Transform* s : d->coinStacks) stacks.push_back(s->position());
        }
    }
};

TEST_F(SqliteSaveTest, AGameSavedToTheFileResumesItsShuffleWorkersDepotsLedgerAndArmies) {
    // Declared outside the blocks to carry the first game's state over to the second; they hold
    // values, as the first scene's objects do not survive.
    std::vector<SavedIsland> before;
    std::vector<std::string> order;
    std::vector<std::vector<int>> ledger;
    std::vector<int> armies;
    Vector3 playerWasAt;
    {
        // Declared before the scene, which uses its store, so that the scene is destroyed first.
        SaveStore save = SaveStore::Open(file_.string());
        ASSERT_TRUE(save.persistent()) << "the save is a real SQLite file";
        GameScene g(Furnished(&save.store(), 3));
        Play(g);
        // Workers bought on Blue's island, which a new game never gives it.
        Island& blue = At(g, 0);
        blue._market()->SpawnHunter(blue._workerParent, false);
        blue._market()->SpawnMiner(blue._workerParent, false);
        g.display->RecalculateCounts();
        // What a save does not keep: where things stood and how hurt they were.
        LivingPlayer* player = g.level()->_player;
        ASSERT_NE(player, nullptr);
        playerWasAt = player->transform().position() + Vector3{7, 0, -4};
        player->transform().SetPosition(playerWasAt);
        player->Harvest(3, nullptr);
        for (LivingCharacter* c : At(g, 3).allyTroops()) c->Harvest(4, nullptr);

        // The snapshots are taken right before the pause with no frame between them, so they
        // describe the same state as the save.
        for (Island* island : g.archipelago()->islands()) before.emplace_back(*island);
        order = Order(g);
        ledger = g.ledger->resourses;
        armies = g.fighterCounter->counts;
        ASSERT_EQ(armies, (std::vector<int>{1, 3, 0, 2}));
        g.scene.NotifyPause(true);
        ASSERT_EQ(g.log.Count(LogSink::Level::Error), 0);
    }  // the scene, then the store, close: only what was flushed is in the file

    {
        // Opened directly, without SaveStore, to look at the raw file; -1 would betray a missing
        // key. The block closes this connection before the file is opened for the resumed game.
        auto opened = SqliteStore::Open(file_);
        ASSERT_NE(opened.store, nullptr) << opened.message;
        EXPECT_EQ(opened.store->GetInt("load", -1), 1);
        EXPECT_EQ(opened.store->GetInt("2Team", -1), 1) << "saved as Red's, its owner then";
    }

    SaveStore save = SaveStore::Open(file_.string());
    ASSERT_TRUE(save.persistent());
    GameScene g(Furnished(&save.store(), 99));  // another seed would shuffle otherwise
    // No Step follows yet: the checks below look at what the start-up alone restored.
    g.Load();
    ASSERT_TRUE(g.game->gameOn());
    const auto& islands = g.archipelago()->islands();
    ASSERT_EQ(islands.size(), 4u);
    EXPECT_EQ(Order(g), order) << "the same shuffle";
    for (std::size_t i = 0; i < islands.size(); ++i) {
        SCOPED_TRACE(i);
        const Island& island = *islands[i];
        const SavedIsland now(island);
        EXPECT_EQ(island.team, static_cast<TeamType>(i)) << "the positional team, not the owner";
        EXPECT_EQ(island._market()->team, island.team);
        for (const Storage* d : island.storages()) EXPECT_EQ(d->team, island.team);
        EXPECT_EQ(now.hunters, before[i].hunters);
        EXPECT_EQ(now.miners, before[i].miners);
        // The saved number is the target, and the next check asks that as many deer are actually
        // standing there after the start-up.
        EXPECT_EQ(now.deerCount, before[i].deerCount) << "the target herd";
        EXPECT_EQ(island.deers().size(), static_cast<std::size_t>(before[i].deerCount));
        EXPECT_EQ(now.depotValues, before[i].depotValues);
        EXPECT_EQ(now.spawnIndexes, before[i].spawnIndexes);
        EXPECT_EQ(now.stacks, before[i].stacks);
        for (const Storage* d : island.storages()) EXPECT_TRUE(d->loaded());
    }
    EXPECT_EQ(save.store().GetInt("2Team", -1), 2) << "written back with the positional team";
    EXPECT_EQ(At(g, 2).team, kYellow);

    // The armies come back by team, each on its starting island: Red's fighter that stood
    // on Yellow's island is home, and Yellow, which had none left, has none.
    const std::size_t leaders[] = {1, 1, 0, 1}, troops[] = {0, 2, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(islands[i]->allyCharacters().size(), leaders[i]);
        EXPECT_EQ(islands[i]->allyTroops().size(), troops[i]);
        EXPECT_TRUE(islands[i]->enemyCharacters().empty());
        EXPECT_TRUE(islands[i]->enemyTroops().empty());
    }
    // The ledger is read at the end of the start-up (the first frame's simulated deliveries
    // of the far islands would pay into it); the counters recount on their first frame.
    EXPECT_TRUE(g.ledger->loaded);
    EXPECT_EQ(g.ledger->resourses, ledger);
    g.Step();
    EXPECT_EQ(g.fighterCounter->counts, armies);

    // Positions and health start over.
    LivingPlayer* player = g.level()->_player;
    ASSERT_NE(player, nullptr);
    // The new scene places the player itself, so the moved position must not come back.
    EXPECT_NE(player->transform().position(), playerWasAt);
    for (Island* island : islands)
        for (const auto* list : {&island->allyCharacters(), &island->allyTroops()})
            for (const LivingCharacter* c : *list) EXPECT_EQ(c->currValue(), c->fullValue);
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
    EXPECT_EQ(g.log.Count(LogSink::Level::Warning), 0);
}

// ---- a damaged store ----------------------------------------------------------------------

// A saved game of four islands in hierarchy order: Blue the player alone, the others a
// leader and one Fighter, one hunter, miner and deer on every island, a ledger of 5s.
void StoreSanity(KeyValueStore& s) {
    // No depot or team keys are stored; a case about a depot adds the key it damages. Since the
    // shuffle is stored as 0 1 2 3, position i is also the i-th island of the hierarchy.
    s.SetInt("load", 1);
    s.SetInt("indexCount", 4);
    for (int i = 0; i < 4; ++i) {
        const std::string p = std::to_string(i);
        s.SetInt("indexesIndex" + p, i);
        for (const char* kind : {"hunterCount", "minerCount", "deerCount"}) s.SetInt(p + kind, 1);
    }
    s.SetInt("CountDisplayFightercountCount", 4);
    const int armies[] = {1, 2, 2, 2};
    for (int t = 0; t < 4; ++t) s.SetInt("CountDisplayFightercount" + std::to_string(t), armies[t]);
    s.SetInt("GlobalStorage resouceCount", 4);
    for (int t = 0; t < 4; ++t)
        for (int r = 0; r < 2; ++r)
            s.SetInt("GlobalStorage" + std::to_string(t) + "outIndex" + std::to_string(r), 5);
}

// Together with Troops this splits a team's saved count, which includes the leader or, for Blue,
// the player.
std::size_t Leaders(GameScene& g, int position) { return At(g, position).allyCharacters().size(); }
std::size_t Troops(GameScene& g, int position) { return At(g, position).allyTroops().size(); }

TEST(SavedGameTest, DamagedSavedDataIsWarnedAboutAndClampedAndTheGameStillStarts) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // A case spoils a sane save with damage, then looks at the started game with check. The
    // warning is a fragment that must name the key and the bad value, and in many cases the value
    // used instead.
    struct Case {
        const char* what;
        std::function<void(KeyValueStore&)> damage;
        std::string warning;  // a fragment of the warning that names the damage
        std::function<void(GameScene&)> check;
    };
    const Case cases[] = {
        {"a fighter counter's length above 4",
         [](KeyValueStore& s) { s.SetInt("CountDisplayFightercountCount", 9); },
         "\"CountDisplayFightercountCount\" is 9, outside 0 to 4",
         [](GameScene& g) {
             EXPECT_EQ(Leaders(g, 3), 1u);
             EXPECT_EQ(Troops(g, 3), 1u) << "the four saved entries are used";
         }},
        {"a fighter counter's length below 0",
         [](KeyValueStore& s) { s.SetInt("CountDisplayFightercountCount", -3); },
         "\"CountDisplayFightercountCount\" is -3, outside 0 to 4",
         [](GameScene& g) {
             // A length of -3 is clamped to 0, so no saved entry is used and the other teams come
             // up empty, yet Blue still gets its player.
             EXPECT_EQ(Leaders(g, 0), 1u) << "the player";
             EXPECT_EQ(Troops(g, 0), 0u);
             for (int i = 1; i < 4; ++i) EXPECT_EQ(Leaders(g, i) + Troops(g, i), 0u) << i;
         }},
        {"a negative fighter count",
         [](KeyValueStore& s) { s.SetInt("CountDisplayFightercount1", -5); },
         "\"CountDisplayFightercount1\" is -5, outside 0 to 120 (damaged save); 0 is used",
         [](GameScene& g) {
             // The damage stays with one entry: Red's -5 becomes 0 while Yellow keeps its saved 2.
             EXPECT_EQ(Leaders(g, 1) + Troops(g, 1), 0u);
             EXPECT_EQ(Leaders(g, 2) + Troops(g, 2), 2u);
         }},
        {"a fighter count no game reaches",
         [](KeyValueStore& s) { s.SetInt("CountDisplayFightercount2", INT_MAX); },
         "\"CountDisplayFightercount2\" is 2147483647, outside 0 to 120 (damaged save); 120",
         [](GameScene& g) {
             // The 2147483647 is cut to 120, which makes one leader and 119 troops.
             EXPECT_EQ(Leaders(g, 2), 1u);
             EXPECT_EQ(Troops(g, 2), 119u);
         }},
        {"negative hunters", [](KeyValueStore& s) { s.SetInt("1hunterCount", -2); },
         "\"1hunterCount\" is -2, outside 0 to 50 (damaged save); 0 is used",
         [](GameScene& g) {
             EXPECT_TRUE(At(g, 1).hunters().empty());
             EXPECT_EQ(At(g, 1).miners().size(), 1u);
         }},
        {"negative miners", [](KeyValueStore& s) { s.SetInt("2minerCount", -1); },
         "\"2minerCount\" is -1, outside 0 to 50 (damaged save); 0 is used",
         [](GameScene& g) { EXPECT_TRUE(At(g, 2).miners().empty()); }},
        {"a negative herd", [](KeyValueStore& s) { s.SetInt("3deerCount", -7); },
         "\"3deerCount\" is -7, outside 0 to 50 (damaged save); 0 is used",
         [](GameScene& g) {
             // Both the target and the herd are checked: a -7 clamped to 0 must place no deer.
             EXPECT_EQ(At(g, 3).deerCount(), 0);
             EXPECT_TRUE(At(g, 3).deers().empty());
         }},
        {"hunters no game reaches", [](KeyValueStore& s) { s.SetInt("0hunterCount", INT_MAX); },
         "\"0hunterCount\" is 2147483647, outside 0 to 50 (damaged save); 50 is used",
         [](GameScene& g) { EXPECT_EQ(At(g, 0).hunters().size(), 50u); }},
        {"a herd no level places", [](KeyValueStore& s) { s.SetInt("1deerCount", INT_MAX); },
         "\"1deerCount\" is 2147483647, outside 0 to 50 (damaged save); 50 is used",
         [](GameScene& g) { EXPECT_EQ(At(g, 1).deerCount(), 50); }},
        {"an island count no level holds",
         [](KeyValueStore& s) { s.SetInt("indexCount", INT_MAX); },
         "(indexCount 2147483647: 0 1 2 3 4 ...) is not a permutation of the level's 4 islands",
         [](GameScene& g) { EXPECT_EQ(At(g, 3).name(), g.hierarchyIslands()[3]->name()); }},
        {"a negative island count", [](KeyValueStore& s) { s.SetInt("indexCount", -1); },
         "(indexCount -1: ) is not a permutation of the level's 4 islands",
         [](GameScene& g) { EXPECT_EQ(At(g, 0).name(), g.hierarchyIslands()[0]->name()); }},
        {"ledger rows beyond the four teams",
         [](KeyValueStore& s) { s.SetInt("GlobalStorage resouceCount", 1000); },
         "\"GlobalStorage resouceCount\" is 1000, outside 1 to 4",
         [](GameScene& g) {
             // The 1000 is clamped to 4 rows, and their saved cells are still read, hence the 5s.
             EXPECT_EQ(g.ledger->resourses, (std::vector<std::vector<int>>(4, {5, 5})));
         }},
        {"no ledger rows", [](KeyValueStore& s) { s.SetInt("GlobalStorage resouceCount", -2); },
         "\"GlobalStorage resouceCount\" is -2, outside 1 to 4",
         [](GameScene& g) { EXPECT_EQ(g.ledger->resourses.size(), 4u); }},
        {"a depot holding less than nothing",
         [](KeyValueStore& s) { s.SetInt("1island0currValue", -10); },
         "\"1island0currValue\" is -10, below 0 (damaged save); 0 is used",
         [](GameScene& g) { EXPECT_EQ(At(g, 1).storages()[0]->GetValue(), 0); }},
        {"a depot's layer past the top",
         [](KeyValueStore& s) { s.SetInt("1island0spawnIndex", INT_MAX); },
         "\"1island0spawnIndex\" is 2147483647, outside 0 to 251",
         [](GameScene& g) { EXPECT_EQ(At(g, 1).storages()[0]->spawnIndex(), 251); }},
        {"a stack height that is not a number",
         [](KeyValueStore& s) {
             // X is given a good value so the case can show that coordinates are judged one at a
             // time: 40 is used, and only the height falls back to the scene's.
             s.SetFloat("1island1coinStackPosX2", 40);
             s.SetFloat("1island1coinStackPosY2", kNaN);
         },
         "\"1island1coinStackPosY2\" is nan, not a finite number (damaged save)",
         [](GameScene& g) {
             const Storage& depot = *At(g, 1).storages()[1];
             const Vector3 at = depot.coinStacks[2]->position();
             EXPECT_EQ(at.x, 40) << "the finite coordinates are used";
             EXPECT_EQ(at.y, depot.transform().position().y) << "the scene's height is kept";
         }},
        {"a stack infinitely far",
         [](KeyValueStore& s) { s.SetFloat("2island0coinStackPosZ0", -kInf); },
         "\"2island0coinStackPosZ0\" is -inf, not a finite number (damaged save)",
         [](GameScene& g) {
             // The test compares with the depot's own z, which is where the stack stands when the
             // saved coordinate is refused.
             const Storage& depot = *At(g, 2).storages()[0];
             EXPECT_EQ(depot.coinStacks[0]->position().z, depot.transform().position().z);
         }},
        {"a level number below 1", [](KeyValueStore& s) { s.SetInt("_level", -4); },
         "level number -4 is below 1; playing level 1",
         [](GameScene& g) { EXPECT_EQ(At(g, 0).name(), g.hierarchyIslands()[0]->name()); }},
        {"the largest level number there is", [](KeyValueStore& s) { s.SetInt("_level", INT_MAX); },
         "the level number 2147483647 (damaged save) is the largest there is; it stays",
         [](GameScene& g) {
             EXPECT_EQ(g.ui->level(), INT_MAX) << "a level drawn at random is played";
             // Adding one to INT_MAX would overflow a signed int, so Next has to leave the number
             // as it is; a wrapped value would be below 1.
             g.ui->RenewUI(GameTime::Next);  // the win screen's Next: no wrap to below 1
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case, so one case's damage cannot reach the next. It is declared
        // before the scene that uses it.
        RecordingStore store;
        StoreSanity(store);
        c.damage(store);
        GameScene g(Furnished(&store));
        g.Load();
        ASSERT_TRUE(g.game->gameOn());
        // Damage must be reported as a warning: an error here would mean that some part of the
        // start-up gave up.
        EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
        // Runs before the log is searched, so a warning raised by the check itself, as by the Next
        // step of the largest level, is found too.
        c.check(g);  // as the start-up left it, before the first frame's deliveries
        EXPECT_TRUE(g.log.Contains(LogSink::Level::Warning, c.warning)) << c.warning;

        // The game runs on, and its next save writes no damage back.
        g.Step(10);
        // Forgets the start-up's traffic, so the loop below looks at the writes of the pause's
        // save and not at earlier ones.
        store.ops.clear();
        g.scene.NotifyPause(true);
        // The count runs from the store's creation, so 1 also shows that neither the start-up nor
        // the ten frames flushed.
        ASSERT_EQ(store.flushCount(), 1);
        for (const RecordingStore::Op& op : store.Of(RecordingStore::Op::Write)) {
            // The variant decides the test: an int must not be negative, and a float, here a stack
            // coordinate, must be neither NaN nor infinite.
            if (const int* v = std::get_if<int>(&op.value))
                EXPECT_GE(*v, 0) << op.key;
            else
                EXPECT_TRUE(std::isfinite(std::get<float>(op.value))) << op.key;
        }
        EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
    }
}

}  // namespace
