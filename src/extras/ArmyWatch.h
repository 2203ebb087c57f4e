#pragma once

#include <set>

#include "host/scene/Behaviour.h"

class GameRecord;
class LivingCharacter;

// Tells the record of every Blue fighter that dies. Characters belong to the pools and are
// never destroyed in play, so each is listened to once: Watch takes every character in the
// scene (pooled ones too) not yet listened to. Run it once the level is built and after each
// spawn, when a pool may have grown.
class ArmyWatch : public Behaviour {
public:
    GameRecord* _record = nullptr;

    void Watch();

private:
    void Died(const LivingCharacter& c);

    std::set<const LivingCharacter*> watched_;  // membership only; never walked
};
