// The first screen of the first level as a new player sees it: the hero clear of the
// island's furniture, the herd spread over the grass rather than piled up, and the column
// (seen only from afar) not standing over the hero's head.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/GameWorld.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/services/Random.h"
#include "world/Island.h"

namespace {

// Two deer whose centres are nearer than this stand in one another (a deer is some 1.4
// long and 0.5 wide at its usual size).
constexpr float kOnOneAnother = 0.8f;

int PilePairs(const Island& island) {
    const auto& deer = island.deers();
    int pairs = 0;
    for (std::size_t i = 0; i < deer.size(); ++i)
        for (std::size_t j = i + 1; j < deer.size(); ++j)
            if (Math::SqrMagnitude(deer[i]->transform().position() -
                                   deer[j]->transform().position()) < kOnOneAnother * kOnOneAnother)
                ++pairs;
    return pairs;
}

TEST(FirstScreenTest, OnLevelOneTheDeerStartSpreadOutOnEveryIslandWhateverTheSeed) {
    // The drops are random: a pair may still fall together now and then, never a heap.
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameWorld w;
        Random::InitState(static_cast<std::uint64_t>(seed));
        w.Load();
        w.Step();
        for (const Island* island : w.islands()) {
            ASSERT_GE(island->deers().size(), 10u) << island->name();
            EXPECT_LE(PilePairs(*island), 2) << island->name() << ": deer piled up";
        }
    }
}

TEST(FirstScreenTest, TheHeroStartsClearOfFurnitureWithNoColumnOverHisHead) {
    GameWorld w;
    w.Load();
    w.Step(3);
    const Vector3 hero = w.player()->transform().position();
    Island& home = *w.islands()[0];
    int furniture = 0;
    for (Renderer* r : home.GetComponentsInChildren<Renderer>()) {
        const std::string& mesh = r->mesh;
        if (mesh == "Ground" || !r->enabled() || !r->gameObject().activeInHierarchy()) continue;
        if (mesh != "Market" && mesh != "Building" && mesh != "Column" && mesh != "Mine" &&
            mesh != "MeatDepot" && mesh != "GoldDepot" && mesh != "Flag")
            continue;
        ++furniture;
        const Vector3 at = r->transform().position();
        const float apart = std::hypot(at.x - hero.x, at.z - hero.z);
        EXPECT_GT(apart, 3.0f) << r->gameObject().name << " (" << mesh << ") stands " << apart
                               << " from where the hero appears";
    }
    EXPECT_GT(furniture, 5) << "the island's furniture was not found";
}

}  // namespace
