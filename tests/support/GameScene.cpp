/*
 * Builds a small but complete game in code, so that tests can play it without the real scene's
 * assets. The constructor puts the test's store, log, haptics and analytics in the process-wide
 * slots and hooks physics, tweens and, for sailing, navigation into the scene; the destructor puts
 * the earlier services back. Load then runs Build, which makes the camera, pools, interface, level
 * generator and finally the game controller, and wires them together through their fields. After
 * that a test advances time with Step and looks at the result through the pointers Build stored.
 * Those pointers are null or stale until Build has run, and a new Load replaces them.
 */
#include "support/GameScene.h"

#include <limits>
#include <string>
#include <tuple>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "economy/ShipMenu.h"
#include "entities/HealthBar.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/BrannockScript.h"
#include "flow/CountDisplay.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/StrengthSlider.h"
#include "flow/UIManager.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/render/AnimationController.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/LayerMask.h"
#include "host/services/Random.h"
#include "host/services/Store.h"
#include "host/ui/Button.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "presentation/BillBoard.h"
#include "presentation/CamController.h"
#include "presentation/Column.h"
#include "presentation/Flag.h"
#include "presentation/Hapticer.h"
#include "presentation/Inputer.h"
#include "presentation/MiniMap.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "presentation/ParticlePooler.h"
#include "presentation/Triggerer.h"
#include "support/CharacterKit.h"
#include "support/FeedbackScene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Build indexes this by the number of a TeamType, so the order must follow the enum: blue, red,
// yellow, pink.
const Color kTeamColors[] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}};

// A walking one is dressed like the island scene's characters, with an agent and a body.
template <class T>
Template CharacterTemplate(const std::string& name, LivingType type, bool walking) {
    // The name, type and flag are captured by value, because the pool calls this function long
    // after CharacterTemplate has returned.
    return Template{name, [name, type, walking](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(name);
                        auto& c = o.AddComponent<T>();
                        if (walking) {
                            DressCharacter(s, o, c, name, type, CharacterKit{true, true});
                            return o;
                        }
                        // A standing character gets just its type, its pool name and a head anchor
                        // 2 units up. It has no agent and no body, so tests have to place it
                        // themselves.
                        c._type = type;
                        c.destroyName = name;
                        c._headPoint = &s.CreateObject("Head", &o.transform()).transform();
                        c._headPoint->localPosition = {0, 2, 0};
                        return o;
                    }};
}

Template DeerTemplate() {
    return Template{"Deer", [](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject("Deer");
                        // The name must equal that of the pool the deer comes from, since it is
                        // the one it is given back under.
                        o.AddComponent<LivingDeer>().destroyName = "Deer";
                        return o;
                    }};
}

// A 0..1 slider with a fill image; the fill is what the strength bar colours.
Template BandTemplate() {
    return Template{"Band", [](Scene& s) -> GameObject& {
                        GameObject& band = s.CreateObject("Band");
                        band.AddComponent<RectTransform>().sizeDelta = {420, 20};
                        auto& slider = band.AddComponent<Slider>();
                        GameObject& fill = s.CreateObject("Fill", &band.transform());
                        // The slider is told which child to stretch; without this the fill would
                        // not follow the value.
                        slider.fillRect = &fill.AddComponent<RectTransform>();
                        fill.AddComponent<Image>();
                        return band;
                    }};
}

// A bare rect with nothing to draw, enough where only a position on the bar matters.
Template RectTemplate(const std::string& name) {
    return Template{name, [name](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(name);
                        o.AddComponent<RectTransform>();
                        return o;
                    }};
}

Template ImageTemplate(const std::string& name) {
    return Template{name, [name](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(name);
                        o.AddComponent<RectTransform>();
                        o.AddComponent<Image>();
                        return o;
                    }};
}

