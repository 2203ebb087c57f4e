#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "content/scene/GameLayers.h"
#include "content/templates/CharacterTemplates.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "host/scene/LayerMask.h"
#include "host/ui/Text.h"
#include "presentation/ObjectPooler.h"
#include "presentation/ParticlePooler.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

int Count(const std::vector<LivingCharacter*>& list, LivingType type) {
    int n = 0;
    for (const LivingCharacter* c : list)
        if (c->_type == type && !c->destroyed()) ++n;
    return n;
}

// What a new game gives island i of n: a leader and fighters within its range, hunters and
// miners by its percentages, its deer.
void ExpectStaffed(const Island& island, const std::string& where) {
    const int leaders = Count(island.allyCharacters(), LivingType::PlayerFighter);
    const int fighters = Count(island.allyTroops(), LivingType::Fighter);
    EXPECT_EQ(leaders, 1) << where;
    const int total = leaders + fighters;
    EXPECT_GE(total, island.minMaxFighterCount.x) << where;
    EXPECT_LT(total, island.minMaxFighterCount.y) << where;
    EXPECT_EQ(static_cast<int>(island.hunters().size()),
              static_cast<int>(std::nearbyint(island.hunterPercent * static_cast<float>(total))))
        << where;
    EXPECT_EQ(static_cast<int>(island.miners().size()),
              static_cast<int>(std::nearbyint(island.minerPercent * static_cast<float>(total))))
        << where;
    EXPECT_GT(island.deerCount(), 0) << where;
    EXPECT_EQ(static_cast<int>(island.deers().size()), island.deerCount()) << where;
    for (const LivingCharacter* c : island.allyTroops())
        EXPECT_EQ(c->team, island.team) << where << ": " << c->name();
}

TEST(GameSceneTest, FullStartUpFromAnEmptyStore) {
    GameWorld w;
    ASSERT_FALSE(w.content.levels.empty()) << "no level files were read";
    w.Load();
    w.Step();

    ASSERT_NE(w.parts.game, nullptr);
    EXPECT_TRUE(w.parts.game->gameOn());
    EXPECT_EQ(w.parts.levelText->text, "Level 1");
    EXPECT_TRUE(w.parts.screens[1]->activeInHierarchy()) << "the in-game display is shown";
    for (int g : {0, 2, 3}) EXPECT_FALSE(w.parts.screens[static_cast<std::size_t>(g)]->activeSelf()) << g;
    EXPECT_EQ(w.analytics.reports, (std::vector<double>{-1.0})) << "one game-start report";

    // Every pool the logic asks for.
    std::set<std::string> pools;
    for (const auto& [name, queue] : w.parts.pooler->poolDictionary()) pools.insert(name);
    for (const char* name : {"Player", "PlayerFighter", "Fighter", "Hunter", "Miner", "Deer",
                             "Arrow", "BloodBlue", "BloodRed", "BloodYellow", "BloodPink"})
        EXPECT_TRUE(pools.count(name)) << name;
    std::set<std::string> feedbacks;
    for (const auto& [name, queue] : w.parts.particlePooler->poolDictionary()) feedbacks.insert(name);
    EXPECT_EQ(feedbacks, (std::set<std::string>{"AnimatedGold", "AnimatedMeat", "AnimatedText"}));
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);

    // The level: the first file's islands, the player alone on island 0.
    ASSERT_NE(w.level(), nullptr);
    const std::vector<Island*>& islands = w.islands();
    ASSERT_EQ(islands.size(), w.content.levels.front().islands.size());
    LivingPlayer* player = w.player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->currIsland(), islands[0]);
    EXPECT_EQ(player->team, TeamType::Blue);
    EXPECT_EQ(player->gameObject().layer, GameLayers::kLeaders);
    ASSERT_NE(player->agent(), nullptr);
    EXPECT_TRUE(player->agent()->isOnNavMesh()) << "the player stands on the walkers' mesh";
    EXPECT_EQ(Count(islands[0]->allyCharacters(), LivingType::Player), 1);
    EXPECT_TRUE(islands[0]->allyTroops().empty()) << "a new game starts the player alone";
    EXPECT_TRUE(islands[0]->hunters().empty());
    EXPECT_EQ(static_cast<int>(islands[0]->deers().size()), islands[0]->deerCount());

    for (std::size_t i = 1; i < islands.size(); ++i) {
        EXPECT_EQ(islands[i]->team, static_cast<TeamType>(i));
        ExpectStaffed(*islands[i], islands[i]->name());
    }
    // Everyone shown stands on a mesh (islands far from the camera are switched off on the
    // first frame, their people hidden).
    for (LivingCharacter* c : w.scene.FindObjectsOfType<LivingCharacter>())
        EXPECT_TRUE(c->agent() && c->agent()->isOnNavMesh()) << c->name() << " of " << c->currIsland()->name();
    for (Island* island : islands)
        for (LivingDeer* d : island->deers())
            if (d->gameObject().activeInHierarchy()) {
                EXPECT_TRUE(d->agent()->isOnNavMesh()) << island->name();
            }
    EXPECT_EQ(w.log.Count(LogSink::Level::Error), 0) << w.Errors();
}

}  // namespace
