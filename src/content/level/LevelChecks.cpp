/*
 * Checks the layout of one level's islands: ground on the map and apart, furniture on the shore
 * and out of buildings, ships and landing zones within reach. Check builds a LevelChecks, whose
 * constructor works out every shore once, and Run takes the islands in turn. Findings are added to
 * the caller's lists with the path of the value concerned, so one pass can report many. Positions
 * are flattened to x and z; furniture is measured in the island's own coordinates, while map,
 * ships and neighbours are compared in the world's.
 */
#include "content/level/LevelChecks.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/level/LevelGeometry.h"
#include "content/level/Polygon.h"

namespace {

using Island = LevelData::Island;

// Two decimals without trailing zeros: 12.50 gives "12.5" and 3.00 gives "3".
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    // The point shields a whole number's own zeros: 100.00 is cut to "100." and then to "100".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as -0.00 and would otherwise show as "-0".
    return s == "-0" ? "0" : s;
}

std::string Point(Vector2 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

// The map is the ground plane, so from here on a Vector2's y is the world's z.
Vector2 Flat(Vector3 v) { return {v.x, v.z}; }

std::vector<Vector2> Shifted(std::vector<Vector2> poly, Vector2 by) {
    for (Vector2& p : poly) p += by;
    return poly;
}

std::string IslandName(const LevelData& level, std::size_t k) {
    return "island " + std::to_string(k) + " (\"" + level.islands[k].name + "\")";
}

}  // namespace

LevelChecks::LevelChecks(const LevelData& level, std::vector<LevelProblem>& problems,
                         std::vector<LevelProblem>& warnings)
    : level_(level), problems_(problems), warnings_(warnings) {
    // Both lists are indexed like level.islands. The move into the world is a plain shift, with no
    // turn.
    for (const Island& island : level.islands) {
        shores_.push_back(LevelGeometry::Outline(island.ground));
        worldShores_.push_back(Shifted(shores_.back(), Flat(island.position)));
    }
}

void LevelChecks::Run() {
    for (std::size_t i = 0; i < level_.islands.size(); ++i) {
        const std::string at = "/islands/" + std::to_string(i);
        MapAndNeighbours(i, at);
        Furniture(i, at);
        ShipOf(i, at);
        LandingZone(i, at);
    }
}

void LevelChecks::Problem(const std::string& path, std::string message) {
    problems_.push_back({level_.file, path, std::move(message)});
}

void LevelChecks::MapAndNeighbours(std::size_t i, const std::string& at) {
    if (const auto corner = OffMap(worldShores_[i], level_.fullMap))
        Problem(at + "/ground", OffMapMessage(level_.fullMap, *corner));
    // Looking only at earlier islands tests each pair once and reports it at the later one: island
    // 2 is held against 0 and 1.
    for (std::size_t k = 0; k < i; ++k)
        if (Polygon::Overlap(worldShores_[i], worldShores_[k]))
            Problem(at + "/ground",
                    "expected clear of " + IslandName(level_, k) + "'s ground, but they overlap");
}

// A point (and a round footprint of `radius` round it) on the island's ground.
void LevelChecks::OnGround(std::size_t i, const std::string& path, Vector3 position, float radius) {
    const Vector2 p = Flat(position);
    const float off = Polygon::DistanceOutside(shores_[i], p);
    if (off > 0) {
        Problem(path, "expected a position on the island's ground, got " + Point(p) + ", " +
                          Num(off) + " units off its shore");
        return;
    }
    // Here the centre is on the ground, so what counts is the room around it: radius 3 at 2 units
    // from the edge reaches 1 past the shore. A radius of 0 cannot fail.
    const float in = Polygon::DistanceToEdge(shores_[i], p);
    if (radius > in)
        Problem(path, "expected the whole footprint (radius " + Num(radius) +
                          ") on the island's ground, but it reaches " + Num(radius - in) +
                          " units past the shore");
}

void LevelChecks::BoxOnGround(std::size_t i, const std::string& path,
                              const std::vector<Vector2>& box) {
    for (const Vector2& c : box) {
        const float off = Polygon::DistanceOutside(shores_[i], c);
        if (off > 0) {
            Problem(path,
                    "expected the whole footprint on the island's ground, but its "
                    "corner " +
                        Point(c) + " is " + Num(off) + " units off the shore");
            return;
        }
    }
}

