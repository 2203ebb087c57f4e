#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/tuning/TuningPatch.h"
#include "core/ResourceType.h"
#include "host/math/Math.h"
#include "rivals/RivalStats.h"

// One level as its file describes it, checked and with every default filled in: plain data
// for the scene builder and the geometry functions. levels/README.md is the designer's side
// of the same fields.
//
// Units are world units (metres) and degrees. y is up and the sea lies at y = 0. An island
// stands at `position` (y 0); everything on it is given in its local space, relative to that
// position (islands are not turned). Things on land sit at y = the ground's `height`; the
// ship and the landing zone sit at sea level. A heading is a yaw in degrees: 0 faces +z,
// 90 faces +x.
struct LevelData {
    // The island's ground: a flat top `height` above the sea with a cliff down into it.
    struct Ground {
        enum class Shape { Circle, Ellipse, Polygon };
        Shape shape = Shape::Circle;
        float radius = 0;             // Circle: > 0
        Vector2 radii{0, 0};          // Ellipse: half-widths along its local x and z, > 0
        float heading = 0;            // Ellipse: turns its local axes
        std::vector<Vector2> points;  // Polygon: the shore as (x, z), as written; simple
        float height = 1;             // top above sea level, > 0
    };

    struct Market {
        Vector3 position{0, 0, 0};
        float heading = 0;      // the side it faces, where its walk-in zone goes
        Vector3 size{4, 3, 3};  // footprint box (x, y, z), carved out of the walkers' mesh
    };

    struct Depot {
        ResourceType kind = ResourceType::Meat;
        Vector3 position{0, 0, 0};
        float heading = 0;
        int stacks = 2;       // coin stacks, 1..16
        float radius = 1.0f;  // footprint, carved out of the walkers' mesh
    };

    struct Mine {
        Vector3 position{0, 0, 0};
        float radius = 1.0f;  // footprint, carved out of the walkers' mesh
    };

    struct Flag {
        Vector3 position{0, 0, 0};  // a pole: not carved
    };

    struct Column {
        Vector3 position{0, 0, 0};
        float radius = 0.5f;  // footprint, carved out of the walkers' mesh
    };

    // A box to walk round: `position` is the middle of its footprint at ground level.
    struct Building {
        std::string name;
        Vector3 position{0, 0, 0};
        Vector3 size{4, 4, 4};  // full extents (x, y, z) before `heading` turns it, each > 0
        float heading = 0;
    };

    // At sea, clear of every shore, nearer its own island's centre than any other's.
    struct Ship {
        Vector3 position{0, 0, 0};  // y 0
        float heading = 0;
    };

    struct Deer {
        Vector3 centre{0, 0, 0};  // on the ground
        float radius = 8;         // reach of the deer area around the centre, > 0
    };

    // The trigger volume a sailing ship touches to offer "Off Board". Its cross-section at sea
    // level is what counts; it stands `height` tall, centred on the sea. Keep it on a layer
    // that the deer placement's cast and the characters' overlap queries leave out: it covers
    // the island's ground as well as the water round it.
    struct LandingZone {
        // Circle: an upright cylinder (a capsule or a sphere does at sea level).
        // Box: `size` (x, z) turned by `heading`.
        // Stadium: two half circles of `radius` whose centres lie `length` apart along
        // `heading`, joined by straight sides (a capsule lying along `heading`).
        enum class Shape { Circle, Box, Stadium };
        Shape shape = Shape::Circle;
        Vector3 center{0, 0, 0};  // y 0
        float radius = 0;         // Circle, Stadium
        Vector2 size{0, 0};       // Box
        float length = 0;         // Stadium
        float heading = 0;        // Box, Stadium
        float height = 6;
    };

    struct Island {
        std::string name;
        Vector3 position{0, 0, 0};  // world; y 0
        Ground ground;
        Market market;
        std::vector<Depot> depots;  // in file order: the island's hierarchy order
        std::vector<Mine> mines;
        std::vector<Flag> flags;
        Column column;
        std::vector<Building> buildings;
        std::optional<Ship> ship;
        Deer deer;
        LandingZone landingZone;
        // The island's own values for the game's fields of the same names: fighters of a
        // new game (x included, y excluded; 1 <= x <= y), and workers and deer per fighter.
        Vector2Int minMaxFighterCount{6, 15};
        float hunterPercent = 0.8f;  // 0..1
        float minerPercent = 0.5f;   // 0..1
        float deerPercent = 1.2f;    // >= 0
    };

    std::string file;  // where it was read from, for messages
    std::string name;
    Vector2 fullMap{490, 490};  // x and z extent of the map, centred on the world origin
    float enableDistance = 40;  // units (not squared); below disableDistance
    float disableDistance = 60;
    // Seconds of game time a good win takes: the win screen's stars measure against it.
    // 0 when the file gives none (no stars).
    float par = 0;
    std::vector<Island> islands;  // 1..4, in file order
    // The level's own tuning values, over the tuning file's (the file's `tuning` object).
    TuningPatch tuning;
    // The computer teams spend and sail (their tuning, with the level's overrides); none:
    // they play as in the first levels, never buying or leaving their islands.
    std::optional<RivalStats> rivals;
};