// A counter for one kind of character, with its number on a child Text. The child's name is
// derived from the counter's, so "MinerCount" gets "MinerCountText".
CountDisplay& Counter(Scene& s, Transform& parent, const char* name, LivingType kind) {
    GameObject& o = s.CreateObject(name, &parent);
    auto& counter = o.AddComponent<CountDisplay>();
    counter._searchType = kind;
    counter._text =
        &s.CreateObject(std::string(name) + "Text", &o.transform()).AddComponent<Text>();
    return counter;
}

// Must stay half of the 30 given to the ground's collider in Build, or the walkers' mesh and the
// solid ground would end at different places.
constexpr float kGroundHalf = 15;  // of an island's 30 x 30 ground

// The ship lying at an island's shore. A sailing one (with `stats`) moves on the ships' mesh,
// has a hull for the trigger volumes at sea to touch, its deck markers, and its boarding
// zone on a child, wired to the sail menu the way the game's scene wires it.
void MakeShip(Scene& s, Transform& island, const ShipStats* stats) {
    GameObject& o = s.CreateObject("Ship", &island);
    // The ground ends at 15, so the ship lies 5 units off the shore.
    o.transform().localPosition = {0, 0, 20};
    auto& ship = o.AddComponent<Ship>();
    if (!stats) {
        ship._triggerer = &o.AddComponent<Triggerer>();
        return;
    }
    ship._stats = stats;
    auto& agent = o.AddComponent<NavMeshAgent>();
    // The kind selects the mesh: the ship must path over the sea surface and not over the islands'
    // ground. The radius of 1.5 is half the hull's width of 3.
    agent.agentKind = NavAgentKind::Ship;
    agent.radius = 1.5f;
    o.AddComponent<BoxCollider>().size = {3, 2, 6};
    GameObject& playerPoint = s.CreateObject("PlayerPoint", &o.transform());
    // Both markers are at height 1, the top of a hull 2 units high, with the player 1.5 ahead of
    // the middle and the sailors half a unit behind it.
    playerPoint.transform().localPosition = {0, 1, 1.5f};
    ship._playerPoint = &playerPoint.transform();
    GameObject& centre = s.CreateObject("SailorsCentre", &o.transform());
    centre.transform().localPosition = {0, 1, -0.5f};
    ship.sailorsCentre = &centre.transform();
    GameObject& zone = s.CreateObject("BoardingZone", &o.transform());
    auto& ball = zone.AddComponent<SphereCollider>();
    ball.isTrigger = true;
    // Around a ship at z = 20 this reaches back to z = 12, 3 units onto the ground that ends at
    // 15, so a player can enter the zone from the shore.
    ball.radius = 8;
    auto& triggerer = zone.AddComponent<Triggerer>();
    ship._triggerer = &triggerer;
    // The listeners hold a plain pointer to the ship and are registered with the ship object's
    // life token, as the zone is a separate object.
    Ship* sh = &ship;
    triggerer.onTriggerEnter.AddListener(o.lifeToken(), [sh] { sh->ActiveMenu(true); });
    triggerer.onTriggerExit.AddListener(o.lifeToken(), [sh] { sh->ActiveMenu(false); });
    // A child of the island and not of the ship, so it stays behind when the ship sails off.
    GameObject& landing = s.CreateObject("LandingZone", &island);
    auto& box = landing.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // 46 is the ground's 30 plus 8 on each side. The zone reaches 23 units from the centre and so
    // takes in the berth at z = 20.
    box.size = {46, 4, 46};
}

