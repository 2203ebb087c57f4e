/*
 * Turns a parsed JSON document into a LevelData by walking it from the root down: level fields
 * first, then each island with its parts, then the rivals. Small helpers look up a field, check
 * its type and range, and append what is wrong to a shared problem list instead of stopping, so
 * one run reports as much as it can. Values read after a problem are placeholders; Read compares
 * the length of the list at its start and end and hands out a level only when nothing was added.
 * Order matters: the map size comes before the islands, and an island's ground before whatever
 * stands on it.
 */
#include "content/level/LevelReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/level/LevelChecks.h"
#include "content/level/LevelGeometry.h"
#include "content/level/Polygon.h"
#include "content/tuning/TuningReader.h"
#include "flow/CountDisplay.h"
#include "world/Island.h"

namespace {

using Json = nlohmann::json;

// The root's path is the empty string, so its field "par" becomes "/par". The key is escaped
// because a "/" inside it would otherwise read as a further step of the pointer.
std::string Join(const std::string& path, const std::string& key) {
    return path + "/" + LevelProblem::PointerStep(key);
}

std::string Join(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

std::string Got(const Json& j) { return LevelProblem::Got(j); }

// Lists the names separated by ", " for the "expected one of" messages; the names are written
// bare, without quotation marks.
std::string Quoted(std::initializer_list<const char*> names) {
    std::string out;
    for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// std::to_string writes a float with six decimals, which is too noisy for a message.
std::string Decimal(float v) {
    std::string s = std::to_string(v);
    // "6.500000" reads as 6.5.
    if (s.find('.') != std::string::npos) {
        // The search for the last non-zero character stops at the point at the latest, so zeros
        // before it survive: "40.000000" becomes "40." here and "40" once the point is dropped.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace

// The list is held by reference, so it must outlive the reader. It may already hold problems when
// the reader is made; Read counts from where it starts.
LevelReader::LevelReader(std::string file, std::vector<LevelProblem>& problems)
    : file_(std::move(file)), problems_(problems) {}

// A problem with the root itself gets the path "/", because LevelProblem takes an empty path to
// mean the file as a whole and would leave the place out of the text.
void LevelReader::Problem(const std::string& path, std::string message) {
    problems_.push_back({file_, path.empty() ? "/" : path, std::move(message)});
}

// Returns false only when the value is not an object, since then there are no fields to read.
// Unknown fields are reported but still give true: the caller goes on to read the known ones, and
// the recorded problem is enough to have the level rejected at the end.
bool LevelReader::Object(const Json& j, const std::string& path,
                         std::initializer_list<const char*> known, const char* what) {
    if (!j.is_object()) {
        Problem(path, std::string("expected ") + what + " (an object), got " + Got(j));
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        // A key that starts with "_" is let through at any level of the file, which gives authors
        // room for notes: "_why" passes, while "raduis" in a mine is reported.
        if (!key.empty() && key[0] == '_') continue;
        const std::string& name = key;  // a lambda may not capture a structured binding in clang 14
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return name == k; }))
            Problem(Join(path, key), "unknown field of " + std::string(what) +
                                         " (expected one of: " + Quoted(known) + ")");
    }
    return true;
}

// Gives a pointer into the document, valid as long as the document is, or null when the key is
// missing. `requiredFor` decides whether that is a problem: with a text, the absence is reported
// with it as the reason; with null the field is optional. A key written with the JSON value null
// counts as present, so it goes on to fail the caller's type check.
const LevelReader::Json* LevelReader::Field(const Json& obj, const std::string& path,
                                            const char* key, const char* requiredFor) {
    const auto it = obj.find(key);
    if (it != obj.end()) return &*it;
    if (requiredFor) Problem(Join(path, key), std::string("missing (") + requiredFor + ")");
    return nullptr;
}

std::optional<float> LevelReader::Number(const Json& j, const std::string& path) {
    if (!j.is_number()) {
        Problem(path, "expected a number, got " + Got(j));
        return std::nullopt;
    }
    // The check for finiteness comes after the narrowing to float, because a number such as 1e39
    // is finite as a double but beyond what a float holds.
    const float v = static_cast<float>(j.get<double>());
    if (!std::isfinite(v)) {
        Problem(path, "expected a finite number, got one too large to hold");
        return std::nullopt;
    }
    return v;
}

// Takes whole numbers from minus to plus one million. One written with a fraction part of zero
// counts too, so 3.0 gives 3 while 3.5 is reported. A value that fails either branch falls through
// to the one message at the end.
std::optional<int> LevelReader::Whole(const Json& j, const std::string& path) {
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v >= -1000000 && v <= 1000000) return static_cast<int>(v);
    } else if (j.is_number_float()) {
        const double v = j.get<double>();
        // Size and wholeness are settled before the cast, as converting a double outside int's
        // range is undefined.
        if (std::isfinite(v) && v == std::floor(v) && std::abs(v) <= 1e6)
            return static_cast<int>(v);
    }
    Problem(path, "expected a whole number, got " + Got(j));
    return std::nullopt;
}

