#include "entities/LivingCharacter.h"

#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "presentation/PalletManger.h"
#include "world/Island.h"

void LivingCharacter::SpawnPoolObject() {
    LivingEntity::SpawnPoolObject();
    OverRidedAwake();
    if ((_type == LivingType::Player || _type == LivingType::PlayerFighter) && _pallet)
        _pallet->SpawnHealthBar(*this, _headPoint);
    // Routines cut short by the give-back leave these set.
    canAttack = true;
    collecting = false;
    harvesting_ = false;
}

void LivingCharacter::EnableEntity(bool _enable) {
    canAttack = true;
    collecting = false;
    harvesting_ = false;
    LivingEntity::EnableEntity(_enable);
}

void LivingCharacter::OverRidedAwake() {
    currIsland_ = GetComponentInParent<Island>();
    if (!currIsland_) {
        Log::Warning(
            "LivingCharacter '" + name() +
            "' was handed out outside any island: it keeps its team and is in no island's lists");
        return;
    }
    ChangeTeam(currIsland_->team);
    currIsland_->AddTroop(*this);
}

void LivingCharacter::ChangeTeam(TeamType newTeam) {
    team = newTeam;
    if (!_renderer) return;
    if (!_pallet) _pallet = FindPallet();
    if (_pallet &&
        _pallet->Has(_pallet->playerMats, newTeam, "playerMats (LivingCharacter.ChangeTeam)"))
        _renderer->SetMaterial(_pallet->playerMats[static_cast<std::size_t>(newTeam)]);
}