// Walkers on every island's ground; ships on the sea round them, 40 units past the outer
// islands, with the islands carved out.
NavBuildInput SailingWaters(const GameLevel& level) {
    NavBuildInput in;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The corners start at opposite infinities, so the first island sets both. Height stays 0,
    // since the islands' own heights are dropped by the quads.
    Vector3 lo{kInf, 0, kInf}, hi{-kInf, 0, -kInf};
    // A flat rectangle between two corners, cut into two triangles along the diagonal from a to b.
    // Both are wound so that the cross product of their edges points up; reversing the order would
    // turn the surface face down.
    const auto quad = [](const std::string& name, Vector3 a, Vector3 b) {
        NavSurface q;
        q.name = name;
        q.vertices = {{a.x, 0, a.z}, {a.x, 0, b.z}, {b.x, 0, b.z}, {b.x, 0, a.z}};
        q.indices = {0, 1, 2, 0, 2, 3};
        return q;
    };
    const Vector3 half{kGroundHalf, 0, kGroundHalf};
    for (std::size_t i = 0; i < level.islands.size(); ++i) {
        const Vector3 at = level.islands[i];
        const std::string name = "island " + std::to_string(i);
        // Each island gets its own surface, so unless two grounds touch there is no path on foot
        // from one to another: crossing takes a ship.
        in.walkers.surfaces.push_back(quad(name + " ground", at - half, at + half));
        // Without this carving the sea quad would run on beneath the islands and ships could path
        // straight through them.
        in.ships.obstacles.push_back(
            NavObstacle{.name = name, .center = at, .halfExtents = {kGroundHalf, 2, kGroundHalf}});
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    const Vector3 margin{40, 0, 40};
    // With islands at x = 0 and x = 60 the sea runs from -40 to 100 in x and from -40 to 40 in z.
    // Without islands the corners are still infinite, so no surface is made.
    if (!level.islands.empty()) in.ships.surfaces.push_back(quad("sea", lo - margin, hi + margin));
    return in;
}

void Furnish(Scene& s, Transform& island, int coinStacks, const ShipStats* sailing) {
    // The third value is the depot's x. Both are written as floats because the braced list needs
    // tuples of one type.
    for (auto [name, type, x] : {std::tuple{"MeatDepot", ResourceType::Meat, -6.0f},
                                 std::tuple{"GoldDepot", ResourceType::Gold, 6.0f}}) {
        GameObject& o = s.CreateObject(name, &island);
        o.transform().localPosition = {x, 0, -6};
        auto& depot = o.AddComponent<Storage>();
        depot._type = type;
        depot.spawnBottomCentre = &s.CreateObject("Bottom", &o.transform()).transform();
        // Stacks stand 1.5 apart along x, so three lie at 0, 1.5 and 3. With a count of 0 the
        // depot has none.
        for (int j = 0; j < coinStacks; ++j) {
            Transform& stack = s.CreateObject("Stack", &o.transform()).transform();
            stack.localPosition = {1.5f * static_cast<float>(j), 0, 0};
            depot.coinStacks.push_back(&stack);
        }
        depot._triggerer = &s.CreateObject("Zone", &o.transform()).AddComponent<Triggerer>();
    }
    GameObject& mine = s.CreateObject("Mine", &island);
    mine.transform().localPosition = {-8, 0, 8};
    mine.AddComponent<LimitlessHarvester>();
    // One flag on each side of the island, 10 units from the middle and so still on the ground.
    for (int f = 0; f < 2; ++f) {
        GameObject& o = s.CreateObject("Flag" + std::to_string(f), &island);
        o.transform().localPosition = {f == 0 ? -10.0f : 10.0f, 0, 0};
        auto& flag = o.AddComponent<Flag>();
        flag._renderer = &o.AddComponent<Renderer>();
        flag._renderer->materials = {Material{"Pole", {}}, Material{"Cloth", {}}};
        flag._animator = &o.AddComponent<AnimationController>();
        flag._animator->DeclareTrigger("Change");
    }
    // A null `sailing` gives the plain ship, so the depots, mine and flags can be tested without a
    // navigation mesh.
    MakeShip(s, island, sailing);
}

}  // namespace

// Sailing goes with a single level here, because Build makes the navigation mesh from the first
// level alone.
GameScene::Options GameScene::AtSea(std::vector<Vector3> islands) {
    Options o;
    o.sailing = true;
    o.levels = {GameLevel{.islands = std::move(islands)}};
    o.cameraOffset = {0, 0.7f, -0.7f};
    return o;
}

