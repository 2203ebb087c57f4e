/*
 * Builds a small test world with real physics and navigation systems: a row of islands, object
 * pools, a palette and a controller. The constructor installs the recording log, haptics and
 * store, registers the systems, then loads the scene through one builder that fills the pools
 * before it makes the islands. Waking the pooler, building the optional walking mesh and clearing
 * the log follow once loading is done. Tests then staff islands, spawn from the pools by name,
 * move characters between islands and step time. Island numbers are indexes into `islands`, and
 * the pointers kept there and in the fixture refer to objects owned by the scene.
 */
#include "support/IslandScene.h"

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/Arrow.h"
#include "entities/Bag.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingEntity.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/scene/LayerMask.h"
#include "host/services/Random.h"
#include "presentation/Column.h"
#include "presentation/Flag.h"
#include "presentation/Hapticer.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "presentation/ParticlePooler.h"
#include "presentation/Triggerer.h"
#include "support/FeedbackScene.h"
#include "world/Building.h"
#include "world/Island.h"

namespace {
// Island i takes entry i % 4, so island 4 is Blue again like island 0. The palette's lists are
// filled in this same order; keep the two in step when changing it.
constexpr TeamType kTeams[] = {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink};
// Distance between island centres along x. With ground 40 wide, island 0 covers x from -20 to 20
// and island 1 from 80 to 120, which leaves a gap of 60 without ground.
constexpr float kIslandSpacing = 100;
// Side of the square ground, shared by the physics box and the navigation surface so that both end
// at the same edge.
constexpr float kGroundSize = 40;

void DeclareEntityParameters(AnimationController& a) {
    a.DeclareTrigger("React");
    a.DeclareTrigger("Death");
}

Template EntityTemplate() {
    return Template{"Entity", [](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject("Entity");
                        auto& e = o.AddComponent<LivingEntity>();
                        e.destroyName = "Entity";
                        DeclareEntityParameters(o.AddComponent<AnimationController>());
                        o.AddComponent<NavMeshAgent>();
                        return o;
                    }};
}

// `at` is relative to the parent. The two coin stacks sit at local x 0 and 1, and they join
// `coinStacks` in that order.
Storage& MakeDepot(Scene& s, Transform& parent, const std::string& name, ResourceType type,
                   Vector3 at) {
    GameObject& o = s.CreateObject(name, &parent);
    o.transform().localPosition = at;
    auto& depot = o.AddComponent<Storage>();
    depot._type = type;
    GameObject& bottom = s.CreateObject("Bottom", &o.transform());
    depot.spawnBottomCentre = &bottom.transform();
    for (int j = 0; j < 2; ++j) {
        GameObject& stack = s.CreateObject("Stack" + std::to_string(j), &o.transform());
        stack.transform().localPosition = {static_cast<float>(j), 0, 0};
        depot.coinStacks.push_back(&stack.transform());
    }
    depot._triggerer = &s.CreateObject("Zone", &o.transform()).AddComponent<Triggerer>();
    return depot;
}

// Positions below are local to the island's root, which stands at x = 100 * i. The returned parts
// are plain pointers into the scene and own nothing. `bodies` affects only the mines here; the
// ground has its collider either way.
IslandParts MakeIsland(Scene& s, int i, bool bodies) {
    IslandParts parts;
    GameObject& root = s.CreateObject("Island" + std::to_string(i));
    root.transform().localPosition = {kIslandSpacing * static_cast<float>(i), 0, 0};
    Transform& tr = root.transform();
    parts.island = &root.AddComponent<Island>();
    parts.island->team = kTeams[i % 4];

    GameObject& ground = s.CreateObject("Ground", &tr);
    ground.layer = IslandScene::kGroundLayer;
    auto& box = ground.AddComponent<BoxCollider>();
    box.size = {kGroundSize, 1, kGroundSize};
    // The box is 1 high and centred half a unit down, so it spans y from -1 to 0 and its top lies
    // level with the island's origin.
    box.center = {0, -0.5f, 0};
    parts.ground = &ground.transform();

    parts.island->_deerParent = &s.CreateObject("Deer", &tr).transform();
    parts.island->_fighterParent = &s.CreateObject("Fighters", &tr).transform();
    parts.island->_workerParent = &s.CreateObject("Workers", &tr).transform();

    GameObject& market = s.CreateObject("Market", &tr);
    market.transform().localPosition = {0, 0, -10};
    parts.market = &market.AddComponent<Market>();
    GameObject& spawn = s.CreateObject("SpawnPoint", &market.transform());
    // Relative to the market, which is at z = -10, so the spawn point lies at z = -7 on the
    // island.
    spawn.transform().localPosition = {0, 0, 3};
    parts.market->_spawnPoint = &spawn.transform();
    parts.market->_triggerer =
        &s.CreateObject("Zone", &market.transform()).AddComponent<Triggerer>();

    parts.meatDepot = &MakeDepot(s, tr, "MeatDepot", ResourceType::Meat, {-6, 0, -6});
    parts.goldDepot = &MakeDepot(s, tr, "GoldDepot", ResourceType::Gold, {6, 0, -6});
    for (int m = 0; m < 2; ++m) {
        GameObject& mine = s.CreateObject("Mine" + std::to_string(m), &tr);
        mine.transform().localPosition = {m == 0 ? -8.0f : 8.0f, 0, 8};
        parts.mines.push_back(&mine.AddComponent<LimitlessHarvester>());
        if (bodies) {
            mine.layer = IslandScene::kMineLayer;
            mine.AddComponent<SphereCollider>();
        }
    }

    GameObject& column = s.CreateObject("Column", &tr);
    parts.column = &column.AddComponent<Column>();
    parts.column->_renderer = &column.AddComponent<Renderer>();
    for (int f = 0; f < 2; ++f) {
        GameObject& flag = s.CreateObject("Flag" + std::to_string(f), &tr);
        auto& fl = flag.AddComponent<Flag>();
        fl._renderer = &flag.AddComponent<Renderer>();
        // Two slots in a fixed order: the pole is index 0 and the cloth index 1.
        fl._renderer->materials = {Material{"Pole", {}}, Material{"Cloth", {}}};
        fl._animator = &flag.AddComponent<AnimationController>();
        fl._animator->DeclareTrigger("Change");
        parts.flags.push_back(&fl);
    }

    GameObject& ship = s.CreateObject("Ship", &tr);
    // The ground ends at z = 20, so the ship lies 5 units beyond its edge.
    ship.transform().localPosition = {0, 0, 25};
    parts.ship = &ship.AddComponent<Ship>();
    parts.ship->_triggerer = &ship.AddComponent<Triggerer>();

    GameObject& house = s.CreateObject("House", &tr);
    parts.building = &house.AddComponent<Building>();
    GameObject& roof = s.CreateObject("Roof", &house.transform());
    roof.transform().localScale = {2, 2, 2};
    parts.building->_waubleTr = &roof.transform();
    return parts;
}

// A flat square at the centre's height, matching the top of the ground box when given an island's
// origin.
NavSurface GroundSurface(Vector3 centre) {
    const float h = kGroundSize * 0.5f;
    NavSurface s;
    s.name = "island0 ground";
    s.vertices = {centre + Vector3{-h, 0, -h}, centre + Vector3{-h, 0, h},
                  centre + Vector3{h, 0, h}, centre + Vector3{h, 0, -h}};
    // Two triangles sharing the diagonal from corner 0 to corner 2. Both wind the same way: for
    // the first, the cross product of its edges (0, 0, 40) and (40, 0, 40) points along +y, so
    // keep the order if the corners change.
    s.indices = {0, 1, 2, 0, 2, 3};
    return s;
}
}  // namespace

