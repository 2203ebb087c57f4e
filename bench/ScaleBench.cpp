#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/bot/HeadlessGame.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "engine/nav/AgentCrowd.h"
#include "engine/nav/DetourNavigationWorld.h"
#include "engine/runtime/EngineSystems.h"
#include "entities/LivingCharacter.h"
#include "flow/GameManager.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

// How the game's cost grows with the number of characters, beside what DetourCrowd alone
// needs for as many agents on the same mesh: the first level with its islands grown to a
// radius of 40 (and set apart to match), every island awake, nobody steering Blue, and the
// computer island holding N fighters. Peace: they stand guard. Skirmish: half of them turn
// Blue, as if landed, and the two halves fight. The camera stays on Blue's island, 200 units
// off: the battle is steered at the far level of detail (coarse, a quarter of the walkers each
// step, the idle ones left still), as every battle of an all-awake game away from the camera.
namespace {

constexpr int kLevel = 1;
constexpr float kIslandRadius = 40;
constexpr float kIslandSpacing = 100;  // from the map's centre
constexpr float kAwakeDistance = 1e5f;
constexpr int kWarmUpFrames = 120;    // off the clock: the fighters spread and meet
constexpr int kMeasuredFrames = 120;  // two seconds of game time
constexpr float kDt = HeadlessGame::kDt;

class CountingLogSink : public LogSink {
public:
    void Write(Level level, const std::string& text) override {
        if (level == Level::Message) return;
        ++count;
        if (first.empty()) first = text;
    }
    int count = 0;
    std::string first;
};

// One game of the grown level with `characters` fighters on the computer island, warmed up.
class Battle {
public:
    Battle(int characters, bool skirmish) : previousSink_(Log::SetSink(&log_)) {
        content_.LoadLevels(LevelFolder());
        if (content_.levels.size() < static_cast<std::size_t>(kLevel)) {
            problem_ = "no level " + std::to_string(kLevel) + " in " + LevelFolder().string();
            return;
        }
        LevelData& level = content_.levels[kLevel - 1];
        level.enableDistance = kAwakeDistance;
        level.disableDistance = 2 * kAwakeDistance;
        level.fullMap = {4 * kIslandSpacing, 2 * kIslandRadius + 40};
        for (std::size_t i = 0; i < level.islands.size(); ++i) {
            LevelData::Island& island = level.islands[i];
            const float side = i == 0 ? -1.0f : 1.0f;
            island.position = {side * kIslandSpacing, 0, 0};
            island.ground.shape = LevelData::Ground::Shape::Circle;
            island.ground.radius = kIslandRadius;
            if (island.ship) island.ship->position = {-side * (kIslandRadius + 6), 0, 0};
            island.landingZone.center = island.position;
            island.landingZone.radius = kIslandRadius + 10;
            island.hunterPercent = 0;
            island.minerPercent = 0;
            island.deerPercent = 0;
            island.minMaxFighterCount = {1, 2};
        }
        for (auto& island : level.islands) island.minMaxFighterCount = {characters, characters + 1};
        level.islands[0].minMaxFighterCount = {1, 2};  // the player's own island, by file order

        store_.SetInt("load", 0);
        store_.SetInt("_level", kLevel);
        game_ =
            std::make_unique<HeadlessGame>(content_, store_, HeadlessGame::Options{1, false, {}});
        game_->Step();
        if (skirmish) TurnHalfBlue();
        game_->Step(kWarmUpFrames);
    }
    ~Battle() {
        game_.reset();
        Log::SetSink(previousSink_);
    }

    const std::string& problem() const { return problem_; }
    HeadlessGame& game() { return *game_; }
    const AgentCrowd& walkers() {
        return *game_->systems().navigation().crowdOf(NavAgentKind::Walker);
    }
    int said() const { return log_.count; }
    const std::string& firstSaid() const { return log_.first; }

private:
    // Every other fighter of the computer island changes side: an army landed among them.
    void TurnHalfBlue() {
        auto* islands = game_->scene().FindObjectOfType<IslandGenerator>();
        if (!islands || islands->islands().size() < 2) {
            problem_ = "the level has no computer island";
            return;
        }
        for (Island* island : islands->islands()) {
            if (island->team == TeamType::Blue) continue;
            const std::vector<LivingCharacter*> guards = island->allyTroops();
            for (std::size_t i = 0; i < guards.size(); i += 2) {
                LivingCharacter& c = *guards[i];
                island->RemoveTroop(c);
                c.ChangeTeam(TeamType::Blue);
                island->AddTroop(c);
            }
            return;
        }
    }

    CountingLogSink log_;
    LogSink* previousSink_;
    GameContent content_;
    MemoryStore store_;
    std::unique_ptr<HeadlessGame> game_;
    std::string problem_;
};

void Report(benchmark::State& state, Battle& battle) {
    state.counters["walkers"] = static_cast<double>(battle.walkers().crowd().getAgentCount());
    int active = 0;
    for (int i = 0; i < battle.walkers().crowd().getAgentCount(); ++i)
        active += battle.walkers().crowd().getAgent(i)->active ? 1 : 0;
    state.counters["agents"] = active;
    const DetourNavigationWorld& nav = battle.game().systems().navigation();
    state.counters["coarse"] = static_cast<double>(nav.coarseAgentCount());
    state.counters["still"] = static_cast<double>(nav.stillAgentCount());
    state.counters["log_lines"] = battle.said();
    if (battle.said() > 0) state.SetLabel("first: " + battle.firstSaid());
}

// One frame of the whole game. Args: characters, skirmish (0 peace, 1 skirmish).
void BM_ScaleGameFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (!battle.problem().empty()) {
        state.SkipWithError(battle.problem().c_str());
        return;
    }
    for (auto _ : state) battle.game().Step();
    Report(state, battle);
}

// DetourCrowd's own update for the same agents on the same mesh: every walker of the warmed-up
// game copied, where it stands, with its parameters (in full steering) and the target it
// walks to.
void BM_ScaleBareCrowd(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (!battle.problem().empty()) {
        state.SkipWithError(battle.problem().c_str());
        return;
    }
    const AgentCrowd& game = battle.walkers();
    dtCrowd& from = game.crowd();
    CrowdPtr bare(dtAllocCrowd());
    if (!bare->init(from.getAgentCount(), std::max(game.settings().radius, 0.5f) * 2.0f,
                    &game.mesh())) {
        state.SkipWithError("Detour could not set up the bare crowd");
        return;
    }
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
        bare->setObstacleAvoidanceParams(i, from.getObstacleAvoidanceParams(i));
    for (int i = 0; i < from.getAgentCount(); ++i) {
        const dtCrowdAgent& a = *from.getAgent(i);
        if (!a.active) continue;
        // Full steering for every agent, as the game gives a crowd of its own size: the
        // game's far and idle agents of a grown crowd are steered more cheaply.
        dtCrowdAgentParams p = a.params;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION;
        if (p.maxSpeed > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        const int index = bare->addAgent(a.npos, &p);
        if (index >= 0 && a.targetState == DT_CROWDAGENT_TARGET_VALID)
            bare->requestMoveTarget(index, a.targetRef, a.targetPos);
    }
    bare->update(kDt, nullptr);  // the paths planned off the clock
    for (auto _ : state) bare->update(kDt, nullptr);
    Report(state, battle);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int skirmish : {0, 1})
        for (int n : {100, 250, 500, 1000, 2000}) b->Args({n, skirmish});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kMeasuredFrames);
}
BENCHMARK(BM_ScaleGameFrame)->Apply(Sizes);
BENCHMARK(BM_ScaleBareCrowd)->Apply(Sizes);

}  // namespace
