#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/level/LevelData.h"
#include "content/level/LevelProblem.h"

// Where things stand in a level whose fields are sound (LevelReader): islands inside the map
// and apart, furniture on its own island's ground and out of its buildings, ships at sea
// near their island, landing zones that a ship can touch and land from. Each problem names
// the JSON pointer of the field to change.
class LevelChecks {
public:
    // How close a ship may lie to a shore or to the map's edge: the ships' mesh keeps its
    // 1.5-unit radius off both and is cut in 1-unit cells (units).
    static constexpr float kShipClearance = 3.0f;
    // How far from its island's shore a ship may lie: boarding sends each character to the
    // point 6 units from the ship and looks for ground within 10 units of it (units).
    static constexpr float kShipReach = 12.0f;
    // A landing zone must reach this far past the shore all round, or a ship held off the
    // shore by the ships' mesh might never touch it (units).
    static constexpr float kZoneMinReach = kShipClearance;
    // No part of a landing zone may be further than this from the shore: landing moves each
    // character 6 units inland and looks for ground within 10 units (units).
    static constexpr float kZoneMaxReach = 12.0f;

    // Appends every problem found; `level.file` names the file. Warnings are what a level may
    // do but a designer should know: an island without a ship (the player starts on a random
    // island, and one who starts there cannot leave it).
    static void Check(const LevelData& level, std::vector<LevelProblem>& problems,
                      std::vector<LevelProblem>& warnings);

    // The first corner of a shore (world (x, z)) outside a map of `fullMap` centred on the
    // origin, or nothing; and the problem that says so.
    static std::optional<Vector2> OffMap(const std::vector<Vector2>& worldShore, Vector2 fullMap);
    static std::string OffMapMessage(Vector2 fullMap, Vector2 corner);

private:
    LevelChecks(const LevelData& level, std::vector<LevelProblem>& problems,
                std::vector<LevelProblem>& warnings);
    void Run();
    void Problem(const std::string& path, std::string message);
    void MapAndNeighbours(std::size_t i, const std::string& at);
    // A point, with a round footprint of `radius` about it, on island i's ground.
    void OnGround(std::size_t i, const std::string& path, Vector3 position, float radius);
    void BoxOnGround(std::size_t i, const std::string& path, const std::vector<Vector2>& box);
    void ClearOfBuildings(std::size_t i, const std::string& path, Vector3 position);
    void Furniture(std::size_t i, const std::string& at);
    void ShipOf(std::size_t i, const std::string& at);
    void LandingZone(std::size_t i, const std::string& at);

    const LevelData& level_;
    std::vector<LevelProblem>& problems_;
    std::vector<LevelProblem>& warnings_;
    std::vector<std::vector<Vector2>> shores_;       // each island's, local
    std::vector<std::vector<Vector2>> worldShores_;  // each island's, world (x, z)
    std::vector<std::vector<Vector2>> footprints_;   // the current island's buildings, local
};
