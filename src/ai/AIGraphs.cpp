/*
 * Builds the hunter, miner and fighter graphs by adding states and linking them through
 * transitions. Hunter and Miner form a work cycle that passes through EatingDetour after each
 * delivery, while Fighter wires eating directly into its idle state. Links are plain pointers to
 * objects the graph owns, so a state must be added before another can lead to it.
 */
#include "ai/AIGraphs.h"

#include "ai/behaviours/ConstantHungerDecision.h"
#include "ai/behaviours/ConstantRotationAction.h"
#include "ai/behaviours/EatingAction.h"
#include "ai/behaviours/FighterFighting.h"
#include "ai/behaviours/FighterIdle.h"
#include "ai/behaviours/HunterCollectTarget.h"
#include "ai/behaviours/HunterFromTarget.h"
#include "ai/behaviours/HunterToTarget.h"
#include "ai/behaviours/MinerToTarget.h"
#include "ai/behaviours/OnEnemyAppearance.h"
#include "ai/behaviours/OnEnemyDisAppearance.h"
#include "ai/behaviours/OnFullHungerDecision.h"
#include "ai/behaviours/OnMinerFilledDecision.h"
#include "ai/behaviours/OnStorageEmptyDecision.h"
#include "ai/behaviours/OnStorageFilledDecision.h"
#include "ai/behaviours/OnTargetDeadDecision.h"

namespace AIGraphs {

State& EatingDetour(StateGraph& graph, State& work) {
    State& eating = graph.AddState(kEating);
    eating.actions = {&graph.Add<EatingAction>()};
    // The empty false state keeps the character eating until the decision says it is full.
    eating.transitions = {{&graph.Add<OnFullHungerDecision>(), &work, nullptr}};
    State& check = graph.AddState(kBackToWork);
    // Both answers lead somewhere, so this state is left at the first update that asks it.
    check.transitions = {{&graph.Add<ConstantHungerDecision>(), &eating, &work}};
    return check;
}

StateGraph Hunter() {
    StateGraph g;
    State& hunting = g.AddState(kHunting);
    State& collecting = g.AddState(kCollecting);
    State& delivering = g.AddState(kDelivering);
    // The detour needs the work state to return to, so it is built after that state and before the
    // delivery that leads into it.
    State& back = EatingDetour(g, hunting);
    hunting.actions = {&g.Add<HunterToTarget>()};
    hunting.transitions = {{&g.Add<OnTargetDeadDecision>(), &collecting, nullptr}};
    collecting.actions = {&g.Add<HunterCollectTarget>()};
    collecting.transitions = {{&g.Add<OnStorageFilledDecision>(), &delivering, nullptr}};
    delivering.actions = {&g.Add<HunterFromTarget>()};
    delivering.transitions = {{&g.Add<OnStorageEmptyDecision>(), &back, nullptr}};
    g.start = &hunting;
    // The states live on the heap, so the pointers between them survive the move to the caller.
    return g;
}

StateGraph Miner() {
    StateGraph g;
    State& mining = g.AddState(kMining);
    State& delivering = g.AddState(kDelivering);
    State& back = EatingDetour(g, mining);
    mining.actions = {&g.Add<MinerToTarget>()};
    mining.transitions = {{&g.Add<OnMinerFilledDecision>(), &delivering, nullptr}};
    delivering.actions = {&g.Add<HunterFromTarget>()};
    delivering.transitions = {{&g.Add<OnStorageEmptyDecision>(), &back, nullptr}};
    g.start = &mining;
    return g;
}

StateGraph Fighter() {
    StateGraph g;
    State& idle = g.AddState(kIdle);
    State& fighting = g.AddState(kFighting);
    State& eating = g.AddState(kEating);
    // Idle and fighting share this one action, and both idle and eating ask the same enemy
    // decision; neither holds anything per character.
    auto& rotate = g.Add<ConstantRotationAction>();
    auto& enemyAppears = g.Add<OnEnemyAppearance>();
    idle.actions = {&g.Add<FighterIdle>(), &rotate};
    // The enemy question must come first: a true answer ends the check, so the hunger decision
    // cannot then drop the target just chosen.
    idle.transitions = {{&enemyAppears, &fighting, nullptr},
                        {&g.Add<ConstantHungerDecision>(), &eating, nullptr}};
    fighting.actions = {&g.Add<FighterFighting>(), &rotate};
    fighting.transitions = {{&g.Add<OnEnemyDisAppearance>(), &idle, nullptr}};
    eating.actions = {&g.Add<EatingAction>()};
    eating.transitions = {{&enemyAppears, &fighting, nullptr},
                          {&g.Add<OnFullHungerDecision>(), &idle, nullptr}};
    g.start = &idle;
    return g;
}

}  // namespace AIGraphs
