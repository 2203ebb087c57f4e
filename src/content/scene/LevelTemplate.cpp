#include "content/scene/LevelTemplate.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "content/GameContent.h"
#include "content/level/LevelGeometry.h"
#include "content/scene/BoardingZone.h"
#include "content/scene/GameLayers.h"
#include "content/scene/LevelRoot.h"
#include "content/scene/ShipRoll.h"
#include "content/templates/WidgetTemplates.h"
#include "content/wiring/SceneWiring.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/LimitlessHarvester.h"
#include "entities/Storage.h"
#include "extras/LevelFacts.h"
#include "flow/Level.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "presentation/Column.h"
#include "presentation/Flag.h"
#include "presentation/ObjectUIPointer.h"
#include "presentation/Triggerer.h"
#include "rivals/Rivals.h"
#include "world/Building.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
// Depots and mines are approached at this distance past their footprint: the walkers' mesh
// keeps 0.5 off a footprint, so the spot lies on it with room for a crowd.
constexpr float kSpotBeyondFootprint = 1.0f;
constexpr float kCoinSpacing = 0.7f;  // between a depot's stacks
// One layer of a stack (the depot's default 0.5 would raise a full depot's 250 layers some
// 60 units into the sky).
constexpr float kCoinLayer = 0.12f;
constexpr float kDepotZoneBeyond = 1.5f;  // the walk-in zone reaches past the footprint
constexpr float kZoneHeight = 3;
const Vector3 kMarketZone{3, kZoneHeight, 3};  // x grows with the market, z as given
constexpr float kMarketSpawnAhead = 1.5f;      // the spawn point, in front of the footprint
// Ships: the hull (x, y, z) and the deck, in the ship's space; the boarding zone reaches
// this far onto the shore.
const Vector3 kHull{2.4f, 1.6f, 6};
constexpr float kDeckHeight = 1.2f;
const Vector3 kPlayerPlace{0, kDeckHeight, 1.6f};
const Vector3 kCrewCentre{0, kDeckHeight, -0.6f};
constexpr float kBoardingZoneOnShore = 3;
constexpr float kShipAgentRadius = 1.5f;  // the ships' mesh keeps this off the shores

const Color kGround{0.35f, 0.6f, 0.3f, 1};
const Color kStone{0.6f, 0.6f, 0.6f, 1};
const Color kWood{0.5f, 0.35f, 0.2f, 1};

GameObject& Make(Scene& s, const std::string& name, Transform& parent, Vector3 local,
                 float heading = 0) {
    GameObject& o = s.CreateObject(name, &parent);
    o.transform().localPosition = local;
    o.transform().localRotation = Math::Euler({0, heading, 0});
    return o;
}

Renderer& Looks(GameObject& o, const std::string& mesh, const std::string& material, Color color) {
    auto& r = o.AddComponent<Renderer>();
    r.mesh = mesh;
    r.materials = {Material{material, color}};
    return r;
}

Triggerer& Zone(GameObject& o) {
    o.layer = GameLayers::kZones;
    return o.AddComponent<Triggerer>();
}

// Toward the island's centre (local (0, 0)), or +z for something standing on it.
Vector3 Inward(Vector3 local) {
    const Vector3 flat{-local.x, 0, -local.z};
    const Vector3 dir = Math::Normalized(flat);
    return dir == Vector3{0, 0, 0} ? Vector3{0, 0, 1} : dir;
}

void MakeMarket(Scene& s, Transform& island, const LevelData::Market& m) {
    GameObject& o = Make(s, "Market", island, m.position, m.heading);
    Looks(o, "Market", "Market", kWood);
    auto& market = o.AddComponent<Market>();
    const float front = m.size.z * 0.5f;
    GameObject& spawn = Make(s, "SpawnPoint", o.transform(), {0, 0, front + kMarketSpawnAhead});
    market._spawnPoint = &spawn.transform();
    market._headPos = &Make(s, "Head", o.transform(), {0, m.size.y, 0}).transform();
    GameObject& zone =
        Make(s, "Zone", o.transform(), {0, kZoneHeight * 0.5f, front + kMarketZone.z * 0.5f});
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {m.size.x + kMarketZone.x, kMarketZone.y, kMarketZone.z};
    market._triggerer = &Zone(zone);
    market._pointer = &WidgetTemplates::ScreenPointer(s, o, "MarketPointer", false);
    SceneWiring::Market(market);
}