// Expects `c` to be a component already added to `o`, and adds what surrounds it: animation
// parameters, renderer, head and bow points and a bag. The agent and the collider depend on `kit`,
// so a character without them can still be spawned and placed by hand.
void DressCharacter(Scene& s, GameObject& o, LivingCharacter& c, const std::string& name,
                    LivingType type, CharacterKit kit) {
    c._type = type;
    c.destroyName = name;
    auto& a = o.AddComponent<AnimationController>();
    DeclareEntityParameters(a);
    a.DeclareFloat("Speed");
    a.DeclareTrigger("Intersect");
    a.DeclareTrigger("EndIntersect");
    a.DeclareTrigger("Collect");
    a.DeclareBool("Eating");
    c._renderer = &o.AddComponent<Renderer>();
    c._renderer->materials = {Material{"Body", {}}};
    GameObject& head = s.CreateObject("Head", &o.transform());
    head.transform().localPosition = {0, 2, 0};
    c._headPoint = &head.transform();
    GameObject& bow = s.CreateObject("Bow", &o.transform());
    bow.transform().localPosition = {0, 1.5f, 0};
    c.shootingPoint = &bow.transform();
    o.AddComponent<Bag>();
    if (kit.walking) o.AddComponent<NavMeshAgent>();
    if (kit.body) {
        o.layer = IslandScene::kCharacterLayer;
        // The ball is raised one unit above the character's origin, between its feet and the head
        // point at height 2.
        o.AddComponent<SphereCollider>().center = {0, 1, 0};
    }
}

