/*
 * Runs MiniMap inside a whole game and checks where its icons stand, which way they point and what
 * colour they have. The first step after ActiveMap(true) reads the islands and the world extent,
 * works out the scale as map size over extent and makes the icons. From then on the player icon is
 * placed again on each shown frame, while an island's icon is recoloured through that island's
 * onTeamChange. World x becomes map x and world z becomes map y.
 */
#include <gtest/gtest.h>

#include <vector>

#include "economy/Ship.h"
#include "entities/LivingPlayer.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/math/Color.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"
#include "presentation/MiniMap.h"
#include "presentation/PalletManger.h"
#include "support/GameScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Compares squared lengths, so eps is squared too and no root is needed.
bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return Math::SqrMagnitude(a - b) < eps * eps; }

// A new game whose archipelago covers 480 x 480 units; the map (400 x 400) is still hidden.
class MiniMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.Load();
        g.Step();
        // Must be set before the map is first shown, because the scale is worked out on that
        // frame: 400 / 480 is about 0.833.
        g.archipelago()->fullMap = {480, 480};
        map = g.miniMap;
        player = g.level()->_player;
    }
    const std::vector<Island*>& islands() const { return g.archipelago()->islands(); }
    Color TeamColor(TeamType t) const {
        // The team's enum value is its index in uiColors.
        return g.ui->_pallet->uiColors[static_cast<std::size_t>(t)];
    }

    GameScene g;
    MiniMap* map = nullptr;
    LivingPlayer* player = nullptr;
};

TEST_F(MiniMapTest, ItsFirstShownFrameMakesAnIconPerIslandAndOneForThePlayer) {
    EXPECT_TRUE(map->islandImages.empty()) << "nothing is made while the map is hidden";
    map->ActiveMap(true);
    g.Step();
    EXPECT_EQ(map->fullQuad, (Vector2{480, 480}));
    EXPECT_EQ(map->islands, islands());
    ASSERT_EQ(map->islandImages.size(), 4u);
    ASSERT_EQ(map->playerImages.size(), 1u);
    EXPECT_EQ(map->_players, (std::vector<LivingPlayer*>{player}));
    EXPECT_NEAR(map->multiplier.x, 400.0f / 480, 1e-6f);
    EXPECT_NEAR(map->multiplier.y, 400.0f / 480, 1e-6f);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Image* icon = map->islandImages[i];
        EXPECT_EQ(icon->transform().parent(), map->_mapParent);
        EXPECT_EQ(icon->color, TeamColor(islands()[i]->team));
        const Vector3 at = islands()[i]->transform().position();
        // With this scale 12 world units make 10 map units; the island's height is left out.
        EXPECT_TRUE(Near(icon->transform().localPosition, {at.x * 400 / 480, at.z * 400 / 480, 0}));
    }
    EXPECT_EQ(g.log.Count(LogSink::Level::Error), 0);
    EXPECT_FALSE(g.log.Contains(LogSink::Level::Warning, "No Islands Exist!!!"));
}