// Reads a two-element list as a Vector2 whose y holds the file's z; callers that build a world
// position must move it across. A wrong shape gives one problem for the whole list, with `what`
// naming the form expected.
std::optional<Vector2> LevelReader::Pair(const Json& j, const std::string& path, const char* what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        Problem(path, std::string("expected ") + what + ", got " + Got(j));
        return std::nullopt;
    }
    // Both numbers are read before either is tested, so a pair with two oversized numbers yields
    // two problems, at ".../0" and ".../1".
    const auto x = Number(j[0], Join(path, 0)), z = Number(j[1], Join(path, 1));
    if (!x || !z) return std::nullopt;
    return Vector2{*x, *z};
}

// The three-number counterpart of Pair, with the same split between one problem for a wrong shape
// and one for each number too large.
std::optional<Vector3> LevelReader::Triple(const Json& j, const std::string& path,
                                           const char* what) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number()) {
        Problem(path, std::string("expected ") + what + ", got " + Got(j));
        return std::nullopt;
    }
    const auto x = Number(j[0], Join(path, 0)), y = Number(j[1], Join(path, 1)),
               z = Number(j[2], Join(path, 2));
    if (!x || !y || !z) return std::nullopt;
    return Vector3{*x, *y, *z};
}

// A fallback makes the field optional, and `requiredFor` is then ignored. The result is always a
// usable float, never a sign of failure: the fallback or 0 when there is no readable number, and
// the number itself even when it is out of range. A caller that needs to know whether the read
// went well has to compare the length of the problem list before and after.
float LevelReader::NumberField(const Json& obj, const std::string& path, const char* key,
                               std::optional<float> fallback, Range range,
                               const char* requiredFor) {
    const Json* j = Field(obj, path, key, fallback ? nullptr : requiredFor);
    if (!j) return fallback.value_or(0);
    const std::string at = Join(path, key);
    const std::optional<float> v = Number(*j, at);
    if (!v) return fallback.value_or(0);
    // The bounds differ at zero: Positive refuses 0, NonNegative takes it, and Fraction takes both
    // 0 and 1. The fallback never comes this far, so it may lie outside the range.
    switch (range) {
        case Range::Any:
            break;
        case Range::Positive:
            if (*v <= 0) Problem(at, "expected a number above 0, got " + Got(*j));
            break;
        case Range::Fraction:
            if (*v < 0 || *v > 1) Problem(at, "expected a number from 0 to 1, got " + Got(*j));
            break;
        case Range::NonNegative:
            if (*v < 0) Problem(at, "expected a number of 0 or more, got " + Got(*j));
            break;
    }
    return *v;
}

// Builds a world position from the file's [x, z] by putting `height` in between: [3, 5] on ground
// of height 1 becomes (3, 1, 5).
Vector3 LevelReader::PositionField(const Json& obj, const std::string& path, const char* key,
                                   std::optional<Vector2> fallback, float height,
                                   const char* requiredFor) {
    const Json* j = Field(obj, path, key, fallback ? nullptr : requiredFor);
    std::optional<Vector2> p = fallback;
    // A field that is present but malformed replaces the fallback with nothing, so the position
    // ends up at x 0, z 0; the problem is already recorded by then.
    if (j) p = Pair(*j, Join(path, key), "a position [x, z]");
    const Vector2 v = p.value_or(Vector2{0, 0});
    return {v.x, height, v.y};
}

// `out` is changed only by a valid text. Callers put the default name in it beforehand, and a
// missing or wrong field leaves that default standing.
void LevelReader::TextField(const Json& obj, const std::string& path, const char* key,
                            std::string& out) {
    const Json* j = Field(obj, path, key);
    if (!j) return;
    if (j->is_string())
        out = j->get<std::string>();
    else
        Problem(Join(path, key), "expected a text, got " + Got(*j));
}

