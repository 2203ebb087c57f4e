/*
 * Makes an island world's characters ready for AI while they still wait in their pools. The
 * constructor staffs the islands, gives depots and mines a spot to be approached at, then dresses
 * the idle characters; SpawnAI takes one out, dresses it again and sets its first state. The
 * controllers added here point to the scene's one stats object, so changing it in a test affects
 * them all.
 */
#include "support/AiScene.h"

#include "ai/StateController.h"
#include "entities/Harvestable.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/Storage.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/LayerMask.h"
#include "presentation/ObjectPooler.h"
#include "world/Island.h"

namespace {
void GiveSpot(Scene& s, Harvestable& h, Vector3 local) {
    // A spot already there is kept, so dressing a character twice adds no second child.
    if (h.intersectionPoint) return;
    GameObject& spot = s.CreateObject("Spot", &h.transform());
    spot.transform().localPosition = local;
    h.intersectionPoint = &spot.transform();
}
}  // namespace

IslandSceneOptions AiScene::Defaults() {
    IslandSceneOptions o;
    o.navMesh = true;
    o.walkingDeer = true;
    o.walkingCharacters = true;
    o.bodies = true;
    return o;
}

AiScene::AiScene(IslandSceneOptions options) : world(options) {
    stats.playerMask = LayerMask::Bit(kCharacterLayer);
    world.deerStats._respawnTime = kDeerRespawn;
    world.StaffAll();
    for (IslandParts& parts : world.islands) {
        for (Storage* depot : {parts.meatDepot, parts.goldDepot})
            GiveSpot(world.scene, *depot, {0, 0, 1.5f});
        for (LimitlessHarvester* mine : parts.mines) GiveSpot(world.scene, *mine, {0, 0, -1});
    }
    for (const auto& [name, queue] : world.pooler->poolDictionary())
        for (PoolObject* idle : queue)
            if (auto* c = dynamic_cast<LivingCharacter*>(idle)) Dress(*c);
}

void AiScene::RunSeconds(float seconds) {
    // Scene time is a sum of rounded steps; without the small allowance a sum just short of the
    // end would cost one frame more.
    const double end = world.scene.time() + seconds - 1e-6;
    while (world.scene.time() < end) Step();
}

StateController& AiScene::Dress(LivingCharacter& c) {
    GiveSpot(world.scene, c, {0, 1, 0});
    if (auto* agent = c.GetComponent<NavMeshAgent>()) agent->stoppingDistance = kStoppingDistance;
    StateController* ai = c.GetComponent<StateController>();
    // Only a new controller is wired, so the resets are not hooked up again at each dressing.
    if (!ai) {
        ai = &c.gameObject().AddComponent<StateController>();
        ai->stats = &stats;
        ai->WireResets(c);
    }
    return *ai;
}

StateController& AiScene::SpawnAI(const std::string& pool, int on, Vector3 localPosition,
                                  StateGraph* graph) {
    LivingCharacter* c = world.Spawn(pool, on, localPosition);
    StateController& ai = Dress(*c);
    if (!ai._startState()) ai.state = graph ? graph->start : nullptr;
    return ai;
}

LivingDeer* AiScene::PlaceDeer(int on, int value) {
    Island& island = *world.islands.at(static_cast<std::size_t>(on)).island;
    // The hand-out gives a deer its full value, so it is set on every deer waiting.
    for (PoolObject* idle : world.pooler->poolDictionary().at("Deer"))
        if (auto* deer = dynamic_cast<LivingDeer*>(idle)) deer->fullValue = value;
    // The placement may add nothing; without this count an older deer would be returned, or back()
    // called on an empty list.
    const std::size_t before = island.deers().size();
    island.SingleDeer();
    return island.deers().size() > before ? island.deers().back() : nullptr;
}
