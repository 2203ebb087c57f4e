#include "entities/Harvestable.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "presentation/ObjectPooler.h"

namespace {
// max(0, value - damage) without overflow: a negative damage may raise the value.
int Lowered(int value, int damage) {
    const std::int64_t v = static_cast<std::int64_t>(value) - damage;
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
}
}  // namespace

PalletManger* Harvestable::FindPallet() {
    GameManager* gm = GameManager::instance();
    return gm && gm->_ui ? gm->_ui->_pallet : nullptr;
}

void Harvestable::OnInstanceCreated() {
    _pallet = FindPallet();
    _pooler = ObjectPooler::instance();
    gameObject().SetActive(false);
}

void Harvestable::SpawnPoolObject() {
    destroyed_ = false;
    isTargeted_ = false;
    gameObject().SetActive(true);
}

void Harvestable::DestroyPoolObject() {
    destroyed_ = true;
    isTargeted_ = false;
    gameObject().SetActive(false);
}

int Harvestable::Harvest(int damage, Transform* /*_target*/) {
    if (currValue_ == 0) return 0;
    oldValue = currValue_;
    currValue_ = Lowered(currValue_, damage);
    // The reaction runs before the listeners: a character whose value ended is already back
    // in its pool when onValueChange is heard.
    if (currValue_ != 0)
        OnValueExist();
    else
        OnValueEnd();
    onValueChange();
    return 0;
}

int Harvestable::FullHarvest(Transform* /*_target*/) {
    if (currValue_ == 0) return 0;
    oldValue = currValue_;
    currValue_ = 0;
    OnValueEnd();
    return oldValue - currValue_;
}

int Harvestable::Collect(Transform* /*_target*/) { return 0; }

void Harvestable::OnValueEnd() { onValueEnd(); }

void Harvestable::OnValueExist() {}

void Harvestable::ChangeTeam(TeamType newTeam) { team = newTeam; }