void MakeDepot(Scene& s, Transform& island, const LevelData::Depot& d, int k) {
    const bool meat = d.kind == ResourceType::Meat;
    GameObject& o = Make(s, std::string(meat ? "MeatDepot" : "GoldDepot") + std::to_string(k),
                         island, d.position, d.heading);
    Looks(o, meat ? "MeatDepot" : "GoldDepot", "Depot", kWood);
    auto& depot = o.AddComponent<Storage>();
    depot._type = d.kind;
    depot.multiTargeted = true;
    depot.spawnQuad = {kCoinSpacing, kCoinLayer, kCoinSpacing};
    depot.spawnBottomCentre = &Make(s, "Bottom", o.transform(), {0, 0, 0}).transform();
    const float first = -kCoinSpacing * static_cast<float>(d.stacks - 1) * 0.5f;
    for (int j = 0; j < d.stacks; ++j) {
        GameObject& stack = Make(s, "Stack" + std::to_string(j), o.transform(),
                                 {first + kCoinSpacing * static_cast<float>(j), 0, 0});
        Looks(stack, meat ? "MeatStack" : "GoldStack", meat ? "Meat" : "Gold",
              meat ? Color{0.8f, 0.25f, 0.2f, 1} : Color{1, 0.8f, 0.1f, 1});
        depot.coinStacks.push_back(&stack.transform());
    }
    depot.intersectionPoint =
        &Make(s, "Spot", o.transform(), {0, 0, d.radius + kSpotBeyondFootprint}).transform();
    GameObject& zone = Make(s, "Zone", o.transform(), {0, kZoneHeight * 0.5f, 0});
    auto& sphere = zone.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = d.radius + kDepotZoneBeyond;
    depot._triggerer = &Zone(zone);
    depot._pointer =
        &WidgetTemplates::ScreenPointer(s, o, meat ? "MeatPointer" : "GoldPointer", true);
    SceneWiring::Depot(depot);
}

void MakeMine(Scene& s, Transform& island, const LevelData::Mine& m, int k) {
    GameObject& o = Make(s, "Mine" + std::to_string(k), island, m.position);
    o.layer = GameLayers::kMines;
    Looks(o, "Mine", "Rock", kStone);
    auto& mine = o.AddComponent<LimitlessHarvester>();
    mine.multiTargeted = true;  // several miners work one mine, and the player beside them
    auto& body = o.AddComponent<SphereCollider>();
    body.radius = m.radius;
    body.center = {0, m.radius * 0.5f, 0};
    mine.headPoint = &Make(s, "Top", o.transform(), {0, m.radius * 1.5f, 0}).transform();
    // Mines have no front: miners work them from the side facing the island's centre.
    mine.intersectionPoint =
        &Make(s, "Spot", o.transform(), Inward(m.position) * (m.radius + kSpotBeyondFootprint))
             .transform();
}

void MakeFlag(Scene& s, Transform& island, const LevelData::Flag& f, int k) {
    GameObject& o = Make(s, "Flag" + std::to_string(k), island, f.position);
    auto& flag = o.AddComponent<Flag>();
    flag._renderer = &o.AddComponent<Renderer>();
    flag._renderer->mesh = "Flag";
    flag._renderer->materials = {Material{"Pole", kWood}, Material{"Cloth", Color::White()}};
    flag._animator = &o.AddComponent<AnimationController>();
    flag._animator->DeclareTrigger("Change");
}

void MakeColumn(Scene& s, Transform& island, const LevelData::Column& c) {
    GameObject& o = Make(s, "Column", island, c.position);
    auto& column = o.AddComponent<Column>();
    column._renderer = &Looks(o, "Column", "Column", kStone);
    // Seen only while its island is switched off, from afar: the island the game starts on
    // is never switched off first, and its column would stand over the hero's head.
    column._renderer->SetEnabled(false);
}

void MakeBuilding(Scene& s, Transform& island, const LevelData::Building& b) {
    GameObject& o = Make(s, b.name, island, b.position, b.heading);
    auto& building = o.AddComponent<Building>();
    building._bounds = {{0, b.size.y * 0.5f, 0}, b.size};
    GameObject& body = Make(s, "Body", o.transform(), {0, 0, 0});
    body.transform().localScale = b.size;
    Looks(body, "Building", "Wall", kStone);
    building._waubleTr = &body.transform();
}

