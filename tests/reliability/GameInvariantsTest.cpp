// Whole bot games on every level, with the game's invariants checked after every second of
// game time: who stands where, who is counted, what the ledger and the counters hold. A
// failure names the invariant, the game and the moment, and says what was seen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "content/scene/GameSceneParts.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/CountDisplay.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "presentation/ObjectPooler.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

constexpr float kAwakeDistance = 1e5f;  // beyond any map
// Game time, not wall time: 1500 s. A game still undecided then leaves the loop in Play and fails
// the test's check that it was won.
constexpr double kMaxGameSeconds = 25 * 60;

using List = std::vector<LivingCharacter*>;

// What the invariants look at, gathered once per check.
struct View {
    // Stays empty when there is no level or the level has no generator; checks that walk the
    // islands then pass with nothing to look at.
    std::vector<Island*> islands;
    std::vector<Ship*> ships;              // afloat or sinking
    std::vector<LivingCharacter*> living;  // every character out of its pool, shown or hidden
    const GameSceneParts* parts = nullptr;

    // The pointers lead into the island itself, so they are good only while the island lives and
    // its lists stay where they are.
    std::vector<const List*> Lists(const Island& i) const {
        return {&i.allyCharacters(), &i.enemyCharacters(), &i.allyTroops(),
                &i.enemyTroops(),    &i.hunters(),         &i.miners()};
    }
    // Counts entries rather than islands, so a character entered twice in one list gives 2, just
    // as one listed on two islands does.
    int Listings(const LivingCharacter* c) const {
        int n = 0;
        for (const Island* i : islands)
            for (const List* l : Lists(*i))
                n += static_cast<int>(std::count(l->begin(), l->end(), c));
        return n;
    }
    // The player is held apart from the crew list, so both places are looked at; a player who also
    // stood in the crew list would count as 2.
    int Aboard(const LivingCharacter* c) const {
        int n = 0;
        for (const Ship* s : ships) {
            n += static_cast<int>(std::count(s->chars().begin(), s->chars().end(), c));
            if (s->_player() == c) ++n;
        }
        return n;
    }
    // Per team, the characters of a counter's kind, as the counter is meant to count them.
    std::vector<int> Count(LivingType kind) const {
        // Indexed by the team's number, which must therefore be 0 to 3. Two fighters of team 0 and
        // one of team 2 give 2, 0, 1, 0.
        std::vector<int> counts(4, 0);
        const auto add = [&](const LivingCharacter* c) {
            if (!c->destroyed()) ++counts[static_cast<std::size_t>(c->team)];
        };
        for (const Island* i : islands) {
            if (kind == LivingType::Hunter)
                for (const LivingCharacter* c : i->hunters()) add(c);
            if (kind == LivingType::Miner)
                for (const LivingCharacter* c : i->miners()) add(c);
            // Hunters and miners are done here: they are counted from the islands' own lists,
            // never from a ship's crew.
            if (kind != LivingType::Fighter) continue;
            for (const List* l :
                 {&i->allyCharacters(), &i->enemyCharacters(), &i->allyTroops(), &i->enemyTroops()})
                for (const LivingCharacter* c : *l) add(c);
            // Ships are reached through the island that holds them, not through the view's ship
            // list, so a ship no island points to adds nothing to the expected count.
            if (const Ship* s = i->_ship()) {
                for (const LivingCharacter* c : s->chars()) add(c);
                if (const LivingPlayer* p = s->_player()) add(p);
            }
        }
        return counts;
    }
};

std::string Name(const LivingCharacter* c) {
    return "'" + c->name() + "' (team " + std::to_string(static_cast<int>(c->team)) + ", jump " +
           std::to_string(static_cast<int>(c->_jumpState)) + ")";
}

// Puts a space before each number but the first: 3, 0, 1, 2 becomes "[3 0 1 2]".
std::string Counts(const std::vector<int>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + std::to_string(v[i]);
    return s + "]";
}

// An invariant: empty when it holds, else what breaks it.
struct Invariant {
    const char* name;
    // Returns at the first breach it meets, so one message names one culprit even when several
    // characters break the rule.
    std::function<std::string(const View&)> broken;
};

