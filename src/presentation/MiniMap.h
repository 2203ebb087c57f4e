#pragma once

#include <vector>

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Template.h"

class Image;
class Island;
class LivingPlayer;
class PalletManger;
class Transform;

// The small map shown while the player sails: one icon per island in its owner's colour
// and a turning icon for the player character. World +x is map right and world +z map up;
// `_mapParent`'s origin is the image of the world origin. Built on its first active frame;
// later islands and players are not added.
class MiniMap : public Behaviour {
public:
    Vector2 fullQuad{480, 480};  // world extent (x, z); replaced by the generator's fullMap
    Vector2 mapQuad{400, 400};   // the map on the display, interface units
    Transform* _mapParent = nullptr;
    Template _islandInstance;  // an island icon: an Image on the root
    Template _playerInstance;  // the player icon: an Image on the root
    PalletManger* _pallet = nullptr;
    // The islands in the generator's order, and their icons in the same order. Islands live
    // as long as the level; icons are children of `_mapParent`.
    std::vector<Island*> islands;
    std::vector<LivingPlayer*> _players;  // pooled: never destroyed during play
    std::vector<Image*> islandImages;
    std::vector<Image*> playerImages;
    Vector2 multiplier{0, 0};  // mapQuad / fullQuad, per axis

    // Shows or hides the map (a ship shows it while it sails).
    void ActiveMap(bool active);
    // Every island icon takes its island's team colour. Listens to every island's
    // onTeamChange.
    void Recolor();
    // Places every icon; the player icons also turn with their characters.
    void RepositionPlayers();
    // (worldPos.x * multiplier.x, worldPos.z * multiplier.y, 0)
    Vector3 GetLocalPosition(Vector3 worldPos) const;

protected:
    void Start() override;
    void Update() override { RepositionPlayers(); }

private:
    void Populate();
    // The icon's Image, or nullptr (logged) when the template makes none.
    Image* MakeIcon(const Template& icon, const char* field);
};
