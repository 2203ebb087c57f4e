#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "app/bot/Bot.h"
#include "app/bot/BotHand.h"
#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "economy/GlobalStorage.h"
#include "engine/runtime/EngineSystems.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/ui/Button.h"
#include "presentation/Inputer.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// The game's own levels, a new game of `level` in a fresh in-memory store.
class BotGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Log::SetSink(&log_);
        content_.LoadLevels(LevelFolder());
        ASSERT_GE(content_.levels.size(), 3u);
    }
    void TearDown() override { Log::SetSink(previous_); }

    HeadlessGame& Start(int level, std::uint64_t seed, bool bot,
                        BotSkill skill = BotSkill::Expert()) {
        store_.SetInt("load", 0);
        store_.SetInt("_level", level);
        game_.emplace(content_, store_, HeadlessGame::Options{seed, bot, {}, std::move(skill)});
        return *game_;
    }

    LivingPlayer& Player() { return *game_->parts().joystick->_player; }

    CapturingLogSink log_;
    LogSink* previous_ = nullptr;
    GameContent content_;
    MemoryStore store_;
    std::optional<HeadlessGame> game_;
};

// Blue's gold depot holding the most on the island the hero stands on; none off a Blue island.
Storage* FullestGoldDepot(HeadlessGame& game) {
    LivingPlayer* player = game.parts().joystick->_player;
    Island* island = player ? player->currIsland() : nullptr;
    if (!island || island->team != TeamType::Blue) return nullptr;
    Storage* fullest = nullptr;
    for (Storage* s : island->storages())
        if (s && s->team == TeamType::Blue && s->_type == ResourceType::Gold &&
            (!fullest || s->GetValue() > fullest->GetValue()))
            fullest = s;
    return fullest;
}

int BlueFighters(const Island& island) {
    int n = 0;
    for (const LivingCharacter* c : island.allyTroops())
        if (c && !c->destroyed() && c->team == TeamType::Blue) ++n;
    return n;
}

constexpr double kMinGame = 5 * 60;
constexpr double kMaxGame = 25 * 60;

}  // namespace

// The whole plan, through the pointer only: grow, board, sail, land, fight, on a two-island
// level and on a four-island one (three conquests, sailing round other islands).
TEST_F(BotGameTest, WinsTheLevelInFiveToTwentyFiveMinutes) {
    const struct {
        int level;
        std::uint64_t seed;
    } cases[] = {{1, 1}, {3, 3}};
    for (const auto& c : cases) {
        const std::string where =
            "level " + std::to_string(c.level) + ", seed " + std::to_string(c.seed);
        HeadlessGame& game = Start(c.level, c.seed, true);
        while (!game.ended() && game.time() < kMaxGame) game.Step();
        EXPECT_TRUE(game.won()) << where << ": after " << game.time() << " s the bot was "
                                << game.bot()->doing();
        EXPECT_GE(game.time(), kMinGame) << where;
        game_.reset();
    }
}

// A normal game says nothing to worry about: no warning and no error, on every level, from
// the start to the win (chasers whose quarry jumps over the sea included).
TEST_F(BotGameTest, AGameOnEveryLevelLogsNoWarning) {
    const std::uint64_t seed = 5;
    for (std::size_t level = 1; level <= content_.levels.size(); ++level) {
        log_.entries.clear();
        HeadlessGame& game = Start(static_cast<int>(level), seed, true);
        while (!game.ended() && game.time() < kMaxGame) game.Step();
        EXPECT_TRUE(game.ended()) << "level " << level;
        int said = 0;
        std::string first;
        for (const auto& e : log_.entries)
            if (e.level != LogSink::Level::Message && said++ == 0) first = e.text;
        EXPECT_EQ(said, 0) << "level " << level << ", seed " << seed << "; the first: " << first;
        game_.reset();
    }
}