// Built once, on the first call, and shared by every game. The order matters: a check stops at the
// first broken entry, so when one fault breaks several invariants, the earliest in the table is
// the one reported.
const std::vector<Invariant>& Invariants() {
    static const std::vector<Invariant> table = {
        {"nobody is boarding, aboard or jumping ashore off every list and every ship",
         [](const View& v) -> std::string {
             for (const LivingCharacter* c : v.living)
                 if (c->_jumpState != JumpingState::None && !c->currIsland() && v.Aboard(c) == 0)
                     return Name(c) + " stands on no island and on no ship's crew";
             return {};
         }},
        {"every living character is counted once, on an island's list or a ship's crew",
         [](const View& v) -> std::string {
             // 0 means the character was lost between two places, 2 that it was entered in the new
             // one without leaving the old: one island entry plus one crew entry gives 1 + 1 = 2.
             for (const LivingCharacter* c : v.living)
                 if (const int n = v.Listings(c) + v.Aboard(c); n != 1)
                     return Name(c) + " is counted " + std::to_string(n) + " times";
             return {};
         }},
        {"no dead character is listed or aboard",
         [](const View& v) -> std::string {
             // Walks the lists themselves, because Look leaves destroyed characters out of the
             // living ones and they could not be found there.
             for (const Island* i : v.islands)
                 for (const List* l : v.Lists(*i))
                     for (const LivingCharacter* c : *l)
                         if (c->destroyed()) return Name(c) + " is dead on " + i->name();
             for (const Ship* s : v.ships)
                 for (const LivingCharacter* c : s->chars())
                     if (c->destroyed()) return Name(c) + " is dead in " + s->name() + "'s crew";
             return {};
         }},
        {"a listed character stands on the island that lists it",
         [](const View& v) -> std::string {
             // Goes from the list to the character. The other direction, a living character on no
             // list at all, is caught by the count above.
             for (const Island* i : v.islands)
                 for (const List* l : v.Lists(*i))
                     for (const LivingCharacter* c : *l)
                         if (c->currIsland() != i)
                             return Name(c) + " is listed on " + i->name() + " but stands on " +
                                    (c->currIsland() ? c->currIsland()->name() : "none");
             return {};
         }},
        {"allies are of the island's team, enemies of another",
         [](const View& v) -> std::string {
             for (const Island* i : v.islands) {
                 for (const List* l : {&i->allyCharacters(), &i->allyTroops()})
                     for (const LivingCharacter* c : *l)
                         if (c->team != i->team) return Name(c) + " is an ally on " + i->name();
                 for (const List* l : {&i->enemyCharacters(), &i->enemyTroops()})
                     for (const LivingCharacter* c : *l)
                         if (c->team == i->team) return Name(c) + " is an enemy on " + i->name();
             }
             return {};
         }},
        {"once a hand-over is done, an island's workers are of its team",
         [](const View& v) -> std::string {
             for (const Island* i : v.islands) {
                 const Market* m = i->_market();
                 // An island without a market is passed over as well, since there is no second
                 // team to compare with.
                 if (!m || m->team != i->team) continue;  // the hand-over's second step is due
                 for (const List* l : {&i->hunters(), &i->miners()})
                     for (const LivingCharacter* c : *l)
                         if (c->team != i->team) return Name(c) + " works on " + i->name();
             }
             return {};
         }},
        {"the counters equal the islands' lists and the ships' crews",
         [](const View& v) -> std::string {
             const GameSceneParts& p = *v.parts;
             for (const CountDisplay* counter :
                  {p.fighterCounter, p.hunterCounter, p.minerCounter}) {
                 const std::vector<int> expected = v.Count(counter->_searchType);
                 // Compares whole vectors, so the length counts too: a counter must hold exactly
                 // four numbers, teams with nobody included.
                 if (counter->counts != expected)
                     return "the " + std::to_string(static_cast<int>(counter->_searchType)) +
                            " counter shows " + Counts(counter->counts) + ", the lists hold " +
                            Counts(expected);
             }
             return {};
         }},
        {"the ledger holds four rows of two non-negative amounts",
         [](const View& v) -> std::string {
             const auto& rows = v.parts->ledger->resourses;
             // The shape is checked before the amounts, so that a ledger with a missing row or
             // cell is reported as such and not passed because its few amounts are fine. Zero is a
             // valid amount.
             if (rows.size() != 4) return std::to_string(rows.size()) + " rows";
             for (std::size_t t = 0; t < rows.size(); ++t) {
                 if (rows[t].size() != 2)
                     return "row " + std::to_string(t) + " has " + std::to_string(rows[t].size()) +
                            " cells";
                 for (int amount : rows[t])
                     if (amount < 0)
                         return "row " + std::to_string(t) + " holds " + std::to_string(amount);
             }
             return {};
         }},
        {"health and depot contents stay in range",
         [](const View& v) -> std::string {
             // The living ones are those not marked destroyed, so a value of 0 here means that
             // health ran out without the character dying. The full value itself is allowed.
             for (const LivingCharacter* c : v.living)
                 if (c->currValue() <= 0 || c->currValue() > c->fullValue)
                     return Name(c) + " is alive at " + std::to_string(c->currValue());
             // Only the lower bound is checked for depots; an amount above some capacity would go
             // unnoticed.
             for (const Island* i : v.islands)
                 for (const Storage* s : i->storages())
                     if (s->currValue() < 0)
                         return s->name() + " holds " + std::to_string(s->currValue());
             return {};
         }},
        {"a steered ship has its player",
         [](const View& v) -> std::string {
             for (const Ship* s : v.ships)
                 if (s->controlled() && !s->_player()) return s->name() + " is steered by nobody";
             return {};
         }},
    };
    return table;
}

