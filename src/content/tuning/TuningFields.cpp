/*
 * Keeps a table giving tuning values a path, a kind, a unit, limits and a function that returns
 * their address in a GameTuning, so they can be read, written, printed and hashed by name. Make
 * fills the table on the first call of All, and Find looks paths up in it. Get and Set turn the
 * untyped address into the type that the kind stands for, with a vector of double as the common
 * form. Apply runs Find and Set over a patch. Hash runs Get and Text over the whole table, so row
 * order and text form both shape its result.
 */
#include "content/tuning/TuningFields.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "content/scene/GameLayers.h"

namespace {

using Kind = TuningField::Kind;
// Small enough that whole numbers up to it fit an int and are exact in a float.
constexpr double kBig = 1e6;

// The range recorded with a field. lowOpen leaves the low end itself out, which is all that
// separates kPositive from kNonNegative.
struct Limits {
    double low, high;
    bool lowOpen;
};
constexpr Limits kPositive{0, kBig, true};
constexpr Limits kNonNegative{0, kBig, false};
constexpr Limits kFraction{0, 1, false};
constexpr Limits kAtLeastOne{1, kBig, false};
constexpr Limits kAnywhere{-kBig, kBig, false};
constexpr Limits kDegrees{-360, 360, false};

// Collects the rows while Make runs; its vector is then moved out and the Table dropped.
class Table {
public:
    std::vector<TuningField> fields;

    // Member is whatever callable returns the value's address, with or without captures. The kind
    // must match the real type behind that address (Whole an int, Number a float, Mask a 32-bit
    // unsigned), because the void pointer hides it from the compiler and Get and Set cast by kind
    // alone.
    template <typename Member>
    void Add(std::string path, Kind kind, std::string unit, Limits limits, Member member,
             bool ordered = false) {
        TuningField f;
        f.path = std::move(path);
        f.kind = kind;
        f.unit = std::move(unit);
        f.low = limits.low;
        f.high = limits.high;
        f.lowOpen = limits.lowOpen;
        f.ordered = ordered;
        f.at = member;
        fields.push_back(std::move(f));
    }

    // Adds the rows shared by the kinds of character, with the group as path prefix. A new
    // CharacterTuning member gets a path for all five characters through one line here.
    void Character(const std::string& group, CharacterTuning GameTuning::*kind) {
        // Joins two member pointers into one accessor: with kind = &GameTuning::fighter and value
        // = &CharacterTuning::speed it returns the address of t.fighter.speed. Both are captured
        // by value, since the accessor outlives this call.
        const auto in = [kind](auto CharacterTuning::*value) {
            return [kind, value](GameTuning& t) -> void* { return &((t.*kind).*value); };
        };
        Add(group + ".fullValue", Kind::Whole, "health", kAtLeastOne,
            in(&CharacterTuning::fullValue));
        Add(group + ".damage", Kind::Whole, "health per blow (a miner's: gold per stroke)",
            kNonNegative, in(&CharacterTuning::damage));
        Add(group + ".attackSpeed", Kind::Number, "seconds between strokes", kPositive,
            in(&CharacterTuning::attackSpeed));
        Add(group + ".intersectionDelay", Kind::Number, "seconds", kNonNegative,
            in(&CharacterTuning::intersectionDelay));
        Add(group + ".attackRange", Kind::Number, "units", kPositive,
            in(&CharacterTuning::attackRange));
        Add(group + ".intersectionRange", Kind::Number, "units", kPositive,
            in(&CharacterTuning::intersectionRange));
        Add(group + ".arrowFlyingTime", Kind::Number, "seconds", kPositive,
            in(&CharacterTuning::arrowFlyingTime));
        Add(group + ".speed", Kind::Number, "units per second", kNonNegative,
            in(&CharacterTuning::speed));
        Add(group + ".acceleration", Kind::Number, "units per second squared", kNonNegative,
            in(&CharacterTuning::acceleration));
        Add(group + ".stoppingDistance", Kind::Number, "units", kNonNegative,
            in(&CharacterTuning::stoppingDistance));
        Add(group + ".bagSize", Kind::Whole, "items", kAtLeastOne, in(&CharacterTuning::bagSize));
    }