// The player alone gets its own component class; the other kinds share LivingCharacter and are
// told apart by `type`.
Template CharacterTemplate(const std::string& name, LivingType type, CharacterKit kit) {
    if (type == LivingType::Player) return CharacterTemplateOf<LivingPlayer>(name, type, kit);
    return CharacterTemplateOf<LivingCharacter>(name, type, kit);
}

// The flags are captured by value because the template runs later, whenever a deer is made.
// `intersectionPoint` is set only for walking deer.
Template DeerTemplate(bool walking, bool body) {
    return Template{"Deer", [walking, body](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject("Deer");
                        auto& d = o.AddComponent<LivingDeer>();
                        d.destroyName = "Deer";
                        auto& a = o.AddComponent<AnimationController>();
                        DeclareEntityParameters(a);
                        a.DeclareBool("Walk");
                        if (walking) {
                            o.AddComponent<NavMeshAgent>();
                            GameObject& spot = s.CreateObject("Intersection", &o.transform());
                            spot.transform().localPosition = {0, 0.5f, 0};
                            d.intersectionPoint = &spot.transform();
                        }
                        if (body) {
                            o.layer = IslandScene::kDeerLayer;
                            o.AddComponent<SphereCollider>();
                        }
                        return o;
                    }};
}

Template ArrowTemplate() {
    return Template{"Arrow", [](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject("Arrow");
                        o.AddComponent<Arrow>();
                        return o;
                    }};
}

// The services are swapped in the initialiser list, before the scene is built, so whatever the
// build logs or stores goes to this fixture. The values returned are the previous ones, kept for
// the destructor.
IslandScene::IslandScene(IslandSceneOptions options)
    : previousSink_(Log::SetSink(&log)),
      previousHaptics_(Haptics::Install(&haptics)),
      previousStore_(Store::Install(&store)) {
    // A fixed seed makes runs that draw the same random numbers in the same order repeatable.
    Random::InitState(20240611);
    LayerMask::SetLayerName(kGroundLayer, "Ground");
    deerStats.mask = LayerMask::Bit(kGroundLayer);
    scene.SetSystem(Scene::Phase::Physics, &physics);
    scene.SetSystem(Scene::Phase::Navigation, &nav);
    scene.SetSystem(Scene::Phase::Tweens, &tweens);
    scene.MakeCurrent();
    // `options` is copied into the builder, which therefore does not depend on the constructor's
    // parameter staying alive.
    scene.Load([this, options](Scene& s) {
        // One idle parent serves both the object pooler and the particle pooler.
        Transform& idle = s.CreateObject("Pool").transform();
        pooler = &s.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
        pooler->_poolObjectsParent = &idle;
        pooler->pools.push_back(
            {"Deer", DeerTemplate(options.walkingDeer, options.bodies), options.deerPool});
        const CharacterKit kit{options.walkingCharacters, options.bodies};
        // These names are the keys Spawn takes, and it picks the parent holder by comparing them,
        // so a renamed fighter pool must be renamed there too.
        for (auto [name, type] :
             {std::pair{"Player", LivingType::Player},
              std::pair{"PlayerFighter", LivingType::PlayerFighter},
              std::pair{"Fighter", LivingType::Fighter}, std::pair{"Hunter", LivingType::Hunter},
              std::pair{"Miner", LivingType::Miner}})
            pooler->pools.push_back({name, CharacterTemplate(name, type, kit), 2});
        pooler->pools.push_back({"Entity", EntityTemplate(), 1});
        pooler->pools.push_back({"Arrow", ArrowTemplate(), 2});
        for (const auto& [name, t] : options.extraPools) pooler->pools.push_back({name, t, 2});
        for (TeamType team : kTeams) {
            const std::string blood = std::string("Blood") + TeamTypeName(team);
            pooler->pools.push_back({blood, BloodTemplate(blood), 1});
        }
        particlePooler = &s.CreateObject("ParticlePooler").AddComponent<ParticlePooler>();
        particlePooler->_poolObjectsParent = &idle;
        for (auto [type, label] :
             {std::pair{"AnimatedMeat", false}, std::pair{"AnimatedGold", false},
              std::pair{"AnimatedText", true}})
            particlePooler->pools.push_back({type, FeedbackTemplate(type, label), 1});
        pallet = &s.CreateObject("Pallet").AddComponent<PalletManger>();
        // Each pass adds one entry to all four lists, so a given index means the same team in each
        // of them.
        for (TeamType team : kTeams) {
            pallet->playerMats.push_back(TeamMaterial("Player", team));
            pallet->flagMaterials.push_back(TeamMaterial("Flag", team));
            pallet->columnMaterials.push_back(TeamMaterial("Column", team));
            pallet->uiColors.push_back(TeamMaterial("UI", team).color);
        }
        pallet->_healthBar = HealthBarTemplate();
        GameObject& cam = s.CreateObject("Main Camera");
        cam.transform().localPosition = {0, 10, -10};
        cam.transform().LookAt({0, 0, 0});
        cam.AddComponent<Camera>();
        GameObject& ctrl = s.CreateObject("GameManager");
        ui = &ctrl.AddComponent<UIManager>();
        ui->_pallet = pallet;
        ledger = &ctrl.AddComponent<GlobalStorage>();
        ui->_globalStorage = ledger;
        ctrl.AddComponent<Hapticer>();
        game = &ctrl.AddComponent<GameManager>();
        game->_ui = ui;
        for (int i = 0; i < options.islands; ++i)
            islands.push_back(MakeIsland(s, i, options.bodies));
    });
    // Called by hand after loading, when the pool list is complete and before a test can ask for a
    // spawn.
    pooler->CustumAwake();
    if (options.navMesh) {
        NavBuildInput input;
        // Only island 0's ground goes into the mesh, x and z from -20 to 20. The other islands
        // have physics ground but no walking surface.
        input.walkers.surfaces.push_back(GroundSurface({0, 0, 0}));
        nav.Build(input);
    }
    // Clearing last means a test sees only entries logged after construction.
    log.entries.clear();  // the controller's complaint that it has no game to start
}

