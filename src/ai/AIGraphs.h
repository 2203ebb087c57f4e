#pragma once

#include <string>

#include "ai/StateGraph.h"

// The game's AI state graphs, built in code so that tests and the scene's content share
// them. Each builder returns a fresh graph whose `start` is the state the character kind's
// template starts in; a graph must outlive the controllers that run it.
//
// The eating detour is entered only where dropping the target reserves nothing: a hunting
// or mining character keeps its deer or mine marked while it works, and the hunger
// decisions drop a target without clearing its mark. So workers check their hunger after
// each delivery, on the way back to work; guards check it while idle.
namespace AIGraphs {

// State names, for look-ups and messages.
inline const std::string kHunting = "Hunting";
inline const std::string kCollecting = "Collecting";
inline const std::string kDelivering = "Delivering";
inline const std::string kMining = "Mining";
inline const std::string kBackToWork = "BackToWork";
inline const std::string kEating = "Eating";
inline const std::string kIdle = "Idle";
inline const std::string kFighting = "Fighting";

// Hunting (HunterToTarget) -> deer dead -> Collecting (HunterCollectTarget) -> bag full or
// deer gone -> Delivering (HunterFromTarget) -> bag unloaded -> BackToWork: hungry ->
// Eating -> full -> Hunting; otherwise straight back to Hunting. Starts Hunting.
StateGraph Hunter();
// Mining (MinerToTarget) -> bag full (mine freed, strokes ended) -> Delivering -> bag
// unloaded -> BackToWork, then Eating or Mining as for hunters. Starts Mining.
StateGraph Miner();
// The two-state guard: Idle (FighterIdle, ConstantRotationAction) -> enemy on the island
// (it becomes the target) -> Fighting (FighterFighting, ConstantRotationAction) -> enemy
// gone -> Idle. An idle guard that is hungry goes Eating, which an enemy also ends.
// Starts Idle.
StateGraph Fighter();

// Adds to `graph` the detour between a phase and `work`: a state without actions that
// asks ConstantHungerDecision (hungry: to an eating state, which returns to `work` once
// full; not hungry: straight to `work`). Returns the state to enter it by.
State& EatingDetour(StateGraph& graph, State& work);

}  // namespace AIGraphs
