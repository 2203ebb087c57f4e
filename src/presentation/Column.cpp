/*
 * Recolours, shows and hides a column through its renderer. The colour comes from a palette that
 * is looked up on demand, and a missing piece is logged and leaves the column as it was.
 */
#include "presentation/Column.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "presentation/PalletManger.h"

void Column::ChangeTeam(TeamType _team) {
    // A palette once found is kept; a failed lookup is tried again on the next call.
    if (!_pallet) {
        GameManager* game = GameManager::instance();
        _pallet = game && game->_ui ? game->_ui->_pallet : nullptr;
    }
    const std::string where = "Column '" + gameObject().name + "': ";
    if (!_pallet) {
        Log::Error(where + "no palette (GameManager's `_ui->_pallet`) to take the colour from");
        return;
    }
    if (!_renderer) {
        Log::Error(where + "no `_renderer` to recolour");
        return;
    }
    // Checked before the team serves as an index into the materials.
    if (!_pallet->Has(_pallet->columnMaterials, _team, "`columnMaterials` (for a column)")) return;
    _renderer->SetMaterial(_pallet->columnMaterials[static_cast<std::size_t>(_team)]);
}

void Column::EnableColumn(bool _enabled) {
    if (!_renderer) {
        Log::Error("Column '" + gameObject().name + "': no `_renderer` to show or hide");
        return;
    }
    _renderer->SetEnabled(_enabled);
}
