#pragma once

#include "content/level/LevelData.h"
#include "host/scene/Template.h"

class GameContent;

// Turns one level into the template the level chooser copies. The root carries LevelRoot
// (navigation meshes and the level's deer settings), IslandGenerator and Level; under it each
// island is an object at its position with its Island and, as children:
// - "Ground": its top and cliff as a MeshCollider on the "Ground" layer;
// - holders "Deer", "Fighters", "Workers" and the deer centre;
// - "Market" facing its heading: its spawn point in front, its walk-in zone (a trigger with a
//   Triggerer) in front of that, a screen-edge pointer;
// - the depots with their coin stacks, walk-in zone, interaction spot and a pointer showing
//   the stock; the mines (bodies on the mine layer, spot, yield icon start); the flags, the
//   column and the buildings (a wobbling body of the building's size);
// - the ship, when the island has one: its hull on its own object (the body that touches the
//   landing zones), a ships' agent, the deck markers, a boarding zone kept between the ship
//   and the shore (BoardingZone), the roll effect and a pointer;
// - "LandingZone": a trigger volume of the zone's shape on the shore layer.
// The level's values (fighter ranges, percentages, fullMap, the switching distances) go to
// the Island and IslandGenerator fields of the same names. Every zone and the ship are wired
// as they are made (SceneWiring).
//
// Deer settings are one asset per level in the game (shared by its islands), while a level
// file gives each island its own deer radius: the level's asset takes the smallest, so every
// island's drops stay inside its own area.
class LevelTemplate {
public:
    // The template of `level`, named after it. `level` is copied; `content` must outlive the
    // scene.
    static Template For(const LevelData& level, GameContent& content);
};