// Reads footprints_, so Furniture must already have filled it for this same island. The position
// counts as a point here, without its radius.
void LevelChecks::ClearOfBuildings(std::size_t i, const std::string& path, Vector3 position) {
    const Island& island = level_.islands[i];
    for (std::size_t b = 0; b < island.buildings.size(); ++b)
        if (Polygon::Contains(footprints_[b], Flat(position)))
            Problem(path, "expected clear of building " + std::to_string(b) + " (\"" +
                              island.buildings[b].name + "\"), but it stands inside it");
}

void LevelChecks::Furniture(std::size_t i, const std::string& at) {
    const Island& island = level_.islands[i];
    // Holds one island's buildings at a time, in the order of island.buildings. Left uncleared,
    // the last island's boxes would shift the indexes.
    footprints_.clear();
    for (std::size_t b = 0; b < island.buildings.size(); ++b) {
        const LevelData::Building& building = island.buildings[b];
        footprints_.push_back(LevelGeometry::BoxCorners(
            Flat(building.position), {building.size.x, building.size.z}, building.heading));
        BoxOnGround(i, at + "/buildings/" + std::to_string(b) + "/position", footprints_[b]);
    }

    const std::string market = at + "/market/position";
    const std::vector<Vector2> marketBox = LevelGeometry::BoxCorners(
        Flat(island.market.position), {island.market.size.x, island.market.size.z},
        island.market.heading);
    BoxOnGround(i, market, marketBox);
    for (std::size_t b = 0; b < footprints_.size(); ++b)
        if (Polygon::Overlap(marketBox, footprints_[b]))
            Problem(market, "expected clear of building " + std::to_string(b) + " (\"" +
                                island.buildings[b].name + "\"), but the two overlap");

    for (std::size_t d = 0; d < island.depots.size(); ++d) {
        const std::string path = at + "/depots/" + std::to_string(d) + "/position";
        OnGround(i, path, island.depots[d].position, island.depots[d].radius);
        ClearOfBuildings(i, path, island.depots[d].position);
    }
    for (std::size_t m = 0; m < island.mines.size(); ++m) {
        const std::string path = at + "/mines/" + std::to_string(m) + "/position";
        OnGround(i, path, island.mines[m].position, island.mines[m].radius);
        ClearOfBuildings(i, path, island.mines[m].position);
    }
    for (std::size_t f = 0; f < island.flags.size(); ++f) {
        const std::string path = at + "/flags/" + std::to_string(f) + "/position";
        OnGround(i, path, island.flags[f].position, 0);
        ClearOfBuildings(i, path, island.flags[f].position);
    }
    OnGround(i, at + "/column/position", island.column.position, island.column.radius);
    ClearOfBuildings(i, at + "/column/position", island.column.position);
    OnGround(i, at + "/deer/centre", island.deer.centre, 0);
    ClearOfBuildings(i, at + "/deer/centre", island.deer.centre);
}