// Runs before the members are destroyed, so the global services stop pointing at this fixture's
// recorders while those still exist. Fixtures that overlap must end in reverse order of creation,
// or a stale service would be put back.
IslandScene::~IslandScene() {
    Log::SetSink(previousSink_);
    Haptics::Install(previousHaptics_);
    Store::Install(previousStore_);
}

void IslandScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kDt);
}

// A resumed level passes each island its own index, for example 2 for the third; a fresh one
// passes -1 to them all.
void IslandScene::StaffAll(bool resumed) {
    for (std::size_t i = 0; i < islands.size(); ++i)
        islands[i].island->GetStaff(&buildingStats, &deerStats, resumed ? static_cast<int>(i) : -1);
}

// Names other than the three fighter pools, extra pools included, go under the workers' holder.
// The local position is turned into a world one first: (1, 0, 2) on island 1 becomes (101, 0, 2)
// while the holder sits at the island's origin. An index out of range throws, a negative one too
// since it converts to a huge value. The result is null if the spawned object is not a
// LivingCharacter. It does not call AddTroop itself.
LivingCharacter* IslandScene::Spawn(const std::string& pool, int on, Vector3 localPosition) {
    Island& island = *islands.at(static_cast<std::size_t>(on)).island;
    const bool fighter = pool == "Player" || pool == "PlayerFighter" || pool == "Fighter";
    Transform* parent = fighter ? island._fighterParent : island._workerParent;
    return dynamic_cast<LivingCharacter*>(pooler->SpawnFromPool(
        pool, parent->TransformPoint(localPosition), Math::Identity(), parent));
}

// The character leaves the old island's lists before it is moved, and joins the new ones only once
// it has its new parent and position. It goes under the fighters' holder whatever its kind, so a
// worker that lands is no longer among the workers' children.
void IslandScene::Land(LivingCharacter& c, int from, int to, Vector3 localPosition) {
    islands.at(static_cast<std::size_t>(from)).island->RemoveTroop(c);
    Island& target = *islands.at(static_cast<std::size_t>(to)).island;
    c.transform().SetParent(target._fighterParent, false);
    c.transform().localPosition = localPosition;
    target.AddTroop(c);
}

// Takes a world position, as the entity gets no parent and belongs to no island.
LivingEntity* IslandScene::SpawnEntity(Vector3 position) {
    return dynamic_cast<LivingEntity*>(
        pooler->SpawnFromPool("Entity", position, Math::Identity(), nullptr));
}

// Looks at direct children of the deer holder and at each one's own active flag, so deer switched
// off but still parented there are not counted.
int IslandScene::ActiveDeer(int i) const {
    int n = 0;
    for (Transform* t : islands.at(static_cast<std::size_t>(i)).island->_deerParent->children())
        if (t->gameObject().activeSelf()) ++n;
    return n;
}