// The initialisers below read `options`, not `o`, which has been moved from. Members are
// initialised in the order they are declared, so `options` must be declared ahead of the saved
// services. A store supplied by the test takes precedence over the scene's own one.
GameScene::GameScene(Options o)
    : options(std::move(o)),
      previousStore_(Store::Install(options.installedStore ? options.installedStore : &store)),
      previousSink_(Log::SetSink(&log)),
      previousHaptics_(Haptics::Install(&haptics)),
      previousAnalytics_(Analytics::Install(&analytics)) {
    LayerMask::SetLayerName(kGroundLayer, "Ground");
    // A fixed seed makes the random choices of a test the same on each run.
    Random::InitState(options.seed);
    scene.SetSystem(Scene::Phase::Physics, &physics);
    scene.SetSystem(Scene::Phase::Tweens, &tweens);
    // Only sailing scenes step a navigation system; in others the characters have no agents to
    // move.
    if (options.sailing) scene.SetSystem(Scene::Phase::Navigation, &nav);
    scene.MakeCurrent();
}

GameScene::~GameScene() {
    // Undone in the reverse of the constructor's order, so scenes nested in one another each put
    // back what they found. The slots are process-wide and point to this object's members, so they
    // must be reset before those are destroyed.
    Analytics::Install(previousAnalytics_);
    Haptics::Install(previousHaptics_);
    Log::SetSink(previousSink_);
    Store::Install(previousStore_);
}

void GameScene::Load() {
    // Made current again, since another scene may have taken over after this one was constructed.
    scene.MakeCurrent();
    scene.Load([this](Scene& s) { Build(s); });
}

void GameScene::Step(int frames) {
    // Fixed steps of a sixtieth of a second, independent of real time: 60 frames are one second of
    // play.
    for (int i = 0; i < frames; ++i) scene.Step(1.0f / 60.0f);
}