void MakeShip(Scene& s, Transform& island, const LevelData::Ship& sh, GameContent& content) {
    GameObject& o = Make(s, "Ship", island, sh.position, sh.heading);
    o.layer = GameLayers::kShips;
    auto& ship = o.AddComponent<Ship>();
    ship._stats = &content.tuning.shipStats;
    auto& agent = o.AddComponent<NavMeshAgent>();
    agent.agentKind = NavAgentKind::Ship;
    agent.radius = kShipAgentRadius;
    agent.speed = content.tuning.shipStats.navSpeed;
    auto& hullBody = o.AddComponent<BoxCollider>();
    hullBody.size = kHull;
    hullBody.center = {0, kHull.y * 0.25f, 0};
    GameObject& hull = Make(s, "Hull", o.transform(), {0, 0, 0});
    Looks(hull, "Ship", "Hull", kWood);
    auto& roll = o.AddComponent<ShipRoll>();
    roll._hull = &hull.transform();
    ship._playerPoint = &Make(s, "PlayerPoint", o.transform(), kPlayerPlace).transform();
    ship.sailorsCentre = &Make(s, "Crew", o.transform(), kCrewCentre).transform();

    // The boarding zone reaches from the ship onto the shore, wherever the ship lies (it is
    // fitted on the first frame and wherever the ship comes to rest).
    GameObject& zone = Make(s, "BoardingZone", o.transform(), {0, 0, 0});
    auto& sphere = zone.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.SetEnabled(false);
    ship._triggerer = &Zone(zone);
    auto& fit = zone.AddComponent<BoardingZone>();
    fit._ship = &ship;
    fit._zone = &sphere;
    fit.onShore = kBoardingZoneOnShore;
    ship._pointer = &WidgetTemplates::ScreenPointer(s, o, "ShipPointer", false);
    SceneWiring::Ship(ship, roll);
}

void MakeLandingZone(Scene& s, Transform& island, const LevelData::LandingZone& z) {
    GameObject& o = Make(s, "LandingZone", island, z.center, z.heading);
    o.layer = GameLayers::kShore;
    switch (z.shape) {
        case LevelData::LandingZone::Shape::Circle: {
            // Upright; its straight part spans the sea level.
            auto& c = o.AddComponent<CapsuleCollider>();
            c.isTrigger = true;
            c.radius = z.radius;
            c.height = z.height + 2 * z.radius;
            break;
        }
        case LevelData::LandingZone::Shape::Box: {
            auto& b = o.AddComponent<BoxCollider>();
            b.isTrigger = true;
            b.size = {z.size.x, z.height, z.size.y};
            break;
        }
        case LevelData::LandingZone::Shape::Stadium: {
            // A capsule lying along the heading: its axis (local y) turned onto the bow's
            // direction, so its cross-section at sea level is the stadium.
            o.transform().localRotation = Math::Euler({90, z.heading, 0});
            auto& c = o.AddComponent<CapsuleCollider>();
            c.isTrigger = true;
            c.radius = z.radius;
            c.height = z.length + 2 * z.radius;
            break;
        }
    }
}

void MakeIsland(Scene& s, Transform& root, const LevelData::Island& data, GameContent& content) {
    GameObject& o = s.CreateObject(data.name, &root);
    o.transform().localPosition = data.position;
    Transform& t = o.transform();
    auto& island = o.AddComponent<Island>();
    island.minMaxFighterCount = data.minMaxFighterCount;
    island.hunterPercent = data.hunterPercent;
    island.minerPercent = data.minerPercent;
    island.deerPercent = data.deerPercent;

    GameObject& ground = Make(s, "Ground", t, {0, 0, 0});
    ground.layer = GameLayers::kGround;
    LevelGeometry::Mesh mesh = LevelGeometry::GroundMesh(data);
    ground.AddComponent<MeshCollider>().SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
    Looks(ground, "Ground", "Grass", kGround);

    island._deerParent = &Make(s, "Deer", t, {0, 0, 0}).transform();
    island._fighterParent = &Make(s, "Fighters", t, {0, 0, 0}).transform();
    island._workerParent = &Make(s, "Workers", t, {0, 0, 0}).transform();
    island._deerPoint = &Make(s, "DeerCentre", t, data.deer.centre).transform();
    island._cameraPoint = &Make(s, "CameraPoint", t, {0, data.ground.height + 20, -20}).transform();

    MakeMarket(s, t, data.market);
    for (std::size_t k = 0; k < data.depots.size(); ++k)
        MakeDepot(s, t, data.depots[k], static_cast<int>(k));
    for (std::size_t k = 0; k < data.mines.size(); ++k)
        MakeMine(s, t, data.mines[k], static_cast<int>(k));
    for (std::size_t k = 0; k < data.flags.size(); ++k)
        MakeFlag(s, t, data.flags[k], static_cast<int>(k));
    MakeColumn(s, t, data.column);
    for (const LevelData::Building& b : data.buildings) MakeBuilding(s, t, b);
    if (data.ship) MakeShip(s, t, *data.ship, content);
    MakeLandingZone(s, t, data.landingZone);
    SceneWiring::Buildings(island);
}

