#pragma once

#include "core/Signal.h"
#include "core/TeamType.h"
#include "presentation/PoolObject.h"

class ObjectPooler;
class PalletManger;
class Transform;

// Anything a character can hit, mine, hunt, fill or collect: mines, deer, depots and the
// characters themselves. Holds one whole-number value (health, resource left, amount
// stored), never below 0 through a harvest. Pooled kinds get the three pool operations from
// the pooler; objects placed in the scene (mines, depots) rely on their first-frame set-up.
class Harvestable : public PoolObject {
public:
    TeamType team = TeamType::Blue;          // change it through ChangeTeam, which recolours
    bool multiTargeted = false;              // several pursuers may choose it at once
    Transform* intersectionPoint = nullptr;  // where others interact with it; arrows aim here
    Signal onValueChange;  // after every harvest that found a value (after OnValueEnd/Exist)
    Signal onValueEnd;     // when the value ends

    int currValue() const { return currValue_; }
    bool isTargeted() const { return isTargeted_; }
    // In its pool; for living entities also from death on.
    bool destroyed() const { return destroyed_; }
    // Set and cleared by the AI that chooses this object as its target.
    void Target(bool targeted) { isTargeted_ = targeted; }
    bool IsEmpty() const { return currValue_ == 0; }

    // Pool operations: fetch the palette and the pooler and hide; hand out; give back.
    void OnInstanceCreated() override;
    void SpawnPoolObject() override;
    void DestroyPoolObject() override;

    // Takes `damage` off the value (clamped at 0). `_target` is the harvester's interaction
    // spot, where yield icons fly (may be none). Returns the yield: 0 here.
    virtual int Harvest(int damage, Transform* _target);
    // Empties the object at once; returns what it held (0 when already empty).
    virtual int FullHarvest(Transform* _target);
    // Picks up what a finished object leaves: 0 here.
    virtual int Collect(Transform* _target);
    // The value reached 0: raises onValueEnd.
    virtual void OnValueEnd();
    // A harvest left a value: nothing here.
    virtual void OnValueExist();
    virtual void ChangeTeam(TeamType team);

protected:
    void Start() final { OnStart(); }
    // First-frame set-up; nothing here.
    virtual void OnStart() {}

    // Fetches the palette through the game controller's interface manager; none (and
    // nothing logged) in a scene without one.
    static PalletManger* FindPallet();

    ObjectPooler* _pooler = nullptr;
    PalletManger* _pallet = nullptr;
    int currValue_ = 0;
    int oldValue = 0;  // the value before the last harvest that found one
    bool isTargeted_ = false;
    bool destroyed_ = false;
};