void GameScene::Build(Scene& s) {
    // Runs before there are any objects, so a test can prepare the scene or the store for the
    // start-up.
    if (options.beforeBuild) options.beforeBuild(s);
    // Before anything walks: a reload drops the meshes with the agents.
    if (options.sailing && !options.levels.empty())
        nav.Build(SailingWaters(options.levels.front()));
    // The camera comes first, as in the game's scene, so that it is the main camera when
    // the level is built.
    GameObject& cam = s.CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    camera = &cam.AddComponent<CamController>();
    camera->offset = options.cameraOffset;

    GameObject& pools = s.CreateObject("Pools");
    pooler = &s.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
    // Pooled objects are kept under one parent, apart from the rest of the hierarchy.
    pooler->_poolObjectsParent = &pools.transform();
    const bool walking = options.sailing;
    // Each name appears twice, as the pool's and as its template's, and the two must match for a
    // character to return to the pool it came from. The numbers are the pools' sizes, kept small
    // to make building quick.
    pooler->pools = {
        {"Player", CharacterTemplate<LivingPlayer>("Player", LivingType::Player, walking), 1},
        {"PlayerFighter",
         CharacterTemplate<LivingCharacter>("PlayerFighter", LivingType::PlayerFighter, walking),
         2},
        {"Fighter", CharacterTemplate<LivingCharacter>("Fighter", LivingType::Fighter, walking), 4},
        {"Hunter", CharacterTemplate<LivingCharacter>("Hunter", LivingType::Hunter, walking), 4},
        {"Miner", CharacterTemplate<LivingCharacter>("Miner", LivingType::Miner, walking), 4},
        {"Deer", DeerTemplate(), 4}};
    // Deaths bleed into their team's pool.
    for (TeamType team : {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink}) {
        // Gives names such as "BloodRed". These pools are appended after the assignment above,
        // which would otherwise discard them.
        const std::string blood = std::string("Blood") + TeamTypeName(team);
        pooler->pools.push_back({blood, BloodTemplate(blood), 1});
    }
    s.CreateObject("ParticlePooler").AddComponent<ParticlePooler>();

    // The display: palette, ledger, fighter counter and the four screens.
    GameObject& canvas = s.CreateObject("Canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    ui = &canvas.AddComponent<UIManager>();
    auto& pallet = s.CreateObject("Pallet").AddComponent<PalletManger>();
    for (int t = 0; t < 4; ++t) {
        const std::string team = TeamTypeName(static_cast<TeamType>(t));
        // The lists are filled side by side in team order, so entry t of each belongs to team t.
        pallet.playerMats.push_back({"Player" + team, kTeamColors[t]});
        pallet.flagMaterials.push_back({"Flag" + team, kTeamColors[t]});
        pallet.columnMaterials.push_back({"Column" + team, kTeamColors[t]});
        pallet.uiColors.push_back(kTeamColors[t]);
    }
    pallet._healthBar = HealthBarTemplate();
    ui->_pallet = &pallet;
    ledger = &s.CreateObject("GlobalStorage", &canvas.transform()).AddComponent<GlobalStorage>();
    ui->_globalStorage = ledger;
    GameObject& counters = s.CreateObject("Display", &canvas.transform());
    display = &counters.AddComponent<DisplayParent>();
    ui->_display = display;
    // All three counters sit under the display, but only this one is handed directly to the
    // interface and the strength bar.
    fighterCounter = &Counter(s, counters.transform(), "FighterCount", LivingType::Fighter);
    hunterCounter = &Counter(s, counters.transform(), "HunterCount", LivingType::Hunter);
    minerCounter = &Counter(s, counters.transform(), "MinerCount", LivingType::Miner);
    ui->_fighterDisplay = fighterCounter;
    GameObject& bar = s.CreateObject("StrengthBar", &canvas.transform());
    auto& barRect = bar.AddComponent<RectTransform>();
    barRect.sizeDelta = {420, 20};
    strength = &bar.AddComponent<StrengthSlider>();
    strength->_instance = BandTemplate();
    strength->youInstance = RectTemplate("You");
    strength->_fighterDisplay = fighterCounter;
    // The bar is its own parent for the bands: the two fields hold the transform and the rect of
    // the same object.
    strength->_parent = &bar.transform();
    strength->_strengthParent = &barRect;
    ui->_strengthSlider = strength;
    GameObject& map = s.CreateObject("MiniMap", &canvas.transform());
    map.AddComponent<RectTransform>();
    miniMap = &map.AddComponent<MiniMap>();
    miniMap->_mapParent = &s.CreateObject("Icons", &map.transform()).transform();
    miniMap->_islandInstance = ImageTemplate("IslandIcon");
    miniMap->_playerInstance = ImageTemplate("PlayerIcon");
    // Switched off only after its children and fields are complete, so that it starts hidden but
    // ready to show.
    map.SetActive(false);
    ui->_miniMap = miniMap;
    GameObject& sail = s.CreateObject("ShipMenu", &canvas.transform());
    sail.AddComponent<RectTransform>();
    shipMenu = &sail.AddComponent<ShipMenu>();
    GameObject& button = s.CreateObject("SailButton", &sail.transform());
    button.AddComponent<RectTransform>();
    button.AddComponent<ButtonGroup>();  // the menu finds it on its panel
    sailButton = &button.AddComponent<Button>();
    // The local copy ties the listener to this build's menu. Capturing the member would capture
    // the GameScene instead and read whatever menu a later Build had stored there.
    ShipMenu* menu = shipMenu;
    sailButton->onClick.AddListener(sail.lifeToken(), [menu] { menu->Sail(); });
    shipMenu->sailText = &s.CreateObject("SailText", &button.transform()).AddComponent<Text>();
    // The panel starts closed; the boarding zone's listeners are what ask for it to open and
    // close.
    sail.SetActive(false);
    ui->_shipMenu = shipMenu;
    GameObject& pointers = s.CreateObject("PointerCanvas");
    pointerCanvas = &pointers.AddComponent<Canvas>();
    pointerCanvas->sortingOrder = 1;
    ui->_pointerCanvas = pointerCanvas;
    fade = &s.CreateObject("Fade", &canvas.transform()).AddComponent<Image>();
    // The picture starts fully black, so that a fade-in has something to clear.
    fade->color = Color::Black();
    ui->fadeImage = fade;
    // Build runs again on a reload, and the old pointers would otherwise stay at the front of the
    // list and shift the indices used below.
    screens.clear();
    for (const char* screen : {"LoadScreen", "GameScreen", "LoseScreen", "WinScreen"})
        screens.push_back(&s.CreateObject(screen, &canvas.transform()));
    // The position in the list decides the group: 0 is loading, 1 the game, 2 losing and 3
    // winning. The level text goes into group 1 to match its parent, the game screen.
    for (std::size_t g = 0; g < screens.size(); ++g)
        ui->_components[g].buttons.push_back(screens[g]);
    levelText = &s.CreateObject("LevelText", &screens[1]->transform()).AddComponent<Text>();
    ui->_components[1].texts.push_back(levelText);

    inputer = &s.CreateObject("Joystick", &canvas.transform()).AddComponent<Inputer>();
    inputer->_scaler = &scaler;

    // The level chooser and its templates.
    generator = &s.CreateObject("Generator").AddComponent<Generator>();
    generator->spawn = options.spawn;
    // The level templates can run after Build has returned, so they keep a copy of the options and
    // none of its locals by reference. Changes a test makes to `options` later do not reach levels
    // made from them.
    const Options opts = options;
    // These point into the GameScene itself, so a test can alter the stats while playing, and the
    // scene object must outlive the levels.
    DeerStats* deer = &deerStats;
    BuildingStats* buildings = &buildingStats;
    const ShipStats* sailing = options.sailing ? &shipStats : nullptr;
    // Builds one level: a root with the archipelago and the Level, and below it one child for each
    // wanted island with ground, market, column and the parents for its inhabitants.
    auto makeLevel = [opts, deer, buildings, sailing](Scene& sc,
                                                      const GameLevel& wanted) -> GameObject& {
        GameObject& root = sc.CreateObject(wanted.name);
        auto& archipelago = root.AddComponent<IslandGenerator>();
        archipelago._deerStats = deer;
        archipelago._buildingStats = buildings;
        root.AddComponent<Level>().initInStart = wanted.initInStart;
        for (std::size_t i = 0; i < wanted.islands.size(); ++i) {
            GameObject& isl =
                sc.CreateObject(wanted.name + " island " + std::to_string(i), &root.transform());
            // The position is relative to the root. SailingWaters uses the same numbers as world
            // positions, so in a sailing scene the root has to stay at the origin.
            isl.transform().localPosition = wanted.islands[i];
            auto& island = isl.AddComponent<Island>();
            island.minMaxFighterCount = opts.fighters;
            island.hunterPercent = opts.hunterPercent;
            island.minerPercent = opts.minerPercent;
            island.deerPercent = opts.deerPercent;
            GameObject& ground = sc.CreateObject("Ground", &isl.transform());
            ground.layer = kGroundLayer;
            // The box is 1 high, so lowering its centre by half puts its top at y = 0, level with
            // the navigation surfaces.
            ground.transform().localPosition = {0, -0.5f, 0};
            ground.AddComponent<BoxCollider>().size = {30, 1, 30};
            GameObject& marketObject = sc.CreateObject("Market", &isl.transform());
            marketObject.transform().localPosition = {5, 0, 5};
            auto& market = marketObject.AddComponent<Market>();
            market._spawnPoint =
                &sc.CreateObject("SpawnPoint", &marketObject.transform()).transform();
            // Relative to the market at (5, 0, 5), so things appear at (5, 0, 3) on the island.
            market._spawnPoint->localPosition = {0, 0, -2};
            GameObject& columnObject = sc.CreateObject("Column", &isl.transform());
            columnObject.AddComponent<Column>()._renderer = &columnObject.AddComponent<Renderer>();
            // Characters are grouped under separate parents by kind; Land relies on the first of
            // them.
            island._fighterParent = &sc.CreateObject("Fighters", &isl.transform()).transform();
            island._workerParent = &sc.CreateObject("Workers", &isl.transform()).transform();
            island._deerParent = &sc.CreateObject("Deer", &isl.transform()).transform();
            // Sailing implies furnishing, because Furnish is what puts a ship at the island.
            if (opts.furnish || sailing) Furnish(sc, isl.transform(), opts.coinStacks, sailing);
        }
        return root;
    };
    if (options.spawn) {
        for (const GameLevel& wanted : options.levels)
            generator->levelInstances.push_back(Template{
                // Each template holds its own copies of the builder and of the wanted level, so it
                // does not depend on the loop or on `options` staying unchanged.
                wanted.name,
                [makeLevel, wanted](Scene& sc) -> GameObject& { return makeLevel(sc, wanted); }});
    } else if (!options.levels.empty()) {
        // Without spawning, the first level is built right away beneath the generator, as if it
        // had been placed in the scene by hand; further levels are ignored. The false keeps its
        // local position as it is.
        makeLevel(s, options.levels.front()).transform().SetParent(&generator->transform(), false);
    }

    // The controller last: its creation runs the whole start-up.
    GameObject& gameObject = s.CreateObject("GameManager");
    hapticer = &gameObject.AddComponent<Hapticer>();
    brannock = &gameObject.AddComponent<BrannockScript>();
    game = &gameObject.AddComponent<GameManager>();
    game->_ui = ui;
    game->_camera = camera;
    game->_inputer = inputer;
    camera->_inputer = inputer;
    game->_generator = generator;
    game->_pooler = pooler;
    // The scene's wiring: analytics with the game's moments, and a log of the signals.
    BrannockScript* b = brannock;
    game->onGameStart.AddListener([b] { b->GameStart(); });
    game->onGameLose.AddListener([b] { b->OnGameLose(); });
    game->onGameWin.AddListener([b] { b->OnGameWin(); });
    // Makes a listener that appends a fixed word to `events`. Build does not clear that list, so
    // after a reload it shows the signals of both games in order.
    auto record = [this](const char* what) { return [this, what] { events.push_back(what); }; };
    game->onGameLoad.AddListener(record("load"));
    game->onGameStart.AddListener(record("start"));
    game->onGameWin.AddListener(record("win"));
    game->onGameLose.AddListener(record("lose"));
    game->onGameExit.AddListener(record("exit"));
    game->onNext.AddListener(record("next"));
    game->onRestart.AddListener(record("restart"));
    // Runs last, so a test can change any object or wiring with the pointers already filled in.
    if (options.afterBuild) options.afterBuild(*this);
}

// Null before the first Load, and passes on null when the generator has no level.
Level* GameScene::level() const { return generator ? generator->level() : nullptr; }

IslandGenerator* GameScene::archipelago() const {
    Level* l = level();
    // The archipelago sits on the same object as the Level, so no search through children is
    // needed.
    return l ? l->GetComponent<IslandGenerator>() : nullptr;
}

std::vector<Island*> GameScene::hierarchyIslands() const {
    IslandGenerator* a = archipelago();
    // Without a level this gives an empty list, so callers can loop over it without a test.
    return a ? a->GetComponentsInChildren<Island>() : std::vector<Island*>{};
}

int GameScene::CountActive(LivingType type) const {
    int n = 0;
    // The loop tests only the type; which characters count as active is left to the scene's
    // search.
    for (LivingCharacter* c : scene.FindObjectsOfType<LivingCharacter>())
        if (c->_type == type) ++n;
    return n;
}

void GameScene::Land(LivingCharacter& c, Island& from, Island& to, Vector3 localPosition) {
    // Moves a troop as a landing would, but at once. It must belong to `from`, and it leaves that
    // island's list before joining the other, so the two never hold it together. The local
    // position is set after the new parent, because it is measured from there.
    from.RemoveTroop(c);
    c.transform().SetParent(to._fighterParent, false);
    c.transform().localPosition = localPosition;
    to.AddTroop(c);
}