// Like TextField, leaves `out` as it was unless three sizes above 0 are given. One zero or
// negative size refuses the whole triple, so a mix of old and new sizes cannot arise.
void LevelReader::SizeField(const Json& obj, const std::string& path, const char* key, Vector3& out,
                            const char* requiredFor) {
    const Json* j = Field(obj, path, key, requiredFor);
    if (!j) return;
    const std::string at = Join(path, key);
    if (const auto s = Triple(*j, at, "a size [x, y, z]")) {
        if (s->x > 0 && s->y > 0 && s->z > 0)
            out = *s;
        else
            Problem(at, "expected three sizes above 0, got " + Got(*j));
    }
}

// These keys are known to Object, which therefore lets them pass; here they are reported because
// the shape chosen makes no use of them. A circle with "points" is one such case.
void LevelReader::Unused(const Json& obj, const std::string& path,
                         std::initializer_list<const char*> keys, const std::string& shape,
                         const char* takes) {
    for (const char* key : keys)
        if (obj.contains(key))
            Problem(Join(path, key), "not used by a " + shape + " (it takes " + takes + ")");
}

// Walks an optional list and calls `each` with the element, its pointer such as
// "/islands/0/mines/2", and its index. A missing list means no items and is no problem.
template <typename Each>
void LevelReader::Array(const Json& obj, const std::string& path, const char* key, const char* what,
                        Each&& each) {
    const Json* j = Field(obj, path, key);
    if (!j) return;
    const std::string at = Join(path, key);
    if (!j->is_array()) {
        Problem(at, std::string("expected a list of ") + what + ", got " + Got(*j));
        return;
    }
    // The limit is tested before the first item is read, so an overlong list gives one problem
    // rather than one or more per item, and nothing is appended for it.
    if (j->size() > kMaxItems) {
        Problem(at, "expected at most " + std::to_string(kMaxItems) + " " + what +
                        " an island, got " + std::to_string(j->size()));
        return;
    }
    for (std::size_t i = 0; i < j->size(); ++i) each((*j)[i], Join(at, i), static_cast<int>(i));
}

std::optional<LevelData> LevelReader::Read(const Json& root) {
    // The list may hold entries from before this call. Remembering its length lets the end of Read
    // judge this document alone.
    firstProblem_ = problems_.size();
    LevelData level;
    level.file = file_;
    // The name defaults to the file name without folder and extension, "03" for "levels/03.json",
    // and is set before the "name" field gets its chance to replace it.
    level.name = std::filesystem::path(file_).stem().string();
    if (!Object(root, "",
                {"name", "fullMap", "enableDistance", "disableDistance", "par", "islands", "tuning",
                 "rivals"},
                "a level"))
        return std::nullopt;

    TextField(root, "", "name", level.name);
    if (const Json* map = Field(root, "", "fullMap", "the map's size [x, z], centred on 0")) {
        if (const auto size = Pair(*map, "/fullMap", "the map's size [x, z]")) {
            if (size->x > 0 && size->y > 0 && size->x <= kMaxMap && size->y <= kMaxMap) {
                level.fullMap = *size;
                // `map_` is set only for a sound size. ReadLandingZone needs it to fit a zone,
                // which is why "fullMap" has to be read before the islands.
                map_ = *size;
            } else {
                Problem("/fullMap", "expected two sizes above 0 and at most " + Decimal(kMaxMap) +
                                        " ([x, z]), got " + Got(*map));
            }
        }
    }
    const std::size_t before = problems_.size();
    level.enableDistance = NumberField(root, "", "enableDistance", 40.0f, Range::Positive);
    level.disableDistance = NumberField(root, "", "disableDistance", 60.0f, Range::Positive);
    // The two distances are compared only if both were read without a problem, since a placeholder
    // would produce a misleading second message. Equal values are refused too: an enableDistance
    // of 60 with the default disableDistance of 60 is a problem.
    if (problems_.size() == before && level.enableDistance >= level.disableDistance)
        Problem("/enableDistance", "expected less than disableDistance (" +
                                       Decimal(level.disableDistance) + "), got " +
                                       Decimal(level.enableDistance));
    // The fallback 0 lies outside the permitted range, so a par of 0 in the result means the file
    // gave none; writing 0 in the file is reported.
    level.par = NumberField(root, "", "par", 0.0f, Range::Positive);

    // The tuning reader appends to the same list under the "/tuning" prefix, so its problems also
    // count in the check at the end of Read.
    if (const Json* tuning = Field(root, "", "tuning"))
        if (auto patch = TuningReader(file_, problems_).ReadSome(*tuning, "/tuning"))
            level.tuning = std::move(*patch);

    if (const Json* islands = Field(root, "", "islands", "the level's islands, 1 to 4")) {
        if (!islands->is_array()) {
            Problem("/islands", "expected a list of islands, got " + Got(*islands));
        } else {
            // A wrong number of islands is reported without stopping, so mistakes inside the
            // islands are still found in the same run.
            if (islands->empty() || islands->size() > kMaxIslands)
                Problem("/islands", "expected 1 to " + std::to_string(kMaxIslands) +
                                        " islands (one per team), got " +
                                        std::to_string(islands->size()));
            // The list gets its full size first, and each island is then filled in place at its
            // own index.
            level.islands.resize(islands->size());
            for (std::size_t i = 0; i < islands->size(); ++i)
                ReadIsland((*islands)[i], Join("/islands", i), static_cast<int>(i),
                           level.islands[i]);
        }
    }
    if (const Json* rivals = Field(root, "", "rivals")) ReadRivals(*rivals, "/rivals", level);
    // Tested last, once the sections have had their turn. This is what keeps the placeholders of
    // the helpers out of any level that is handed on.
    if (problems_.size() > firstProblem_) return std::nullopt;
    return level;
}

