#pragma once

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/level/LevelData.h"
#include "content/level/LevelProblem.h"

// Reads a parsed level file into LevelData, field by field: types, ranges, kinds, missing and
// unknown fields, with the JSON pointer of each problem. It does not look at where things
// stand (LevelChecks does, once the fields are sound). Keys starting with "_" are notes and
// are skipped. Throws nothing.
class LevelReader {
public:
    using Json = nlohmann::json;

    // Problems are appended to `problems`, each naming `file`.
    LevelReader(std::string file, std::vector<LevelProblem>& problems);

    // The level, or nothing when any field was wrong.
    std::optional<LevelData> Read(const Json& root);

    // Where an island's default landing zone reaches out to, beyond its shore (units).
    static constexpr float kDefaultMargin = 6.0f;
    static constexpr float kDefaultZoneHeight = 6.0f;
    static constexpr int kMaxIslands = 4;
    static constexpr int kMaxStacks = 16;
    static constexpr int kMaxCorners = 256;
    // Depots, mines, flags or buildings an island may list (each).
    static constexpr std::size_t kMaxItems = 32;
    // The largest side of the map (units): the sea is cut into cells and the ships' mesh
    // built over all of it.
    static constexpr float kMaxMap = 2000.0f;

private:
    void Problem(const std::string& path, std::string message);

    // Checks that `j` is an object whose fields are all in `known`; false when not an object.
    bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> known,
                const char* what);
    // The field, or nullptr; a missing required field is a problem saying what it is for.
    const Json* Field(const Json& obj, const std::string& path, const char* key,
                      const char* requiredFor = nullptr);

    std::optional<float> Number(const Json& j, const std::string& path);
    std::optional<int> Whole(const Json& j, const std::string& path);
    std::optional<Vector2> Pair(const Json& j, const std::string& path, const char* what);
    std::optional<Vector3> Triple(const Json& j, const std::string& path, const char* what);

    // A number field with a default (nullopt: required), positive or unbounded.
    enum class Range { Any, Positive, Fraction, NonNegative };
    float NumberField(const Json& obj, const std::string& path, const char* key,
                      std::optional<float> fallback, Range range,
                      const char* requiredFor = nullptr);
    // A text field into `out`, which keeps its default when the field is absent.
    void TextField(const Json& obj, const std::string& path, const char* key, std::string& out);
    // A size [x, y, z] field, each part above 0, into `out` (left as it was when absent).
    void SizeField(const Json& obj, const std::string& path, const char* key, Vector3& out,
                   const char* requiredFor = nullptr);
    // Every field of `keys` present in `obj` is a problem: the `shape` in use takes `takes`.
    void Unused(const Json& obj, const std::string& path, std::initializer_list<const char*> keys,
                const std::string& shape, const char* takes);
    // A position [x, z] on the ground (y = height) or at sea (height 0).
    Vector3 PositionField(const Json& obj, const std::string& path, const char* key,
                          std::optional<Vector2> fallback, float height,
                          const char* requiredFor = nullptr);

    // `true`, `false` or an object of RivalStats fields over the defaults.
    void ReadRivals(const Json& j, const std::string& path, LevelData& level);
    void ReadIsland(const Json& j, const std::string& path, int index, LevelData::Island& island);
    void ReadGround(const Json& j, const std::string& path, LevelData::Ground& ground);
    void ReadMarket(const Json& j, const std::string& path, float height, LevelData::Market& m);
    void ReadDepot(const Json& j, const std::string& path, float height, LevelData::Depot& d);
    void ReadBuilding(const Json& j, const std::string& path, int index, float height,
                      LevelData::Building& b);
    // A zone left out is fitted round the ground, once its shore is known to be in the map.
    void ReadLandingZone(const Json* j, const std::string& path, LevelData::Island& island,
                         bool groundSound);
    // Fighters, workers and deer a new game's island would start with, against what play holds.
    void Counts(const std::string& path, const LevelData::Island& island);
    // Each element of an array field (optional: absent is empty) read by `each`.
    template <typename Each>
    void Array(const Json& obj, const std::string& path, const char* key, const char* what,
               Each&& each);

    std::string file_;
    std::vector<LevelProblem>& problems_;
    std::size_t firstProblem_ = 0;
    std::optional<Vector2> map_;  // the map's size, once read sound
};