// A drag on the touch area walks the hero the way it points: right is +x, up the screen +z.
TEST_F(BotGameTest, SteeringWalksTheHeroTheWayTheDragPoints) {
    const struct {
        Vector2 drag;
        Vector3 expected;
    } cases[] = {
        {{1, 0}, {1, 0, 0}}, {{-1, 0}, {-1, 0, 0}}, {{0, 1}, {0, 0, 1}}, {{0, -1}, {0, 0, -1}}};
    for (const auto& c : cases) {
        HeadlessGame& game = Start(1, 7, false);
        BotHand hand(game.systems().events());
        game.Step();
        const Vector3 from = Player().transform().position();
        for (int f = 0; f < 30; ++f) {
            hand.Steer(*game.parts().joystick, c.drag);
            game.Step();
        }
        Vector3 moved = Player().transform().position() - from;
        moved.y = 0;
        ASSERT_GT(glm::length(moved), 1.0f) << "drag (" << c.drag.x << ", " << c.drag.y << ")";
        // Within 30 degrees: walking north the hero slides round the column in its way.
        EXPECT_GT(glm::dot(glm::normalize(moved), c.expected), 0.85f)
            << "drag (" << c.drag.x << ", " << c.drag.y << ")";
        // Lifting the finger stops the hero.
        hand.Rest();
        game.Step(2);
        const Vector3 stopped = Player().transform().position();
        game.Step(10);
        EXPECT_LT(glm::length(Player().transform().position() - stopped), 0.05f);
        game_.reset();
    }
}

// One finger: a button press while the joystick is held lifts the finger first and presses on
// the next call, so the hero stops and the press lands.
TEST_F(BotGameTest, APressLiftsAHeldJoystickFirst) {
    HeadlessGame& game = Start(1, 7, false);
    BotHand hand(game.systems().events());
    game.Step();
    for (int f = 0; f < 5; ++f) {
        hand.Steer(*game.parts().joystick, {1, 0});
        game.Step();
    }
    ASSERT_TRUE(game.parts().joystick->active());
    Button& restart = *game.parts().restartButton;
    EXPECT_FALSE(hand.Click(restart));
    game.Step();
    EXPECT_FALSE(game.parts().joystick->active());
    EXPECT_TRUE(hand.Click(restart));
    EXPECT_FALSE(hand.holding());
}

// An attack that fails (level 9, seed 61: the army falls on Red's island at 16 minutes) sends
// the hero home to grow again, not back to the coast it just left, where its ship could never
// land and the game stood still till the end.
TEST_F(BotGameTest, AfterALostFightTheHeroSailsHomeAndBuysAgain) {
    HeadlessGame& game = Start(9, 61, true);
    double fellBack = -1;
    while (!game.ended() && game.time() < 20 * 60 && fellBack < 0) {
        game.Step();
        if (std::string(game.bot()->doing()) == "falling back to the ship") fellBack = game.time();
    }
    ASSERT_GE(fellBack, 0) << "no lost fight to fall back from; the bot was "
                           << game.bot()->doing();
    bool home = false;
    while (!game.ended() && game.time() < fellBack + 4 * 60 && !home) {
        game.Step();
        const std::string doing = game.bot()->doing();
        home = doing == "buying" || doing == "emptying a depot";
    }
    EXPECT_TRUE(home) << "four minutes after falling back at " << fellBack
                      << " s the bot was still " << game.bot()->doing();
}

// The ship's joystick steers relative to the bow, so a finger held still between a slower
// player's looks turned the ship round and round: on level 3, seed 1, the novice set sail at
// four minutes and came ashore five and a half minutes later, 150 units away; on level 9,
// seed 1, the casual player's crossings dragged the game past the 30-minute limit (seed 5
// sails there within the 15 minutes now). Between looks the hand keeps the ship on its course,
// and a crossing takes seconds.
TEST_F(BotGameTest, ASlowerPlayersShipCrossesInSeconds) {
    const struct {
        int level;
        std::uint64_t seed;
        BotSkill skill;
    } cases[] = {{3, 1, BotSkill::Novice()}, {9, 5, BotSkill::Casual()}};
    for (const auto& c : cases) {
        const std::string where = "level " + std::to_string(c.level) + ", seed " +
                                  std::to_string(c.seed) + ", " + c.skill.name;
        HeadlessGame& game = Start(c.level, c.seed, true, c.skill);
        double sailed = -1;
        while (!game.ended() && game.time() < 15 * 60 && sailed < 0) {
            game.Step();
            if (std::string(game.bot()->doing()) == "sailing") sailed = game.time();
        }
        ASSERT_GE(sailed, 0) << where << ": it never set sail; the bot was " << game.bot()->doing();
        while (!game.ended() && game.time() < sailed + 60 && Player().ship()) game.Step();
        EXPECT_FALSE(Player().ship())
            << where << ": set sail at " << sailed << " s and still at sea a minute later";
        game_.reset();
    }
}