// Fills one island from its object. The ground goes first because its height becomes the y of the
// things placed on it, and the landing zone follows the position and ground because fitting it
// uses both. Returns nothing: failure shows only in the problem list.
void LevelReader::ReadIsland(const Json& j, const std::string& path, int index,
                             LevelData::Island& island) {
    island.name = "Island " + std::to_string(index);
    if (!Object(j, path,
                {"name", "position", "ground", "market", "depots", "mines", "flags", "column",
                 "buildings", "ship", "deer", "landingZone", "minMaxFighterCount", "hunterPercent",
                 "minerPercent", "deerPercent"},
                "an island"))
        return;
    TextField(j, path, "name", island.name);
    island.position =
        PositionField(j, path, "position", std::nullopt, 0, "where the island stands [x, z]");

    const std::size_t beforeGround = problems_.size();
    if (const Json* ground = Field(j, path, "ground", "every island needs its ground"))
        ReadGround(*ground, Join(path, "ground"), island.ground);
    // Any problem found while reading the ground clears this flag, which keeps ReadLandingZone
    // from fitting a zone round a half-read shore.
    const bool groundSound = problems_.size() == beforeGround && j.contains("ground");
    const float h = island.ground.height;

    if (const Json* market = Field(j, path, "market", "every island needs a market"))
        ReadMarket(*market, Join(path, "market"), h, island.market);
    // The entry is appended before it is read, here and in the lists below, so a bad element still
    // takes its place, holding defaults, and is thrown away with the rest of the level.
    Array(j, path, "depots", "depots", [&](const Json& e, const std::string& at, int) {
        ReadDepot(e, at, h, island.depots.emplace_back());
    });
    Array(j, path, "mines", "mines", [&](const Json& e, const std::string& at, int) {
        LevelData::Mine& mine = island.mines.emplace_back();
        if (!Object(e, at, {"position", "radius"}, "a mine")) return;
        mine.position = PositionField(e, at, "position", std::nullopt, h, "where the mine stands");
        mine.radius = NumberField(e, at, "radius", 1.0f, Range::Positive);
    });
    Array(j, path, "flags", "flags", [&](const Json& e, const std::string& at, int) {
        LevelData::Flag& flag = island.flags.emplace_back();
        if (!Object(e, at, {"position"}, "a flag")) return;
        flag.position = PositionField(e, at, "position", std::nullopt, h, "where the flag stands");
    });
    if (const Json* column = Field(j, path, "column", "every island needs a column")) {
        const std::string at = Join(path, "column");
        if (Object(*column, at, {"position", "radius"}, "a column")) {
            island.column.position =
                PositionField(*column, at, "position", std::nullopt, h, "where the column stands");
            island.column.radius = NumberField(*column, at, "radius", 0.5f, Range::Positive);
        }
    }
    Array(j, path, "buildings", "buildings", [&](const Json& e, const std::string& at, int b) {
        ReadBuilding(e, at, b, h, island.buildings.emplace_back());
    });
    if (const Json* ship = Field(j, path, "ship")) {
        const std::string at = Join(path, "ship");
        if (Object(*ship, at, {"position", "heading"}, "a ship")) {
            // The ship is created only once its value proves to be an object, so an island without
            // the field keeps an empty optional. Its position gets height 0 instead of the
            // ground's.
            LevelData::Ship& s = island.ship.emplace(LevelData::Ship{});
            s.position = PositionField(*ship, at, "position", std::nullopt, 0,
                                       "where the ship lies at sea [x, z]");
            s.heading = NumberField(*ship, at, "heading", 0.0f, Range::Any);
        }
    }
    if (const Json* deer = Field(j, path, "deer")) {
        const std::string at = Join(path, "deer");
        if (Object(*deer, at, {"centre", "radius"}, "the deer area")) {
            island.deer.centre = PositionField(*deer, at, "centre", Vector2{0, 0}, h);
            island.deer.radius = NumberField(*deer, at, "radius", 8.0f, Range::Positive);
        }
    } else {
        // Without the field the centre still has to be raised to the ground's height, which is
        // known only after the ground has been read; the radius stays as the struct has it.
        island.deer.centre = {0, h, 0};
    }
    // A missing landing zone is passed on as null, as it is not a mistake: the zone is then fitted
    // with the default margin and height.
    ReadLandingZone(Field(j, path, "landingZone"), Join(path, "landingZone"), island, groundSound);

    // Marks the list before the fighter range and the percentages, so that the test at the end
    // covers both.
    const std::size_t beforeCounts = problems_.size();
    if (const Json* range = Field(j, path, "minMaxFighterCount")) {
        const std::string at = Join(path, "minMaxFighterCount");
        if (!range->is_array() || range->size() != 2) {
            Problem(at, "expected [min, max] fighters, got " + Got(*range));
        } else {
            const auto lo = Whole((*range)[0], Join(at, 0)), hi = Whole((*range)[1], Join(at, 1));
            if (lo && hi) {
                // Equal bounds are allowed, so [5, 5] passes, while [0, 5] fails on the minimum
                // and [6, 5] on the order. The else keeps a range wrong in both ways to one
                // message.
                if (*lo < 1)
                    Problem(at, "expected a minimum of at least 1 (the island's leader), got " +
                                    std::to_string(*lo));
                else if (*lo > *hi)
                    Problem(at, "expected the minimum (" + std::to_string(*lo) +
                                    ") not above the maximum (" + std::to_string(*hi) + ")");
                island.minMaxFighterCount = {*lo, *hi};
            }
        }
    }
    const std::size_t beforePercents = problems_.size();
    island.hunterPercent = NumberField(j, path, "hunterPercent", 0.8f, Range::Fraction);
    island.minerPercent = NumberField(j, path, "minerPercent", 0.5f, Range::Fraction);
    island.deerPercent = NumberField(j, path, "deerPercent", 1.2f, Range::NonNegative);
    // Counts multiplies the fighter range by the percentages, so it runs only when those fields
    // gave no problem; otherwise it would complain about numbers nobody wrote.
    if (problems_.size() == beforeCounts && beforePercents == problems_.size())
        Counts(path, island);
}