void LevelChecks::ShipOf(std::size_t i, const std::string& at) {
    const Island& island = level_.islands[i];
    // A missing ship is allowed, so it is only a warning; the checks below all read island.ship
    // and must be skipped.
    if (!island.ship) {
        warnings_.push_back({level_.file, at + "/ship",
                             "none: a game that starts the player on this island (the start is "
                             "drawn at random) leaves them no way off it"});
        return;
    }
    const std::string path = at + "/ship/position";
    // The ship's position is relative to its island, while the map's limits and worldShores_ are
    // in world coordinates.
    const Vector2 p = Flat(island.position + island.ship->position);
    // The map is centred on the origin, so half its size is the limit: 400 by 300 with a clearance
    // of 10 would leave x within ±190 and z within ±140.
    const Vector2 room = level_.fullMap * 0.5f - Vector2{kShipClearance};
    if (std::abs(p.x) > room.x || std::abs(p.y) > room.y)
        Problem(path, "expected at sea inside the map, at least " + Num(kShipClearance) +
                          " units from its edge (x within ±" + Num(room.x) + ", z within ±" +
                          Num(room.y) + "), got " + Point(p) + " in the world");
    // The own island is included: the ship must keep clear of that shore too.
    for (std::size_t k = 0; k < level_.islands.size(); ++k) {
        const float off = Polygon::DistanceOutside(worldShores_[k], p);
        const std::string whose = k == i ? "its own island" : IslandName(level_, k);
        if (off <= 0)
            Problem(path, "expected a position at sea, but it lies on " + whose + "'s ground");
        else if (off < kShipClearance)
            Problem(path, "expected at least " + Num(kShipClearance) + " units off " + whose +
                              "'s shore, got " + Num(off));
    }
    // With the loop above, this leaves a band round the own shore: at least kShipClearance off it
    // and at most kShipReach.
    const float own = Polygon::DistanceOutside(worldShores_[i], p);
    if (own > kShipReach)
        Problem(path, "expected within " + Num(kShipReach) +
                          " units of its island's shore (boarding reaches no further), got " +
                          Num(own));
    // Centres decide here, not shores: a ship 30 units from its own centre and 25 from a
    // neighbour's is refused even when it lies close to its own shore. Equal distances pass.
    const float mine = glm::length(p - Flat(island.position));
    for (std::size_t k = 0; k < level_.islands.size(); ++k)
        if (k != i && glm::length(p - Flat(level_.islands[k].position)) < mine)
            Problem(path,
                    "expected nearer its own island's centre than any other (a ship "
                    "boards from the island nearest to it), but " +
                        IslandName(level_, k) + "'s centre is nearer");
}

void LevelChecks::LandingZone(std::size_t i, const std::string& at) {
    const Island& island = level_.islands[i];
    const LevelData::LandingZone& zone = island.landingZone;
    const std::string path = at + "/landingZone";
    // Minimum and maximum reach are separate tests, since a lopsided zone can fall short on one
    // side and go too far on another, and then gets both problems.
    if (const auto gap = LevelGeometry::Uncovered(zone, shores_[i], kZoneMinReach))
        Problem(path, "expected to reach at least " + Num(kZoneMinReach) +
                          " units past the shore all round, but it leaves out " + Point(*gap));
    const float reach = LevelGeometry::Reach(zone, shores_[i]);
    if (reach > kZoneMaxReach)
        Problem(path, "expected no part further than " + Num(kZoneMaxReach) +
                          " units from the shore (a landing looks for ground no further), "
                          "but it reaches " +
                          Num(reach));
    // Zones are kept relative to their islands and have to be moved into the world before two can
    // be compared.
    const std::vector<Vector2> mine = Shifted(LevelGeometry::Outline(zone), Flat(island.position));
    for (std::size_t k = 0; k < i; ++k) {
        const Island& other = level_.islands[k];
        if (Polygon::Overlap(
                mine, Shifted(LevelGeometry::Outline(other.landingZone), Flat(other.position))))
            Problem(path, "expected clear of " + IslandName(level_, k) +
                              "'s landing zone, but they overlap (a ship leaving one while "
                              "inside the other would lose \"Off Board\")");
    }
}

std::optional<Vector2> LevelChecks::OffMap(const std::vector<Vector2>& worldShore,
                                           Vector2 fullMap) {
    const Vector2 half = fullMap * 0.5f;
    // Testing the corners is enough: the map is a convex rectangle, so straight edges between
    // corners inside it stay inside. The negated test also catches NaN, for which any comparison
    // is false. A corner exactly on the edge passes.
    for (const Vector2& p : worldShore)
        if (!(std::abs(p.x) <= half.x && std::abs(p.y) <= half.y)) return p;
    return std::nullopt;
}

std::string LevelChecks::OffMapMessage(Vector2 fullMap, Vector2 corner) {
    const Vector2 half = fullMap * 0.5f;
    return "expected inside the map (x within ±" + Num(half.x) + ", z within ±" + Num(half.y) +
           "), but the shore reaches " + Point(corner);
}

// Only adds to the two lists; what they already hold stays.
void LevelChecks::Check(const LevelData& level, std::vector<LevelProblem>& problems,
                        std::vector<LevelProblem>& warnings) {
    LevelChecks(level, problems, warnings).Run();
}
