/*
 * Gives the game's eight object layers, 8 to 15, their fixed texts in the process-wide name table,
 * one call for each constant.
 */
#include "content/scene/GameLayers.h"

void GameLayers::NameLayers() {
    LayerMask::SetLayerName(kGround, "Ground");
    LayerMask::SetLayerName(kShore, "Shore");
    LayerMask::SetLayerName(kDeer, "Deer");
    LayerMask::SetLayerName(kMines, "Mines");
    LayerMask::SetLayerName(kShips, "Ships");
    LayerMask::SetLayerName(kTroops, "Troops");
    LayerMask::SetLayerName(kLeaders, "Leaders");
    LayerMask::SetLayerName(kZones, "Zones");
}