// Checks the largest crew an island could start with against the limits on saved counts. It
// expects a range and percentages already found sound by ReadIsland.
void LevelReader::Counts(const std::string& path, const LevelData::Island& island) {
    // A new game's island draws up to this many fighters (the maximum is excluded, unless it
    // equals the minimum), and workers and deer in proportion: what a resumed game would take
    // from a save is what a new one may start with.
    const Vector2Int range = island.minMaxFighterCount;
    // For [3, 8] this is max(3, 7) = 7, as 8 itself is not drawn; for [5, 5] it is max(5, 4) = 5.
    const int most = std::max(range.x, range.y - 1);
    const int maxFighters = CountDisplay::kMaxSavedCount;
    if (most > maxFighters) {
        Problem(Join(path, "minMaxFighterCount"),
                "expected at most " + std::to_string(maxFighters) +
                    " fighters an island (a maximum of at most " + std::to_string(maxFighters + 1) +
                    ", which is never drawn), got [" + std::to_string(range.x) + ", " +
                    std::to_string(range.y) + "]");
        // With too many fighters the proportional counts would likely be too high as well, so they
        // are left unchecked until the range is mended.
        return;
    }
    const struct {
        const char* key;
        const char* what;
        float percent;
    } kinds[] = {{"hunterPercent", "hunters", island.hunterPercent},
                 {"minerPercent", "miners", island.minerPercent},
                 {"deerPercent", "deer", island.deerPercent}};
    const int maxEach = Island::kMaxSavedCount;
    for (const auto& kind : kinds) {
        const float drawn = kind.percent * static_cast<float>(most);
        // The rounded count is what is compared: 7 fighters at 0.8 give 5.6, which counts as 6.
        // The comparison stays in float because a percentage such as deerPercent has no upper
        // bound here.
        if (std::nearbyint(drawn) <= static_cast<float>(maxEach)) continue;
        Problem(Join(path, kind.key),
                "expected at most " + std::to_string(maxEach) + " " + kind.what +
                    " an island, but " + Decimal(kind.percent) + " per fighter of up to " +
                    std::to_string(most) + " fighters (minMaxFighterCount) makes up to " +
                    (drawn < 1e9f ? std::to_string(static_cast<long long>(std::nearbyint(drawn)))
                                  : std::string("more than a billion")));
    }
}