    // Does for AIStats what Character does for CharacterTuning, with the same two-step accessor.
    void Ai(const std::string& group, AIStats GameTuning::*kind) {
        const auto in = [kind](auto AIStats::*value) {
            return [kind, value](GameTuning& t) -> void* { return &((t.*kind).*value); };
        };
        Add(group + ".overlapRadius", Kind::Number, "units", kNonNegative,
            in(&AIStats::overlapRadius));
        // A mask is a set of bits, not a quantity, so it has its own kind and is printed as layer
        // names.
        Add(group + ".playerMask", Kind::Mask, "layers", kAnywhere, in(&AIStats::playerMask));
        Add(group + ".DistanceFromPlayer", Kind::Number, "units", kNonNegative,
            in(&AIStats::DistanceFromPlayer));
        Add(group + ".delayTimestep", Kind::Number, "seconds", kNonNegative,
            in(&AIStats::delayTimestep));
        Add(group + ".eatingTimeStep", Kind::Number, "seconds", kNonNegative,
            in(&AIStats::eatingTimeStep));
        Add(group + ".delayStun", Kind::Number, "seconds", kNonNegative, in(&AIStats::delayStun));
        Add(group + ".maxHunger", Kind::Number, "satiety", kPositive, in(&AIStats::maxHunger));
        Add(group + ".criticalHunger", Kind::Number, "fraction of maxHunger", kFraction,
            in(&AIStats::criticalHunger));
        Add(group + ".foodValue", Kind::Number, "satiety per meat", kPositive,
            in(&AIStats::foodValue));
        Add(group + ".hungerDecreaseSpeed", Kind::Number, "satiety per second", kNonNegative,
            in(&AIStats::hungerDecreaseSpeed));
    }
};

// Pastes the member after "t.", so a nested one such as deerStats.mask works as well as a direct
// one.
#define AT(member) [](GameTuning& t) -> void* { return &t.member; }

// Lists the rows in the order that All, and so Hash, will see them. Moving, adding or renaming a
// row changes the hash even when the values stay the same. Paths must be unique, as Find stops at
// the first match.
Table Make() {
    Table t;
    t.Character("player", &GameTuning::player);
    // These three are members of GameTuning itself, not of CharacterTuning, and merely share the
    // "player." prefix.
    t.Add("player.mineDamage", Kind::Whole, "gold per stroke", kNonNegative, AT(playerMineDamage));
    t.Add("player.deerDamage", Kind::Whole, "health per blow", kNonNegative, AT(playerDeerDamage));
    t.Add("player.miningDelay", Kind::Number, "seconds", kNonNegative, AT(playerMiningDelay));
    t.Character("leader", &GameTuning::leader);
    t.Character("fighter", &GameTuning::fighter);
    t.Character("hunter", &GameTuning::hunter);
    t.Character("miner", &GameTuning::miner);
    t.Add("characters.multiTargeted", Kind::Flag, "", kAnywhere, AT(charactersMultiTargeted));

    t.Ai("ai.fighter", &GameTuning::fighterAI);
    t.Ai("ai.leader", &GameTuning::leaderAI);
    t.Ai("ai.hunter", &GameTuning::hunterAI);
    t.Ai("ai.miner", &GameTuning::minerAI);

    // The path need not match the member's spelling: here it drops the underscore. Patches know a
    // value by its path, so the member can be renamed freely but the path cannot.
    t.Add("deerStats.respawnTime", Kind::Number, "seconds", kNonNegative,
          AT(deerStats._respawnTime));
    t.Add("deerStats.castRadius", Kind::Number, "units", kPositive, AT(deerStats.castRadius));
    t.Add("deerStats.mask", Kind::Mask, "layers", kAnywhere, AT(deerStats.mask));
    t.Add("deerStats.count", Kind::WholePair, "deer", kNonNegative, AT(deerStats.count), true);
    t.Add("deerStats.scale", Kind::Pair, "size factor", kPositive, AT(deerStats.scale), true);
    t.Add("deerStats.radius", Kind::Pair, "units", kPositive, AT(deerStats.radius), true);
    t.Add("deerStats.minDistance", Kind::Number, "units", kNonNegative, AT(deerStats.minDistance));
    // The "deer." rows are GameTuning's own members, while the "deerStats." rows above reach into
    // the DeerStats object; both have a castRadius, and they are separate values.
    t.Add("deer.value", Kind::Whole, "health and meat", kAtLeastOne, AT(deerValue));
    t.Add("deer.speed", Kind::Number, "units per second", kNonNegative, AT(deerSpeed));
    t.Add("deer.pointRadius", Kind::Number, "units", kPositive, AT(deerPointRadius));
    t.Add("deer.castRadius", Kind::Number, "units", kPositive, AT(deerCastRadius));
    t.Add("deer.stoppingTime", Kind::Pair, "seconds", kNonNegative, AT(deerStoppingTime), true);

    t.Add("buildingStats.castSphereRadius", Kind::Number, "units", kPositive,
          AT(buildingStats.castSphereRadius));
    t.Add("buildingStats.mask", Kind::Mask, "layers", kAnywhere, AT(buildingStats._mask));
    t.Add("buildingStats.spawnRadius", Kind::Pair, "units", kNonNegative,
          AT(buildingStats.spawnRadius), true);
    t.Add("treeStats.scale", Kind::Pair, "size factor", kPositive, AT(treeStats.scale), true);
    t.Add("treeStats.treeCount", Kind::WholePair, "trees", kNonNegative, AT(treeStats._treeCount),
          true);
    t.Add("treeStats.radius", Kind::Pair, "units", kPositive, AT(treeStats.radius), true);

    t.Add("market.fighterPrice", Kind::Whole, "gold", kNonNegative, AT(prices.fighterPrice));
    t.Add("market.hunterPrice", Kind::Whole, "gold", kNonNegative, AT(prices.hunterPrice));
    t.Add("market.minerPrice", Kind::Whole, "gold", kNonNegative, AT(prices.minerPrice));
    t.Add("ledger.starterGold", Kind::Whole, "gold", kNonNegative, AT(starterGold));
    t.Add("ledger.starterMeat", Kind::Whole, "meat", kNonNegative, AT(starterMeat));

    t.Add("shipStats.jumpForce", Kind::Number, "units", kNonNegative, AT(shipStats.jumpForce));
    t.Add("shipStats.jumpTime", Kind::Number, "seconds", kPositive, AT(shipStats.jumpTime));
    t.Add("shipStats.zCount", Kind::Whole, "rows", kAtLeastOne, AT(shipStats.zCount));
    t.Add("shipStats.xCount", Kind::Whole, "columns", kAtLeastOne, AT(shipStats.xCount));
    t.Add("shipStats.delayAfterInteraction", Kind::Number, "seconds", kNonNegative,
          AT(shipStats.delayAfterInteraction));
    t.Add("shipStats.navAccel", Kind::Number, "units per second squared", kPositive,
          AT(shipStats.navAccel));
    t.Add("shipStats.navSpeed", Kind::Number, "units per second", kPositive,
          AT(shipStats.navSpeed));
    t.Add("shipStats.navRSpeed", Kind::Number, "slerp factor per second", kPositive,
          AT(shipStats.navRSpeed));
    t.Add("shipStats.navRAccel", Kind::Number, "per second", kPositive, AT(shipStats.navRAccel));

    t.Add("camera.offset", Kind::Triple, "direction", kAnywhere, AT(cameraOffset));
    t.Add("camera.followEuler", Kind::Triple, "degrees", kDegrees, AT(cameraFollowEuler));
    // The one pair not marked ordered.
    t.Add("camera.distance", Kind::Pair, "units", kPositive, AT(cameraDistance));
    t.Add("camera.onShipOffset", Kind::Triple, "direction", kAnywhere, AT(cameraOnShipOffset));
    t.Add("camera.onShipDistance", Kind::Number, "units", kNonNegative, AT(cameraOnShipDistance));
    t.Add("camera.battleOffset", Kind::Triple, "units", kAnywhere, AT(cameraBattleOffset));
    t.Add("joystick.maxMagnitude", Kind::Number, "reference pixels", kPositive,
          AT(joystickMaxMagnitude));

    // Pools: copies made at load; a pool grows past its size when asked for more.
    constexpr Limits kPool{0, 10000, false};
    t.Add("pools.fighter", Kind::Whole, "copies", kPool, AT(fighterPoolSize));
    t.Add("pools.leader", Kind::Whole, "copies", kPool, AT(leaderPoolSize));
    t.Add("pools.hunter", Kind::Whole, "copies", kPool, AT(hunterPoolSize));
    t.Add("pools.miner", Kind::Whole, "copies", kPool, AT(minerPoolSize));
    t.Add("pools.deer", Kind::Whole, "copies", kPool, AT(deerPoolSize));
    t.Add("pools.arrow", Kind::Whole, "copies", kPool, AT(arrowPoolSize));
    t.Add("pools.blood", Kind::Whole, "copies per team", kPool, AT(bloodPoolSize));
    t.Add("pools.feedback", Kind::Whole, "copies per kind", kPool, AT(feedbackPoolSize));
    return t;
}

#undef AT

// Nine significant digits are enough to tell any two floats apart, so a change to a float shows in
// the text and in the hash. The price is that 0.3 stored as a float prints as 0.300000012.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

// How many numbers a value of this kind takes. Get returns this many, and Set and Text refuse any
// other count, so a new kind with several parts needs a case here as well as in those three.
std::size_t TuningField::Size() const {
    switch (kind) {
        case Kind::Pair:
        case Kind::WholePair:
            return 2;
        case Kind::Triple:
            return 3;
        default:
            return 1;
    }
}

const std::vector<TuningField>& TuningFields::All() {
    // Built once and kept until the program ends, so the pointers Find gives out stay valid.
    static const std::vector<TuningField> fields = Make().fields;
    return fields;
}

// Compares whole paths, case included, one row after another; null means that no row has the path.
const TuningField* TuningFields::Find(const std::string& path) {
    for (const TuningField& f : All())
        if (f.path == path) return &f;
    return nullptr;
}

std::vector<double> TuningFields::Get(const GameTuning& tuning, const TuningField& field) {
    // The accessor hands out a place to write; reading through it changes nothing.
    void* p = field.at(const_cast<GameTuning&>(tuning));
    switch (field.kind) {
        case Kind::Whole:
            // The braces make a vector holding this one number, not a vector of that length. The
            // cast is required, since braces refuse to turn a variable int into a double silently.
            return {static_cast<double>(*static_cast<int*>(p))};
        case Kind::Number:
            return {static_cast<double>(*static_cast<float*>(p))};
        case Kind::Flag:
            return {*static_cast<bool*>(p) ? 1.0 : 0.0};
        case Kind::Pair: {
            const Vector2& v = *static_cast<Vector2*>(p);
            return {v.x, v.y};
        }
        case Kind::WholePair: {
            const Vector2Int& v = *static_cast<Vector2Int*>(p);
            return {static_cast<double>(v.x), static_cast<double>(v.y)};
        }
        case Kind::Triple: {
            const Vector3& v = *static_cast<Vector3*>(p);
            return {v.x, v.y, v.z};
        }
        case Kind::Mask:
            return {static_cast<double>(*static_cast<std::uint32_t*>(p))};
    }
    // Reached only if kind holds none of the values above.
    return {};
}

void TuningFields::Set(GameTuning& tuning, const TuningField& field, const std::vector<double>& n) {
    // A wrong count leaves the value untouched, and the reads of n[1] and n[2] below rely on this
    // test. The count is all that is tested: limits and ordered are not looked at here, so the
    // caller must pass numbers that fit the target type.
    if (n.size() != field.Size()) return;
    void* p = field.at(tuning);
    switch (field.kind) {
        // The cast drops the fraction, so 2.7 is stored as 2.
        case Kind::Whole:
            *static_cast<int*>(p) = static_cast<int>(n[0]);
            return;
        case Kind::Number:
            *static_cast<float*>(p) = static_cast<float>(n[0]);
            return;
        case Kind::Flag:
            *static_cast<bool*>(p) = n[0] != 0;
            return;
        case Kind::Pair:
            *static_cast<Vector2*>(p) = {static_cast<float>(n[0]), static_cast<float>(n[1])};
            return;
        case Kind::WholePair:
            *static_cast<Vector2Int*>(p) = {static_cast<int>(n[0]), static_cast<int>(n[1])};
            return;
        case Kind::Triple:
            *static_cast<Vector3*>(p) = {static_cast<float>(n[0]), static_cast<float>(n[1]),
                                         static_cast<float>(n[2])};
            return;
        case Kind::Mask:
            *static_cast<std::uint32_t*>(p) = static_cast<std::uint32_t>(n[0]);
            return;
    }
}

// Works through the patch in order, so the later of two settings for one path wins. A setting with
// an unknown path or a wrong count is skipped without a report, and the others still take effect.
void TuningFields::Apply(GameTuning& tuning, const TuningPatch& patch) {
    for (const TuningSetting& s : patch)
        if (const TuningField* f = Find(s.path)) Set(tuning, *f, s.numbers);
}

std::string TuningFields::Hash(const GameTuning& tuning) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const TuningField& f : All()) {
        // The path ties the value to its row, and the line end keeps one row's text from running
        // into the next.
        const std::string line = f.path + "=" + Text(f, Get(tuning, f)) + "\n";
        // The bytes are taken as unsigned so that one above 127 is not sign-extended across the
        // upper bits. The product wraps at 64 bits, as the hash expects.
        for (const unsigned char c : line) h = (h ^ c) * 1099511628211ull;
    }
    char text[17];
    // Folds the 64 bits into 32 by combining the halves with exclusive or, then pads to eight
    // digits: 0x1234567800000001 becomes "12345679". With 32 bits, different tunings can still
    // share a hash.
    std::snprintf(text, sizeof text, "%08llx",
                  static_cast<unsigned long long>((h >> 32) ^ (h & 0xffffffffull)));
    return text;
}

