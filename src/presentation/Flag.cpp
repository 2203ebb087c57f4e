/*
 * Puts a team's material on the flag's cloth, either directly or from a coroutine that waits for
 * the change animation. Both paths end in Recolor, which checks the palette, renderer and material
 * slots and logs what is missing.
 */
#include "presentation/Flag.h"

#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "presentation/PalletManger.h"

namespace {
const std::string kChangeTrigger = "Change";
constexpr float kRecolorDelay = 2.0f;  // seconds into the change animation
constexpr std::size_t kClothSlot = 1;
}  // namespace

void Flag::ChangeTeam(TeamType _type, bool withAnim) {
    if (!_pallet) {
        GameManager* game = GameManager::instance();
        _pallet = game && game->_ui ? game->_ui->_pallet : nullptr;
    }
    if (withAnim && gameObject().activeInHierarchy()) {
        if (_animator) _animator->SetTrigger(kChangeTrigger);
        // Runs even without an animator, so the colour still changes after the delay.
        StartCoroutine(RecolorLater(_type));
        return;
    }
    Recolor(_type);
}

Routine Flag::RecolorLater(TeamType team) {
    co_await Wait(kRecolorDelay);
    Recolor(team);
}

void Flag::Recolor(TeamType team) {
    const std::string where = "Flag '" + gameObject().name + "': ";
    if (!_pallet) {
        Log::Error(where + "no palette (GameManager's `_ui->_pallet`) to take the colour from");
        return;
    }
    if (!_renderer) {
        Log::Error(where + "no `_renderer` to recolour");
        return;
    }
    // Guards the index into `flagMaterials` further down.
    if (!_pallet->Has(_pallet->flagMaterials, team, "`flagMaterials` (for a flag)")) return;
    std::vector<Material> materials = _renderer->materials;
    // Slot 1 needs at least two materials; a renderer with one is refused here.
    if (materials.size() <= kClothSlot) {
        Log::Error(where + "its renderer has " + std::to_string(materials.size()) +
                   " materials; the cloth is the second");
        return;
    }
    materials[kClothSlot] = _pallet->flagMaterials[static_cast<std::size_t>(team)];
    // The edited copy replaces the whole list, so the materials in the other slots carry over
    // unchanged.
    _renderer->materials = std::move(materials);
}
