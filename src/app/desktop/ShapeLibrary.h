#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/ShapeMesh.h"

// The shapes a Renderer's `mesh` can name, and the ground made from a MeshCollider.
// Every shape faces +z and, but for the arrows, stands on its origin (rises from y = 0,
// centred on x and z), so that an object's position is where its foot goes and its scale
// sizes it. Parts are listed in material order (see ShapeMesh for parts without a material).
//
// Plain shapes, one part each, one unit across: "box" (1 x 1 x 1), "sphere" (1 across),
// "cylinder" and "cone" (1 across, 1 tall), "capsule" (1 across, 2 tall), "plane" (1 x 1,
// flat).
//
// The game's things, at the size its scene gives them (units are metres):
//   "Player", "PlayerFighter", "Fighter", "Hunter", "Miner"   1.9 tall: 0 clothes (the
//        team's material), 1 skin, 2 eyes, hair and boots, 3 the tool (sword, bow, pick)
//        that swings on a stroke, then the leaders' crown (the Player has no tool)
//   "Deer"          1.5 tall, 1.6 long: 0 coat, 1 legs and nose, 2 antlers
//   "Ship"          the hull 2.4 wide, 6 long, its deck at 1.2 and keel 0.4 under the sea:
//                   0 hull, 1 sail (the ship's team colour when no material), 2 mast, rails
//   "Flag"          3 tall: 0 pole, 1 cloth (towards +x; it lowers and rises on "Change")
//   "Column"        1 across, 3 tall: 0 shaft and cap
//   "Building"      1 x 1 x 1, scaled to the building: 0 walls, 1 roof, 2 door, windows
//   "Market"        4 wide, 2.6 tall, 3 deep, open to +z: 0 counter, posts, 1 awning, 2
//                   goods, 3 the awning's white stripes
//   "MeatDepot", "GoldDepot"   2 x 2 platform: 0 boards, 1 posts, 2 the sign
//   "MeatStack", "GoldStack"   a pile of 0.12 layers (ShapeMesh::layer) hanging from its
//                   object down to the depot under it
//   "Mine"          2 across, 1.6 tall: 0 rock, 1 gold veins
//   "Arrow"         0.9 long along z, centred on its origin: 0 shaft, 1 head, 2 feathers
//   "AnimatedMeat", "AnimatedGold"   the flying icons: a drumstick, an upright coin
//   "Ground"        the MeshCollider on the renderer's object (see Ground)
// Lower-case names give the same things at unit size or without the game's fitting:
// "character", "fighter", "hunter", "miner", "player", "leader", "deer", "ship", "flag",
// "column", "house", "market", "depot", "mine", "coin", "meat", "gold", "arrow", "tree",
// "rock", "goldstack", "meatstack", "ground".
class ShapeLibrary {
public:
    // The named shape, or nothing for a name not listed above (and for the ground).
    static std::optional<ShapeMesh> Make(const std::string& name);
    // "Ground" or "ground": drawn from the object's MeshCollider.
    static bool IsGround(const std::string& name) { return name == "Ground" || name == "ground"; }

    // A ground mesh: the collider's triangles moved by its `center`; one part. Indices out of
    // range are left out (the collider reports them itself).
    static ShapeMesh Ground(const std::vector<Vector3>& vertices,
                            const std::vector<std::uint32_t>& indices, Vector3 center);
};
