#pragma once

#include <optional>
#include <vector>

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Routine.h"
#include "presentation/PoolHandle.h"

class AIStats;
class Collider;
class GameObject;
class GlobalStorage;
class Harvestable;
class LivingCharacter;
class LivingEntity;
class NavMeshAgent;
class PalletManger;
class Slider;
class State;

// The AI of one computer-controlled character: runs the current State of a shared graph
// every frame and owns the character's hunger. Everything per character (target, hunger,
// pause) lives here; the states, actions and decisions are shared assets that receive the
// controller. Sits on the character's object, beside its LivingCharacter and NavMeshAgent.
//
// Every frame: the hunger control (also while paused or boarding), then, when switched on and
// not boarding, the current state's actions and transitions.
class StateController : public Behaviour {
public:
    // Scene-set. The template puts the start state here; the graph that owns it must
    // outlive the controller.
    State* state = nullptr;
    AIStats* stats = nullptr;       // required; shared, read-only
    Slider* _slider = nullptr;      // the hunger bar, optional
    GameObject* _canvas = nullptr;  // the bar's holder: shown while hungry without meat
    // What the character is after (a deer, mine, depot, enemy or leader); none when empty.
    // Written by actions and decisions. Held for the life it was chosen in: a deer or a
    // character that went back to its pool reads as none, also once the pool hands the body
    // out again as somebody else.
    PoolHandle<Harvestable> _target;
    // Satiety, 0 ... stats->maxHunger; full on the first frame and on ResetValues.
    float currHunger = 0;

    // Goes to `nextState` unless it is empty or already current; nothing else happens.
    void TransitionToState(State* nextState);
    // Pauses the machine for `time` seconds (the hunger control keeps running). Pauses may
    // overlap: the first to end switches the machine on. A pause cut short (reset, hidden)
    // leaves it off until a reset.
    void DelayState(float time);
    // Back to the start state, switched on, without target (its mark cleared), routines
    // stopped, satiety full. The WithoutHunger variant keeps the satiety.
    void ResetValues();
    void ResetWithoutHunger();
    // Satiety += foodValue x count, clamped to 0 ... maxHunger.
    void PopulateHunger(int count);
    // Whole units of meat the character could still eat: (max - current) / foodValue.
    int GetHunger() const;
    // Hungry: current / max <= criticalHunger.
    bool GetHungerValue() const;
    // The nearest of `colliders`' characters that is alive, of this character's team, not
    // this character, and free (not targeted, or multiTargeted); none when nobody qualifies.
    LivingCharacter* GetLivingPlayer(const std::vector<Collider*>& colliders) const;

    // World position of `target`'s interaction spot; none when the scene gave it none (a
    // scene fault, logged once per controller).
    std::optional<Vector3> IntersectionSpot(const Harvestable& target);

    // Scene wiring: ResetValues on the character's onSpawn (a hand-out), ResetWithoutHunger
    // on its onEntityReuse (switched with its island) and on its onDeath (its pool took it
    // back: its target's mark is freed at once). Wires once.
    void WireResets(LivingEntity& character);

    // Fetched on the first frame.
    LivingCharacter* _livingChacracter() const { return livingChacracter_; }
    NavMeshAgent* _agent() const { return agent_; }
    float _stoppingDistance() const { return stoppingDistance_; }      // squared
    float _distanceFromPlayer() const { return distanceFromPlayer_; }  // squared
    GlobalStorage* _glStorage() const { return glStorage_; }
    PalletManger* _pallet() const { return pallet_; }
    State* _startState() const { return startState_; }
    // False while paused.
    bool stateOn() const { return stateOn_; }

protected:
    void Start() override;
    void Update() override;

private:
    // Drains satiety, refills it from the team's meat or shows the bar, starves at 0.
    void HungerControll();
    void Reset(bool withHunger);
    Routine Pause(float time);

    LivingCharacter* livingChacracter_ = nullptr;
    NavMeshAgent* agent_ = nullptr;
    float stoppingDistance_ = 0;    // the agent's stopping distance, squared
    float distanceFromPlayer_ = 0;  // stats->DistanceFromPlayer, squared
    GlobalStorage* glStorage_ = nullptr;
    PalletManger* pallet_ = nullptr;
    State* startState_ = nullptr;
    bool stateOn_ = true;
    bool ready_ = false;  // the first frame found what the machine needs
    bool wired_ = false;
    bool reportedSpot_ = false;
};
