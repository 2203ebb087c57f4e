#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ResourceType.h"
#include "entities/Harvestable.h"
#include "host/math/Math.h"
#include "host/scene/Handle.h"
#include "host/scene/Routine.h"
#include "host/tween/Sequence.h"

class GlobalStorage;
class Hapticer;
class Island;
class ObjectUIPointer;
class Triggerer;

// A resource depot of one kind (meat or gold). Its value is the amount stored. Each
// delivery pays a share into the team's ledger (Blue keeps everything) and raises one coin
// stack by a layer; while its island is switched off it simulates its workers' deliveries.
// Depots are scene objects, not pooled; they live as long as the level.
//
// Layer k sits on stack (k mod n) at level (k div n), n the number of stacks.
class Storage : public Harvestable {
public:
    Triggerer* _triggerer = nullptr;  // walk-in zone; its team follows the depot's
    ResourceType _type = ResourceType::Gold;
    Transform* spawnBottomCentre = nullptr;  // its height is the lowest layer's
    Vector3 spawnQuad{1, 0.5f, 1};           // layer size; only y (one layer's height) is used
    std::vector<Transform*> coinStacks;      // at least one
    Handle<ObjectUIPointer> _pointer;        // shows the stored amount; may be none
    int maxSpawnIndex = 250;                 // the highest layer still built
    Vector3 _strength{0.25f, 0.02f, 0.25f};  // of the shake
    float onCharacterAddTime = 15;           // seconds one worker takes per delivery, off-screen

    // A delivery of `_count` from a character whose interaction spot is `_target` (none for a
    // simulated delivery).
    virtual void Populate(int _count, Transform* _target);
    int GetValue() const { return currValue_; }
    // Empties the depot: its content flies to `_target` (one icon with the amount, and one
    // more without a number for every 5 layers from the 10th), the stacks return to their
    // start and the layer count restarts. Returns the amount; 0 (no icon) when empty.
    int FullHarvest(Transform* _target) override;
    // Empties the depot into its team's ledger, the icons flying to the level's player.
    // Reached through the walk-in zone's enter signal.
    void HarvestOnGlobal();
    void ChangeTeam(TeamType team) override;
    // Shows or hides the screen-edge pointer's object (nothing without one).
    void ShowPointer(bool show);
    // Real deliveries (true) or simulated ones on a timer (false).
    void EnableCustumCollection(bool _enable);
    // Keys: _islandIndex + index + "currValue", "spawnIndex", "coinStackPosX" + j, Y, Z.
    void SaveValues(const std::string& _islandIndex, int index) const;
    // Reads them back (current values as defaults), runs the set-up, moves the stacks to
    // their saved places; the first-frame set-up is then skipped. A saved spawnIndex outside
    // 0 to maxSpawnIndex + 1 is damaged data: reported and brought into that range; so is a
    // content below 0 (0 is used) and a stack coordinate that is not finite (kept as it is).
    void LoadValues(const std::string& _islandIndex, int index);

    int spawnIndex() const { return spawnIndex_; }
    bool loaded() const { return loaded_; }
    bool custumCollectionEnabled() const { return custumCollectionEnabled_; }

protected:
    void OnStart() override;

private:
    // Stack start positions, palette, ledger, haptics and island.
    void SetUp();
    void PayLedger(int share);
    // The stack the next layer goes on; advances the index unless past the top.
    Transform* CalculateNewPos();
    // Lays layer `_index`: shakes, raises its stack if the layer is still to be built.
    void CalculateEndMove(int _index, bool withIndexIncrease);
    void Wauble();
    void ResetResources(Transform* _target, int count);
    void UpdatePointer();
    Routine SimulateDeliveries();
    float LayerHeight(int layer) const;

    GlobalStorage* _glStorage = nullptr;
    Hapticer* _hapticer = nullptr;
    Island* _island = nullptr;
    bool loaded_ = false;
    Sequence tweenSequence;
    int spawnIndex_ = 0;  // next layer; layers laid since the last emptying
    Vector3 _pos{0, 0, 0};
    int indexToMove = 0;
    std::vector<Vector3> _startPoses;  // stacks' world positions at set-up
    bool custumCollectionEnabled_ = true;
    float _currOnCharacterAddTime = 0;  // seconds between simulated deliveries
};
