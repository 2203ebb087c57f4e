#pragma once

#include <vector>

#include "host/scene/Behaviour.h"

class IslandGenerator;
class LivingPlayer;

// The root of one level: builds the archipelago in a fixed order, at most once.
class Level : public Behaviour {
public:
    LivingPlayer* _player = nullptr;        // set by Initialize; pooled, so never destroyed in play
    bool initInStart = false;               // build as a new game the moment the level is created
    IslandGenerator* _generator = nullptr;  // the one on the level's object, taken by Initialize

    // Orders, furnishes and populates the islands; `_counts` are the saved fighters per
    // team (TeamType index), used only when `load`. Does nothing once built.
    void Initialize(bool load, const std::vector<int>& _counts);
    // Every island saves itself.
    void SaveLevel();

    bool created() const { return created_; }

protected:
    void Awake() override;

private:
    bool created_ = false;
};