// Gathers raw pointers out of the running game. They may not outlive the next frame, so Check
// takes a new view each time and drops it when done.
View Look(HeadlessGame& game) {
    View v;
    v.parts = &game.parts();
    if (Level* level = game.parts().generator->level(); level && level->_generator)
        v.islands = level->_generator->islands();
    // Idle in a pool is not alive, even before its first hand-out.
    std::vector<const PoolObject*> idle;
    // Pooled characters are still objects of the scene. Without this list they would be taken for
    // living ones that nobody counts, and the counted-once invariant would fail.
    for (const auto& [name, queue] : game.parts().pooler->poolDictionary())
        idle.insert(idle.end(), queue.begin(), queue.end());
    for (const auto& o : game.scene().objects()) {
        // An object already asked to go can still be in the scene's list; it is no longer part of
        // the game's state.
        if (o->destroyRequested()) continue;
        if (auto* s = o->GetComponent<Ship>()) v.ships.push_back(s);
        auto* c = o->GetComponent<LivingCharacter>();
        if (c && !c->destroyed() && std::find(idle.begin(), idle.end(), c) == idle.end())
            v.living.push_back(c);
    }
    return v;
}

// Every invariant, after the frame that ends each second of game time; the first that breaks
// is reported with the game and the time, and the game stops there.
class Watch {
public:
    explicit Watch(std::string game) : game_(std::move(game)) {}

    // The counter goes up before the invariants run, so a failing check is counted as well.
    bool Check(HeadlessGame& g) {
        ++checks_;
        const View v = Look(g);
        for (const Invariant& inv : Invariants())
            if (const std::string what = inv.broken(v); !what.empty()) {
                // Records the failure without leaving the test, so the false below is what tells
                // the caller to stop this game.
                ADD_FAILURE() << game_ << " at " << g.time() << " s: " << inv.name << ": " << what;
                return false;
            }
        return true;
    }
    // Plays until the game ends or `untilSeconds`; false at the first broken invariant.
    bool Play(HeadlessGame& g, double untilSeconds) {
        // The next whole second after the present time: a game at 0 is first checked at 1, one at
        // 12.4 at 13.
        double next = std::floor(g.time()) + 1;
        while (!g.ended() && g.time() < untilSeconds) {
            g.Step();
            // Times added up frame by frame can end a hair below the whole second. With the
            // margin, 2.9999999996 still counts as 3 and the check does not slip to the next
            // frame.
            if (g.time() + 1e-9 >= next) {
                if (!Check(g)) return false;
                // Moves on by one second from the last due time, not from the present one, so the
                // checks keep to whole seconds and do not drift by the frame's overshoot.
                next += 1;
            }
        }
        return true;
    }
    int checks() const { return checks_; }

private:
    std::string game_;
    int checks_ = 0;
};

class GameInvariantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The former sink is kept for TearDown. The capturing one is a member of the fixture and
        // dies with it, so it must not stay installed after the test.
        previous_ = Log::SetSink(&log_);
        content_.LoadLevels(LevelFolder());
        // The games below ask for levels 1 to 5. A fatal failure here keeps the test body from
        // running without them.
        ASSERT_GE(content_.levels.size(), 5u);
        awake_.LoadLevels(LevelFolder());
        // Taken by reference, as the distances must change in the content itself. The switch-off
        // distance, 2e5, stays above the switch-on distance, 1e5.
        for (LevelData& l : awake_.levels) {
            l.enableDistance = kAwakeDistance;
            l.disableDistance = 2 * kAwakeDistance;
        }
    }
    void TearDown() override { Log::SetSink(previous_); }

    CapturingLogSink log_;
    LogSink* previous_ = nullptr;
    GameContent content_;
    GameContent awake_;  // every island's people switched on, wherever the camera is
};

}  // namespace

TEST_F(GameInvariantsTest, HoldEverySecondOfWholeBotGamesOnEveryLevel) {
    const struct {
        int level;
        std::uint64_t seed;
        bool awake;
    } games[] = {{1, 1, false}, {2, 1, false}, {3, 1, false}, {4, 1, false},
                 {5, 1, false}, {3, 2, true},  {5, 8, true},  {2, 4, true}};
    for (const auto& c : games) {
        const std::string name = "level " + std::to_string(c.level) + ", seed " +
                                 std::to_string(c.seed) + (c.awake ? ", every island awake" : "");
        // A new store for each game, so nothing saved by one reaches the next. "load" at 0 asks
        // for a new game rather than a saved one.
        MemoryStore store;
        store.SetInt("load", 0);
        store.SetInt("_level", c.level);
        HeadlessGame game(c.awake ? awake_ : content_, store, {c.seed, true, {}});
        Watch watch(name);
        // The result is not needed: a broken invariant has already been recorded, and the loop
        // goes on to the next game.
        watch.Play(game, kMaxGameSeconds);
        EXPECT_TRUE(game.won()) << name << ": after " << game.time() << " s";
        // With one check per second of game time, this demands over a minute of play, so a game
        // that ends at once cannot pass for a checked one.
        EXPECT_GT(watch.checks(), 60) << name;
    }
}

// Saved in the middle of a game and resumed: from the resumed game's first frame on.
TEST_F(GameInvariantsTest, HoldFromTheFirstFrameOfAResumedGame) {
    for (const double savedAt : {120.0, 300.0}) {
        const std::string name = "level 3, seed 2, every island awake, saved at " +
                                 std::to_string(static_cast<int>(savedAt)) + " s";
        MemoryStore store;
        store.SetInt("load", 0);
        store.SetInt("_level", 3);
        {
            // The inner scope ends the first game before the second is made; the store outside it
            // is all that passes from one to the other.
            HeadlessGame first(awake_, store, {2, true, {}});
            Watch watch(name + ", before the save");
            ASSERT_TRUE(watch.Play(first, savedAt));
            ASSERT_FALSE(first.ended()) << name;
            first.Pause(true);  // the app goes to the background: the game saves itself
        }
        // Was set to 0 above, so 1 shows that the pause really saved. Otherwise the second game
        // would start afresh and the test would say nothing about resuming.
        ASSERT_EQ(store.GetInt("load", 0), 1) << name;
        HeadlessGame resumed(awake_, store, {3, true, {}});
        Watch watch(name + ", resumed");
        // Stepped and checked by hand, because Play would wait for the next whole second and miss
        // faults that the first frames mend.
        resumed.Step();
        ASSERT_TRUE(watch.Check(resumed)) << "the first frame";
        // The limit is a reading of the resumed game's clock, not a length of play.
        watch.Play(resumed, 240);
    }
}
