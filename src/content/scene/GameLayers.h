#pragma once

#include <cstdint>

#include "host/scene/LayerMask.h"

// The object layers of the game's scene. The player tells deer, mines and characters apart
// by 10, 11, 13 and 14; the deer placement and the deer's way points look for "Ground".
// Trigger zones and landing zones sit on layers that no query of the logic searches, so
// that a downward cast for ground or the player's reach never stops on them.
class GameLayers {
public:
    static constexpr int kGround = 8;  // island ground (MeshColliders)
    static constexpr int kShore = 9;   // landing zones round the islands (triggers)
    static constexpr int kDeer = 10;
    static constexpr int kMines = 11;
    static constexpr int kShips = 12;    // ship hulls
    static constexpr int kTroops = 13;   // fighters, hunters, miners
    static constexpr int kLeaders = 14;  // the player and the computer islands' leaders
    static constexpr int kZones = 15;    // walk-in zones of markets, depots and ships (triggers)

    static constexpr std::uint32_t kCharacterMask =
        LayerMask::Bit(kTroops) | LayerMask::Bit(kLeaders);

    // Gives the layers above their names ("Ground", ...). Layer names are process-wide; every
    // scene build calls this, so a test that renamed a layer gets the game's names back.
    static void NameLayers();
};
