#include <gtest/gtest.h>

#include "entities/HealthBar.h"
#include "entities/LivingCharacter.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "presentation/ObjectPooler.h"
#include "support/IslandScene.h"
#include "world/Island.h"

namespace {

int HealthBars(Scene& scene) {
    int n = 0;
    for (const auto& o : scene.objects())
        if (o->GetComponent<HealthBar>() && !o->destroyRequested()) ++n;
    return n;
}

TEST(LivingCharacterTest, AHandedOutCharacterJoinsItsIslandInItsColours) {
    IslandScene w;
    w.StaffAll();
    struct Case {
        const char* pool;
        int bars;
    };
    for (const Case c : {Case{"Player", 1}, Case{"PlayerFighter", 1}, Case{"Fighter", 0},
                         Case{"Hunter", 0}, Case{"Miner", 0}}) {
        const int before = HealthBars(w.scene);
        LivingCharacter* ch = w.Spawn(c.pool, 1);
        ASSERT_NE(ch, nullptr) << c.pool;
        EXPECT_EQ(ch->currIsland(), w.islands[1].island) << c.pool;
        EXPECT_EQ(ch->team, TeamType::Red) << c.pool;
        EXPECT_EQ(ch->_renderer->material()->name, "PlayerRed") << c.pool;
        EXPECT_EQ(HealthBars(w.scene) - before, c.bars) << c.pool;
    }
    const Island& red = *w.islands[1].island;
    EXPECT_EQ(red.allyCharacters().size(), 2u);
    EXPECT_EQ(red.allyTroops().size(), 1u);
    EXPECT_EQ(red.hunters().size(), 1u);
    EXPECT_EQ(red.miners().size(), 1u);
    EXPECT_TRUE(w.log.entries.empty()) << w.log.entries.front().text;
}

TEST(LivingCharacterTest, OutsideAnyIslandItJoinsNoneAndSaysSo) {
    IslandScene w;
    w.StaffAll();
    auto* c = dynamic_cast<LivingCharacter*>(
        w.pooler->SpawnFromPool("Fighter", {0, 0, 500}, Math::Identity(), nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->currIsland(), nullptr);
    EXPECT_TRUE(w.log.Contains(LogSink::Level::Warning, "is in no island's lists"));
    for (const auto& parts : w.islands) EXPECT_TRUE(parts.island->allyTroops().empty());
}

TEST(LivingCharacterTest, SwitchingHidesAndShowsWithoutLeavingTheIsland) {
    IslandScene w;
    w.StaffAll();
    LivingCharacter* c = w.Spawn("Fighter", 0);
    c->EnableEntity(false);
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_FALSE(c->harvesting());
    c->EnableEntity(true);
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_EQ(w.islands[0].island->allyTroops().size(), 1u);
}

}  // namespace