// A drop lands up to sqrt 2 times the drawn reach from the centre (the island turns (1, 1, 1)
// about the vertical): the reach is scaled so that drops stay inside `radius`.
DeerStats LevelDeer(const LevelData& level, const DeerStats& tuning) {
    DeerStats deer = tuning;
    float radius = 0;
    for (const LevelData::Island& i : level.islands)
        radius = radius == 0 ? i.deer.radius : std::min(radius, i.deer.radius);
    if (radius > 0) {
        const float reach = radius / std::sqrt(2.0f);
        deer.radius = {reach * 0.5f, reach};
    }
    return deer;
}

template <typename T>
void Put(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& key, const std::string& text) {
    Put(key, text.size());
    key += text;
}

// Every field LevelGeometry::NavInput reads, as bytes: levels equal in these cut the same sea
// and carve the same ground.
std::string NavKey(const LevelData& level) {
    std::string key;
    Put(key, level.fullMap);
    Put(key, level.islands.size());
    for (const LevelData::Island& i : level.islands) {
        PutText(key, i.name);
        Put(key, i.position);
        const LevelData::Ground& g = i.ground;
        Put(key, static_cast<int>(g.shape));
        for (const float v : {g.radius, g.radii.x, g.radii.y, g.heading, g.height}) Put(key, v);
        Put(key, g.points.size());
        for (const Vector2& p : g.points) Put(key, p);
        Put(key, i.buildings.size());
        for (const LevelData::Building& b : i.buildings) {
            PutText(key, b.name);
            Put(key, b.position);
            Put(key, b.size);
            Put(key, b.heading);
        }
        Put(key, i.market.position);
        Put(key, i.market.size);
        Put(key, i.market.heading);
        Put(key, i.depots.size());
        for (const LevelData::Depot& d : i.depots) {
            Put(key, d.position);
            Put(key, d.radius);
        }
        Put(key, i.mines.size());
        for (const LevelData::Mine& m : i.mines) {
            Put(key, m.position);
            Put(key, m.radius);
        }
        Put(key, i.column.position);
        Put(key, i.column.radius);
    }
    return key;
}

// Cutting the sea round the islands is half of a load once the meshes themselves are kept
// (NavMeshBuilder): the input is kept too, for the last few levels built.
std::shared_ptr<const NavBuildInput> NavInputOf(const LevelData& level) {
    constexpr std::size_t kKept = 8;
    static std::mutex mutex;
    static auto* kept = new std::list<std::pair<std::string, std::shared_ptr<const NavBuildInput>>>;
    std::string key = NavKey(level);
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = kept->begin(); it != kept->end(); ++it)
            if (it->first == key) {
                kept->splice(kept->begin(), *kept, it);
                return kept->front().second;
            }
    }
    auto input = std::make_shared<const NavBuildInput>(LevelGeometry::NavInput(level));
    std::lock_guard<std::mutex> lock(mutex);
    kept->emplace_front(std::move(key), input);
    if (kept->size() > kKept) kept->pop_back();
    return input;
}

GameObject& Build(Scene& s, const LevelData& level, GameContent& content) {
    GameObject& root = s.CreateObject(level.name);
    // First, so that its Awake builds the meshes before anything else of the level wakes.
    auto& levelRoot = root.AddComponent<LevelRoot>();
    levelRoot.navigation = *NavInputOf(level);
    levelRoot.deerStats = LevelDeer(level, content.tuning.deerStats);
    auto& archipelago = root.AddComponent<IslandGenerator>();
    archipelago.fullMap = level.fullMap;
    archipelago.enableDistance = level.enableDistance;
    archipelago.disableDistance = level.disableDistance;
    archipelago._deerStats = &levelRoot.deerStats;
    archipelago._buildingStats = &content.tuning.buildingStats;
    root.AddComponent<Level>();
    root.AddComponent<LevelFacts>().par = level.par;
    if (level.rivals) {
        archipelago.othersConquer = true;
        auto& rivals = root.AddComponent<Rivals>();
        rivals.stats = *level.rivals;
        rivals._prices = &content.tuning.prices;
    }
    for (const LevelData::Island& island : level.islands)
        MakeIsland(s, root.transform(), island, content);
    return root;
}
}  // namespace

Template LevelTemplate::For(const LevelData& level, GameContent& content) {
    auto data = std::make_shared<const LevelData>(level);
    GameContent* c = &content;
    return Template{level.name, [data, c](Scene& s) -> GameObject& { return Build(s, *data, *c); }};
}
