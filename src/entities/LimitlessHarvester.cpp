/*
 * Runs a mine that starts at the largest int and reports each yield, with an icon for Blue.
 */
#include "entities/LimitlessHarvester.h"

#include <limits>

#include "host/scene/GameObject.h"
#include "presentation/PalletManger.h"

void LimitlessHarvester::OnStart() {
    if (!_pallet) _pallet = FindPallet();
    currValue_ = std::numeric_limits<int>::max();
    if (!headPoint) headPoint = &transform();
}

int LimitlessHarvester::Harvest(int damage, Transform* _target) {
    // The base leaves `oldValue` alone on an empty object, so without this check the subtraction
    // below would yield the last harvest again.
    if (IsEmpty()) return 0;
    Harvestable::Harvest(damage, _target);
    const int taken = oldValue - currValue_;
    // Only the human player's mines show their yield.
    if (team == TeamType::Blue && _pallet) {
        Transform& from = headPoint ? *headPoint : transform();
        _pallet->SpawnFeedBack(_type, from.position(), _target, taken, true, true, nullptr, {},
                               nullptr);
    }
    return taken;
}