// An island whose guards are all gone but that nobody has landed on yet is still to take.
// On level 5, seed 48, the novice's attack on Pink left it with workers only, and the ship
// sailing for it turned for the coast it had just left (nothing to take, it reckoned), lay in
// its landing zone, and boarded and turned back again to the end. On level 10, seed 11, the
// expert's landing took the island at once and left the hero standing in its ship's boarding
// zone, which opens its menu only on the way in, and the beach kept the hero from the ground
// nearest the zone's centre, so it never counted itself there at all; it waited there to the
// end. Now it lands, and steps out of the zone and back in. Level 8, seed 39 (casual) showed
// the boarding zone's stall before that level's rivals were made stronger; it is kept as a
// whole game the mends must still win, no longer as the stall's own case.
TEST_F(BotGameTest, AnIslandLeftWithoutGuardsIsLandedOnAndTaken) {
    const struct {
        int level;
        std::uint64_t seed;
        BotSkill skill;
    } cases[] = {
        {5, 48, BotSkill::Novice()}, {8, 39, BotSkill::Casual()}, {10, 11, BotSkill::Expert()}};
    for (const auto& c : cases) {
        HeadlessGame& game = Start(c.level, c.seed, true, c.skill);
        while (!game.ended() && game.time() < kMaxGame) game.Step();
        EXPECT_TRUE(game.won()) << "level " << c.level << ", seed " << c.seed << ", "
                                << c.skill.name << ": after " << game.time() << " s the bot was "
                                << game.bot()->doing();
        game_.reset();
    }
}

// A bot whose army fell stood on its island with no fighters while the gold piled up in a depot
// there: its walks to the depot stopped within reach of the walkers' mesh's edge, which is cut
// back round the depot, and so just outside the depot's zone. On level 9, seed 38, the expert's
// attack fails at 21 minutes and Anvil's gold depot holds 1,070 gold it never collected; on
// level 8, seed 38, the casual player's army falls at 13 minutes. Once its army is gone it walks
// right into the depots, rebuys its army and wins.
TEST_F(BotGameTest, ABotWhoseArmyFellCollectsTheDepotsGoldAndWins) {
    const struct {
        int level;
        std::uint64_t seed;
        BotSkill skill;
    } cases[] = {{9, 38, BotSkill::Expert()}, {8, 38, BotSkill::Casual()}};
    for (const auto& c : cases) {
        const std::string where = "level " + std::to_string(c.level) + ", seed " +
                                  std::to_string(c.seed) + ", " + c.skill.name;
        HeadlessGame& game = Start(c.level, c.seed, true, c.skill);
        bool sailed = false;
        Storage* depot = nullptr;
        int waiting = 0;
        while (!game.ended() && game.time() < 30 * 60 && !depot) {
            game.Step();
            sailed = sailed || Player().ship();
            Storage* fullest = sailed ? FullestGoldDepot(game) : nullptr;
            if (fullest && fullest->GetValue() >= 40 && BlueFighters(*Player().currIsland()) == 0)
                depot = fullest, waiting = fullest->GetValue();
        }
        ASSERT_TRUE(depot) << where << ": its army never fell with gold in a depot; the bot was "
                           << game.bot()->doing();
        const double fell = game.time();
        while (!game.ended() && game.time() < fell + 60 && depot->GetValue() >= waiting)
            game.Step();
        EXPECT_LT(depot->GetValue(), waiting)
            << where << ": " << waiting << " gold waited at " << fell << " s in " << depot->name()
            << " and a minute later it held " << depot->GetValue() << "; the bot was "
            << game.bot()->doing();
        while (!game.ended() && game.time() < 30 * 60) game.Step();
        EXPECT_TRUE(game.won()) << where << ": after " << game.time() << " s the bot was "
                                << game.bot()->doing();
        game_.reset();
    }
}

// A novice buys no miners, so its gold is what the hero mines; on level 4 it walked to the meat
// depot at every hunter's delivery, however much meat it had, hardly mined, and stood at the
// 30-minute limit with 8 or 9 fighters against Red's 9. With meat enough the meat waits.
TEST_F(BotGameTest, ANoviceWithMeatEnoughMinesAndWinsLevelFour) {
    for (const std::uint64_t seed : {2, 3}) {
        HeadlessGame& game = Start(4, seed, true, BotSkill::Novice());
        while (!game.ended() && game.time() < 15 * 60) game.Step();
        EXPECT_TRUE(game.won()) << "seed " << seed << ": after " << game.time() << " s the bot was "
                                << game.bot()->doing();
        game_.reset();
    }
}