std::string TuningFields::Text(const TuningField& field, const std::vector<double>& n) {
    // Keeps the indexing below within the vector; "?" stands for a value that does not fit its
    // field.
    if (n.size() != field.Size()) return "?";
    switch (field.kind) {
        case Kind::Flag:
            return n[0] != 0 ? "true" : "false";
        case Kind::Pair:
        case Kind::WholePair:
            return "[" + Number(n[0]) + ", " + Number(n[1]) + "]";
        case Kind::Triple:
            return "[" + Number(n[0]) + ", " + Number(n[1]) + ", " + Number(n[2]) + "]";
        case Kind::Mask: {
            const auto bits = static_cast<std::uint32_t>(n[0]);
            // Tested first, or a full mask would be spelled out layer by layer.
            if (bits == LayerMask::Everything) return "\"everything\"";
            std::string out;
            // Gathers the bits already written as names, so that what is left over can be added as
            // one number.
            std::uint32_t named = 0;
            for (const Layer& l : Layers())
                if (bits & LayerMask::Bit(l.layer)) {
                    // The first name goes without a comma. Ground and Deer together give
                    // ["Ground", "Deer"], and an empty mask gives [].
                    out += (out.empty() ? "\"" : ", \"") + std::string(l.name) + "\"";
                    named |= LayerMask::Bit(l.layer);
                }
            // Layers without a name cannot be written by name; their bits say what they are.
            if (bits & ~named) out += (out.empty() ? "" : ", ") + Number(bits & ~named);
            return "[" + out + "]";
        }
        default:
            return Number(n[0]);
    }
}

// The names a mask is written with. Their order here is the order Text lists them in, so
// reordering or renaming a layer changes the hash of a tuning whose masks are affected.
const std::vector<TuningFields::Layer>& TuningFields::Layers() {
    static const std::vector<Layer> layers = {
        {"Ground", GameLayers::kGround},   {"Shore", GameLayers::kShore},
        {"Deer", GameLayers::kDeer},       {"Mines", GameLayers::kMines},
        {"Ships", GameLayers::kShips},     {"Troops", GameLayers::kTroops},
        {"Leaders", GameLayers::kLeaders}, {"Zones", GameLayers::kZones},
    };
    return layers;
}