// Reads the height, then the fields of the one shape named. ReadIsland takes the height from the
// result even when the shape fails, so it is read before the first return that a missing shape can
// cause.
void LevelReader::ReadGround(const Json& j, const std::string& path, LevelData::Ground& ground) {
    if (!Object(j, path, {"shape", "radius", "radii", "heading", "points", "height"}, "a ground"))
        return;
    ground.height = NumberField(j, path, "height", 1.0f, Range::Positive);
    const Json* shape = Field(j, path, "shape", "\"circle\", \"ellipse\" or \"polygon\"");
    if (!shape) return;
    const std::string name = shape->is_string() ? shape->get<std::string>() : "";
    // Each shape takes its own fields; another shape's field is a mistake worth naming.
    if (name == "circle") {
        ground.shape = LevelData::Ground::Shape::Circle;
        Unused(j, path, {"radii", "heading", "points"}, name, "\"radius\"");
        ground.radius =
            NumberField(j, path, "radius", std::nullopt, Range::Positive, "a circle's radius");
    } else if (name == "ellipse") {
        ground.shape = LevelData::Ground::Shape::Ellipse;
        Unused(j, path, {"radius", "points"}, name, "\"radii\" and \"heading\"");
        if (const Json* radii = Field(j, path, "radii", "an ellipse's radii [x, z]")) {
            const std::string at = Join(path, "radii");
            // The second number is the radius along z, held in y. Both must be above 0 or the
            // ground keeps the radii it had.
            if (const auto r = Pair(*radii, at, "radii [x, z]")) {
                if (r->x > 0 && r->y > 0)
                    ground.radii = *r;
                else
                    Problem(at, "expected two radii above 0, got " + Got(*radii));
            }
        }
        ground.heading = NumberField(j, path, "heading", 0.0f, Range::Any);
    } else if (name == "polygon") {
        ground.shape = LevelData::Ground::Shape::Polygon;
        Unused(j, path, {"radius", "radii", "heading"}, name, "\"points\"");
        const Json* points = Field(j, path, "points", "the shore's corners [[x, z], ...]");
        if (!points) return;
        const std::string at = Join(path, "points");
        // Fewer than three corners enclose no area. The upper limit is applied here too, before
        // any corner is stored or the outline is examined.
        if (!points->is_array() || points->size() < 3 || points->size() > kMaxCorners) {
            Problem(at, "expected 3 to " + std::to_string(kMaxCorners) +
                            " corners [[x, z], ...], got " + Got(*points));
            return;
        }
        // The outline is examined only if every corner was read. A bad corner is left out of the
        // list, so a square with one would be judged as a triangle, and the verdict would be about
        // a shape the file does not describe.
        const std::size_t before = problems_.size();
        for (std::size_t i = 0; i < points->size(); ++i)
            if (const auto p = Pair((*points)[i], Join(at, i), "a corner [x, z]"))
                ground.points.push_back(*p);
        if (problems_.size() == before)
            if (const std::string problem = Polygon::SimpleProblem(ground.points); !problem.empty())
                Problem(at, "expected the outline of one piece of land, but " + problem);
    } else {
        Problem(Join(path, "shape"),
                "expected \"circle\", \"ellipse\" or \"polygon\", got " + Got(*shape));
    }
}

// `height` is the ground's and becomes the market's y. The size may be left out, in which case the
// one already in `m` stands.
void LevelReader::ReadMarket(const Json& j, const std::string& path, float height,
                             LevelData::Market& m) {
    if (!Object(j, path, {"position", "heading", "size"}, "a market")) return;
    m.position =
        PositionField(j, path, "position", std::nullopt, height, "where the market stands");
    m.heading = NumberField(j, path, "heading", 0.0f, Range::Any);
    SizeField(j, path, "size", m.size);
}