TEST_F(MiniMapTest, ThePlayerIconFollowsAndTurnsClockwiseWithTheCharacterWhileShown) {
    map->ActiveMap(true);
    g.Step();
    Image* icon = map->playerImages.at(0);
    struct Case {
        Vector3 world;
        float yaw;
        Vector3 local, up;
    };
    // (240, -120) scales to (200, -100) and (-48, 96) to (-40, 80), with the height of 3 ignored.
    // Yaw 90 turns the icon's up to the right, so the icon's angle runs opposite to the yaw.
    const Case cases[] = {
        {{240, 0, -120}, 90, {200, -100, 0}, Math::right},  // facing +x: pointing right
        {{-48, 3, 96}, 0, {-40, 80, 0}, Math::up},          // facing +z: map up
        {{0, 0, 0}, 180, {0, 0, 0}, -Math::up},
        {{12, 0, 0}, 270, {10, 0, 0}, -Math::right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        player->transform().SetPosition(c.world);
        player->transform().SetEulerAngles({0, c.yaw, 0});
        // Called directly rather than by a step, so that nothing else in the game can move or turn
        // the player before the check.
        map->RepositionPlayers();
        EXPECT_TRUE(Near(icon->transform().localPosition, c.local));
        EXPECT_TRUE(Near(icon->transform().localRotation * Math::up, c.up));
    }

    map->ActiveMap(false);
    player->transform().SetPosition({120, 0, 0});
    // The icon keeps (10, 0, 0) from the last case, 12 * 400 / 480, although the player now stands
    // at 120, which would be 100 on the map.
    g.Step();
    EXPECT_TRUE(Near(icon->transform().localPosition, {10, 0, 0})) << "hidden: not moved";
    map->ActiveMap(true);
    g.Step();
    EXPECT_TRUE(Near(icon->transform().localPosition, {100, 0, 0})) << "shown: every frame";
    EXPECT_EQ(map->playerImages.size(), 1u) << "built once";
}

TEST_F(MiniMapTest, AnIslandChangingHandsTurnsItsIconToTheNewTeamsColourAtOnce) {
    map->ActiveMap(true);
    g.Step();
    Island& yellow = *islands()[2];
    yellow.team = TeamType::Red;
    // The field alone tells nobody; the icon changes when the island's callback runs, with no step
    // in between.
    yellow.onTeamChange();
    EXPECT_EQ(map->islandImages[2]->color, TeamColor(TeamType::Red));
    EXPECT_EQ(map->islandImages[3]->color, TeamColor(TeamType::Pink));
}

TEST(MiniMapEmptyTest, ALevelWithoutIslandsIsWarnedAboutAndTheMapStaysEmpty) {
    // One level with an empty island list. The player gets no icon either, although the level
    // still has to load.
    GameScene g({.levels = {{.islands = {}}}});
    g.Load();
    g.miniMap->ActiveMap(true);
    g.Step(2);
    EXPECT_TRUE(g.log.Contains(LogSink::Level::Warning, "No Islands Exist!!!"));
    EXPECT_TRUE(g.miniMap->islandImages.empty());
    EXPECT_TRUE(g.miniMap->playerImages.empty());
    EXPECT_TRUE(g.miniMap->_players.empty());
}

TEST(MiniMapScaleTest, AnEmptyWorldExtentIsReported) {
    GameScene g;
    g.Load();
    // One zero axis is enough: 400 / 0 has no usable scale, so both parts of the multiplier stay
    // 0, even though y alone would be fine.
    g.archipelago()->fullMap = {0, 480};
    g.miniMap->ActiveMap(true);
    g.Step();
    EXPECT_TRUE(g.log.Contains(LogSink::Level::Error, "must be positive on both axes"));
    EXPECT_EQ(g.miniMap->multiplier, (Vector2{0, 0}));
}

TEST(MiniMapAtSeaTest, SettingSailShowsTheMapWithThePlayerIconAboard) {
    GameScene g(GameScene::AtSea());
    g.Load();
    g.Step();
    EXPECT_FALSE(g.miniMap->gameObject().activeSelf());
    Ship& ship = *g.archipelago()->islands()[0]->_ship();
    // Sailing must show the map by itself, so the test never calls ActiveMap and looks before the
    // next step.
    ship.Sail();
    EXPECT_TRUE(g.miniMap->gameObject().activeSelf());
    LivingPlayer& player = *g.level()->_player;
    // The boarding walk takes an unknown number of frames; 900 bounds the wait and the ASSERT
    // after it catches a player who never arrives.
    for (int f = 0; f < 900 && player._jumpState != JumpingState::OnShip; ++f) g.Step();
    ASSERT_EQ(player._jumpState, JumpingState::OnShip);
    g.Step(2);  // still on deck: the icon has caught up
    ASSERT_EQ(g.miniMap->playerImages.size(), 1u);
    const Vector3 at = player.transform().position();
    EXPECT_GT(at.z, 15) << "aboard, at the ship";
    // This level keeps its own extent, so the expected scale is taken from fullMap and not from
    // the 480 used by the fixture.
    const Vector2 m = g.miniMap->multiplier;
    EXPECT_NEAR(m.x, 400.0f / g.archipelago()->fullMap.x, 1e-6f);
    EXPECT_TRUE(
        Near(g.miniMap->playerImages[0]->transform().localPosition, {at.x * m.x, at.z * m.y, 0}));
    EXPECT_EQ(g.miniMap->islandImages.size(), 2u);
}

}  // namespace
