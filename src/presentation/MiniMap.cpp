/*
 * Builds the map's icons on the first active frame, then places them again every frame by scaling
 * world x and z to map units. Populate fills islands and islandImages in step, so index i means
 * the same island in both, and Recolor and RepositionPlayers rely on that pairing. Positions are
 * polled through Update, while colours change only when Recolor runs, at the end of Populate or on
 * an island's onTeamChange.
 */
#include "presentation/MiniMap.h"

#include <string>

#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"
#include "presentation/PalletManger.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
const std::string kNoIslands = "No Islands Exist!!!";
}  // namespace

void MiniMap::ActiveMap(bool active) { gameObject().SetActive(active); }

void MiniMap::Start() {
    GameManager* game = GameManager::instance();
    // A palette that is already set wins. The lookup has to come before Populate, which ends in
    // Recolor and needs the palette there.
    if (!_pallet && game && game->_ui) _pallet = game->_ui->_pallet;
    Populate();
}

Image* MiniMap::MakeIcon(const Template& icon, const char* field) {
    if (!icon) {
        Log::Error("MiniMap '" + name() + "': `" + field + "` (icon template) is not set");
        return nullptr;
    }
    GameObject& made = scene().Instantiate(icon, _mapParent);
    Image* image = made.GetComponent<Image>();
    if (!image) {
        Log::Error("MiniMap '" + name() + "': the icon template '" + icon.name + "' of `" + field +
                   "` has no Image on its root");
        // Removes the useless copy from the map; image is null here, so the caller gets nullptr.
        scene().Destroy(made);
    }
    return image;
}

void MiniMap::Populate() {
    _players.clear();
    GameManager* game = GameManager::instance();
    Level* level = game && game->_generator ? game->_generator->level() : nullptr;
    IslandGenerator* generator = level ? level->_generator : nullptr;
    if (generator) {
        fullQuad = generator->fullMap;
        islands = generator->islands();
    } else {
        islands.clear();
    }
    if (islands.empty()) {
        Log::Warning(kNoIslands);
        return;
    }
    for (Island* island : islands) {
        island->onTeamChange.AddListener(lifeToken(), [this] { Recolor(); });
        // A failed icon is stored as nullptr rather than skipped, because leaving it out would
        // shift every later icon onto the wrong island.
        islandImages.push_back(MakeIcon(_islandInstance, "_islandInstance"));
    }
    // level cannot be null here: without a level islands is empty and the method has already
    // returned.
    if (level->_player) _players.push_back(level->_player);
    for (std::size_t i = 0; i < _players.size(); ++i)
        playerImages.push_back(MakeIcon(_playerInstance, "_playerInstance"));
    if (fullQuad.x > 0 && fullQuad.y > 0)
        multiplier = {mapQuad.x / fullQuad.x, mapQuad.y / fullQuad.y};
    else
        Log::Error("MiniMap '" + name() + "': the archipelago's fullMap (" +
                   std::to_string(fullQuad.x) + ", " + std::to_string(fullQuad.y) +
                   ") must be positive on both axes; every icon stays at the map's centre");
    Recolor();
}

Vector3 MiniMap::GetLocalPosition(Vector3 worldPos) const {
    // With the default 480 to 400 extents the multiplier is 0.8333 per axis, so world (120, 5,
    // -240) becomes (100, -200, 0); height is dropped.
    return {worldPos.x * multiplier.x, worldPos.z * multiplier.y, 0};
}

void MiniMap::RepositionPlayers() {
    for (std::size_t i = 0; i < playerImages.size() && i < _players.size(); ++i) {
        Image* icon = playerImages[i];
        if (!icon) continue;
        const Transform& character = _players[i]->transform();
        Transform& t = icon->transform();
        t.localPosition = GetLocalPosition(character.position());
        // Map up is world +z: a clockwise turn seen from above is a clockwise turn on the map.
        t.SetLocalEulerAngles({0, 0, -character.eulerAngles().y});
    }
    for (std::size_t i = 0; i < islandImages.size() && i < islands.size(); ++i)
        if (Image* icon = islandImages[i])
            icon->transform().localPosition = GetLocalPosition(islands[i]->transform().position());
}

void MiniMap::Recolor() {
    if (!_pallet) {
        if (!islands.empty())
            Log::Error("MiniMap '" + name() + "': no palette; the island icons keep their colour");
        return;
    }
    for (std::size_t i = 0; i < islands.size() && i < islandImages.size(); ++i) {
        Image* icon = islandImages[i];
        const TeamType team = islands[i]->team;
        // The icon is tested first, so a missing icon logs nothing here, and Has proves the index
        // is in range before uiColors is read.
        if (icon && _pallet->Has(_pallet->uiColors, team, "uiColors (mini-map)"))
            icon->color = _pallet->uiColors[static_cast<std::size_t>(team)];
    }
}