// Reads one depot into an entry the caller has already appended. Each field is checked on its own,
// so a wrong kind does not hide a wrong radius or stack count.
void LevelReader::ReadDepot(const Json& j, const std::string& path, float height,
                            LevelData::Depot& d) {
    if (!Object(j, path, {"kind", "position", "heading", "stacks", "radius"}, "a depot")) return;
    if (const Json* kind = Field(j, path, "kind", "\"meat\" or \"gold\"")) {
        const std::string k = kind->is_string() ? kind->get<std::string>() : "";
        if (k == "meat")
            d.kind = ResourceType::Meat;
        else if (k == "gold")
            d.kind = ResourceType::Gold;
        else
            Problem(Join(path, "kind"), "expected \"meat\" or \"gold\", got " + Got(*kind));
    }
    d.position = PositionField(j, path, "position", std::nullopt, height, "where the depot stands");
    d.heading = NumberField(j, path, "heading", 0.0f, Range::Any);
    d.radius = NumberField(j, path, "radius", 1.0f, Range::Positive);
    if (const Json* stacks = Field(j, path, "stacks")) {
        const std::string at = Join(path, "stacks");
        // Two checks in a row: Whole refuses 2.5 or a text with its own message, and the range
        // test sees only whole numbers. If either fails, the depot keeps its default stacks.
        if (const auto n = Whole(*stacks, at)) {
            if (*n >= 1 && *n <= kMaxStacks)
                d.stacks = *n;
            else
                Problem(at, "expected a whole number from 1 to " + std::to_string(kMaxStacks) +
                                ", got " + Got(*stacks));
        }
    }
}

// The index, counted from 0, gives an unnamed building its default name, so the first is "Building
// 0". Unlike a market, a building has to state its size.
void LevelReader::ReadBuilding(const Json& j, const std::string& path, int index, float height,
                               LevelData::Building& b) {
    b.name = "Building " + std::to_string(index);
    if (!Object(j, path, {"name", "position", "size", "heading"}, "a building")) return;
    TextField(j, path, "name", b.name);
    b.position = PositionField(j, path, "position", std::nullopt, height,
                               "the middle of the building's footprint");
    b.heading = NumberField(j, path, "heading", 0.0f, Range::Any);
    SizeField(j, path, "size", b.size, "the building's size [x, y, z]");
}

// Works in two ways. With a "shape" the zone is taken from the file as written; without one, or
// with no landing zone at all, it is fitted round the ground. `j` is null in the last case, and
// `island` must already have its position and ground.
void LevelReader::ReadLandingZone(const Json* j, const std::string& path, LevelData::Island& island,
                                  bool groundSound) {
    const LevelData::Ground& ground = island.ground;
    LevelData::LandingZone& zone = island.landingZone;
    float margin = kDefaultMargin, height = kDefaultZoneHeight;
    const Json* shape = nullptr;
    if (j) {
        if (!Object(*j, path,
                    {"margin", "height", "shape", "center", "radius", "size", "length", "heading"},
                    "a landing zone"))
            return;
        height = NumberField(*j, path, "height", kDefaultZoneHeight, Range::Positive);
        shape = Field(*j, path, "shape");
    }
    if (!shape) {
        if (j) {
            // Without a shape these fields would have no effect, so each one present is reported
            // instead of being silently dropped.
            for (const char* key : {"center", "radius", "size", "length", "heading"})
                if (j->contains(key))
                    Problem(Join(path, key),
                            "only used with a \"shape\" (\"circle\", \"box\" or \"stadium\"); "
                            "without one the zone is fitted \"margin\" units round the shore");
            margin = NumberField(*j, path, "margin", kDefaultMargin, Range::Positive);
        }
        // Unsound ground or a missing map size has already been reported where it was read, so
        // leaving without a message hides nothing.
        if (!groundSound || !map_) return;
        // The fit samples the shore's surroundings: a shore far outside the map is reported
        // as such rather than fitted.
        std::vector<Vector2> shore = LevelGeometry::Outline(ground);
        // The ground is described relative to its island while the map is centred on 0, so the
        // outline is shifted by the island's position before the two are compared. Again a
        // Vector2's y carries z.
        for (Vector2& p : shore) p += Vector2{island.position.x, island.position.z};
        if (const auto corner = LevelChecks::OffMap(shore, *map_)) {
            // The fault lies with the ground, not the zone, so the last step of the path is
            // swapped: "/islands/0/landingZone" becomes "/islands/0/ground".
            Problem(Join(path.substr(0, path.rfind('/')), "ground"),
                    LevelChecks::OffMapMessage(*map_, *corner));
            return;
        }
        // The fit gets the unshifted ground, so the zone comes out relative to the island, as the
        // ground is.
        zone = LevelGeometry::FitLandingZone(ground, margin, height);
        return;
    }

    // From here on `j` cannot be null, as a shape can only have come from it.
    zone.height = height;
    const std::string name = shape->is_string() ? shape->get<std::string>() : "";
    if (j->contains("margin"))
        Problem(Join(path, "margin"), "not used with a \"shape\": give the zone's own sizes");
    // Read before the shapes part ways because the three of them share it, which is also why no
    // list of unused fields below names "center".
    zone.center = PositionField(*j, path, "center", Vector2{0, 0}, 0);
    if (name == "circle") {
        zone.shape = LevelData::LandingZone::Shape::Circle;
        Unused(*j, path, {"size", "length", "heading"}, name, "\"center\" and \"radius\"");
        zone.radius =
            NumberField(*j, path, "radius", std::nullopt, Range::Positive, "the circle's radius");
    } else if (name == "box") {
        zone.shape = LevelData::LandingZone::Shape::Box;
        Unused(*j, path, {"radius", "length"}, name, "\"center\", \"size\" and \"heading\"");
        zone.heading = NumberField(*j, path, "heading", 0.0f, Range::Any);
        if (const Json* size = Field(*j, path, "size", "the box's size [x, z]")) {
            const std::string at = Join(path, "size");
            if (const auto s = Pair(*size, at, "a size [x, z]")) {
                if (s->x > 0 && s->y > 0)
                    zone.size = *s;
                else
                    Problem(at, "expected two sizes above 0, got " + Got(*size));
            }
        }
    } else if (name == "stadium") {
        // A stadium is the one shape that takes both a radius and a length.
        zone.shape = LevelData::LandingZone::Shape::Stadium;
        Unused(*j, path, {"size"}, name, "\"center\", \"radius\", \"length\" and \"heading\"");
        zone.heading = NumberField(*j, path, "heading", 0.0f, Range::Any);
        zone.radius =
            NumberField(*j, path, "radius", std::nullopt, Range::Positive, "the stadium's radius");
        // A length of 0 is accepted: the two round ends then meet and the zone is a plain circle.
        zone.length = NumberField(*j, path, "length", std::nullopt, Range::NonNegative,
                                  "the distance between the stadium's two round ends");
    } else {
        Problem(Join(path, "shape"),
                "expected \"circle\", \"box\" or \"stadium\", got " + Got(*shape));
    }
}

// Accepts a boolean or an object. True gives the rivals their default stats, and false leaves
// `level.rivals` untouched, just as leaving the field out does.
void LevelReader::ReadRivals(const Json& j, const std::string& path, LevelData& level) {
    if (j.is_boolean()) {
        if (j.get<bool>()) level.rivals = RivalStats{};
        return;
    }
    if (!Object(j, path,
                {"reserve", "targetArmy", "meatShort", "maxHunters", "maxMiners", "attackMargin",
                 "feud", "minArmy", "gracePeriod", "decisionInterval", "seaClearance",
                 "boardingWait", "maxCrossing"},
                "the rivals' tuning (or true / false)"))
        return;
    // Starts from the defaults, and the fields given replace them one by one, so an empty object
    // means the same as true.
    RivalStats r;
    // Reads an optional whole number from 0 to 1000 into `out`, which keeps its default when the
    // key is missing or the value is refused.
    const auto whole = [&](const char* key, int& out) {
        const Json* v = Field(j, path, key);
        if (!v) return;
        const std::string at = Join(path, key);
        if (const auto n = Whole(*v, at)) {
            if (*n < 0 || *n > 1000)
                Problem(at, "expected a whole number from 0 to 1000, got " + Got(*v));
            else
                out = *n;
        }
    };
    whole("reserve", r.reserve);
    whole("targetArmy", r.targetArmy);
    whole("meatShort", r.meatShort);
    whole("maxHunters", r.maxHunters);
    whole("maxMiners", r.maxMiners);
    whole("attackMargin", r.attackMargin);
    whole("minArmy", r.minArmy);
    if (const Json* feud = Field(j, path, "feud")) {
        if (feud->is_boolean())
            r.feud = feud->get<bool>();
        else
            Problem(Join(path, "feud"), "expected true or false, got " + Got(*feud));
    }
    // Passing the current value as fallback keeps the default for a missing field. Zero is fine
    // for the grace period, sea clearance and boarding wait, but not for the decision interval or
    // the longest crossing.
    r.gracePeriod = NumberField(j, path, "gracePeriod", r.gracePeriod, Range::NonNegative);
    r.decisionInterval =
        NumberField(j, path, "decisionInterval", r.decisionInterval, Range::Positive);
    r.seaClearance = NumberField(j, path, "seaClearance", r.seaClearance, Range::NonNegative);
    r.boardingWait = NumberField(j, path, "boardingWait", r.boardingWait, Range::NonNegative);
    r.maxCrossing = NumberField(j, path, "maxCrossing", r.maxCrossing, Range::Positive);
    // Stored even if some field was refused, since Read discards the whole level in that case.
    level.rivals = r;
}
