/*
 * Assembles the game's scene in code: camera, pools, team colours, display, level templates and
 * controller. Build runs the helpers in a fixed order, and they leave pointers to what they made
 * in one shared GameSceneParts, from which later helpers take what they need; a helper moved ahead
 * of its source would pass on a null. The helpers create objects, set fields and join components
 * by plain pointers, while play itself is run by those components. The two wiring classes come
 * near the end, when the parts are filled in, and the caller's hook comes last.
 */
#include "content/scene/GameSceneBuilder.h"

#include <string>
#include <utility>

#include "content/GameContent.h"
#include "content/scene/ExtrasScene.h"
#include "content/scene/GameLayers.h"
#include "content/scene/LevelTemplate.h"
#include "content/scene/MiniMapPlacement.h"
#include "content/scene/PointerLayout.h"
#include "content/scene/PriceShortfall.h"
#include "content/scene/TeamColors.h"
#include "content/templates/CharacterTemplates.h"
#include "content/templates/DeerTemplates.h"
#include "content/templates/EffectTemplates.h"
#include "content/templates/WidgetTemplates.h"
#include "content/wiring/ExtrasWiring.h"
#include "content/wiring/SceneWiring.h"
#include "economy/GlobalStorage.h"
#include "economy/MarketMenu.h"
#include "economy/ShipMenu.h"
#include "flow/BrannockScript.h"
#include "flow/CountDisplay.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/NumberDisplay.h"
#include "flow/StrengthSlider.h"
#include "flow/StrengthSliderLegend.h"
#include "flow/UIManager.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/services/Store.h"
#include "host/ui/Button.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "presentation/CamController.h"
#include "presentation/Hapticer.h"
#include "presentation/Inputer.h"
#include "presentation/MiniMap.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "presentation/ParticlePooler.h"

namespace {
using W = WidgetTemplates;

// The order counts: MakePallet fills its lists by walking this array, so a team's place here
// becomes its index there (Yellow is 2).
constexpr TeamType kTeams[] = {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink};
// The display is laid out for a portrait phone and scales with the window (halfway between
// matching its width and its height).
const Vector2 kReference{1080, 1920};
constexpr float kMatch = 0.5f;

// Three quarters opaque, so the game stays visible behind the menus and the end screens; kSea is
// opaque and hides what lies behind the load screen and the mini-map.
const Color kPanel{0.05f, 0.1f, 0.2f, 0.75f};
const Color kSea{0.1f, 0.3f, 0.5f, 1};
const Color kButton{0.95f, 0.75f, 0.2f, 1};
const Color kInk{0.1f, 0.1f, 0.1f, 1};
// Used for the bar's widget, its band template and its clip range alike, so that the three stay in
// step when the width changes.
constexpr float kBarWidth = 600;  // the strength bar
constexpr float kBarHeight = 28;
// Stretched along the bar's lower edge and hung from its own top: it begins 12 below the bar and
// is 40 high, as wide as the bar.
const WidgetTemplates::Place kLegendPlace{{0, 0}, {1, 0}, {0.5f, 1}, {0, -12}, {0, 40}};
constexpr float kLegendSize = 30;
// A buy button (280 x 200): its two bands, inset from the button's edges, and their texts'
// heights (each below its band's height).
const WidgetTemplates::Place kBuyNameBand{{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, -8}, {-24, -16}};
// On a button 200 high each half is 100. Less 16 that leaves 84, and the shift of 8 towards the
// middle puts the price at 16 to 100 and the name at 100 to 184: they touch but never overlap, and
// the outer edges keep 16 free.
const WidgetTemplates::Place kBuyPriceBand{{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 8}, {-24, -16}};
// In the price band: a coin just left of the middle, the number from the middle on.
const WidgetTemplates::Place kBuyCoin{{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {-6, 0}, {56, 56}};
// The band is 280 - 24 = 256 wide, so the coin covers 66 to 122 and the number has 128 to 256, a
// gap of 6 between them.
const WidgetTemplates::Place kBuyPrice{{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// Under the button, on the menu's panel (not greyed out with the button): how much gold a
// purchase still needs.
constexpr float kBuyShortfallY = 12;
constexpr float kBuyNameSize = 60;
constexpr float kBuyPriceSize = 50;
constexpr float kBuyShortfallSize = 36;
const Color kShortfall{1, 0.62f, 0.5f, 1};

// Texts of the display that are ours (the logic's own texts live with the logic).
const std::string kLoading = "Loading...";
const std::string kDefeat = "Your hero has fallen";
const std::string kVictory = "The archipelago is yours";
const std::string kRestart = "Try again";
const std::string kNext = "Next level";

// Sets up the camera and its rig from the tuning. The rig's joystick is still missing here,
// because the display is made later; Build fills it in once both exist.
void MakeCamera(Scene& s, const GameTuning& t, GameSceneParts& p) {
    GameObject& o = s.CreateObject("Main Camera");
    o.transform().localRotation = Math::Euler(t.cameraFollowEuler);
    p.camera = &o.AddComponent<Camera>();
    auto& rig = o.AddComponent<CamController>();
    rig.offset = t.cameraOffset;
    rig.offsetDistance = t.cameraDistance;
    rig.onShipOffset = t.cameraOnShipOffset;
    rig.onShipDistance = t.cameraOnShipDistance;
    rig.onBattleOffset = t.cameraBattleOffset;
    p.cameraRig = &rig;
}

// Lists what the two poolers are to stock: a pool name, a template and a size for each entry.
// Sizes and templates come from the content, so the level's tuning must already be in force.
void MakePools(Scene& s, GameContent& c, GameSceneParts& p) {
    const GameTuning& t = c.tuning;
    // One parent shared by both poolers, which keeps their idle objects together and apart from
    // the display.
    Transform& idle = s.CreateObject("Pools").transform();
    p.pooler = &s.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
    p.pooler->_poolObjectsParent = &idle;
    auto& pools = p.pooler->pools;
    for (auto [type, size] :
         {std::pair{LivingType::Player, 1}, std::pair{LivingType::PlayerFighter, t.leaderPoolSize},
          std::pair{LivingType::Fighter, t.fighterPoolSize},
          std::pair{LivingType::Hunter, t.hunterPoolSize},
          std::pair{LivingType::Miner, t.minerPoolSize}})
        pools.push_back(
            {CharacterTemplates::PoolName(type), CharacterTemplates::For(type, c), size});
    pools.push_back({DeerTemplates::kDeer, DeerTemplates::Deer(c), t.deerPoolSize});
    pools.push_back({EffectTemplates::kArrow, EffectTemplates::Arrow(), t.arrowPoolSize});
    // Blood gets a pool for each team, since its template depends on the team; the tuned size
    // holds for each of the four, so a size of 10 means 40 objects.
    for (TeamType team : kTeams)
        pools.push_back(
            {EffectTemplates::BloodPool(team), EffectTemplates::Blood(team), t.bloodPoolSize});

    p.particlePooler = &s.CreateObject("ParticlePooler").AddComponent<ParticlePooler>();
    p.particlePooler->_poolObjectsParent = &idle;
    auto& feedbacks = p.particlePooler->pools;
    for (ResourceType type : {ResourceType::Meat, ResourceType::Gold})
        feedbacks.push_back({EffectTemplates::FeedbackPool(type), EffectTemplates::Feedback(type),
                             t.feedbackPoolSize});
    // The floating text is a third pool beside meat and gold, with the same size as each of them.
    feedbacks.push_back(
        {EffectTemplates::kText, EffectTemplates::FloatingText(), t.feedbackPoolSize});
}

void MakePallet(Scene& s, GameSceneParts& p) {
    // At the origin, unturned, unscaled: it places the flying icons it spawns.
    p.pallet = &s.CreateObject("Pallet").AddComponent<PalletManger>();
    // The four lists grow together, one entry for each team per pass, so an index means the same
    // team in all of them. A push skipped for one team would shift the later teams in that list.
    for (TeamType team : kTeams) {
        const Color color = TeamColors::Of(team);
        const std::string name = TeamTypeName(team);
        p.pallet->playerMats.push_back(Material{"Body" + name, color});
        p.pallet->flagMaterials.push_back(Material{"Flag" + name, color});
        p.pallet->columnMaterials.push_back(Material{"Column" + name, color});
        p.pallet->uiColors.push_back(color);
    }
    p.pallet->_healthBar = W::HealthBar();
}

// Makes a canvas with the shared reference size and match, so that a length on the pointers'
// canvas equals the same length on the display's.
Canvas& MakeCanvas(Scene& s, const std::string& name, int sortingOrder) {
    GameObject& o = s.CreateObject(name);
    auto& canvas = o.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    auto& scaler = o.AddComponent<CanvasScaler>();
    scaler.referenceResolution = kReference;
    scaler.matchWidthOrHeight = kMatch;
    return canvas;
}

// Builds one headcount line at the top left: icon, then number. The lines are 56 high and placed
// 70 apart (-40, -110, -180), so the last one ends at 236, above the strength bar at 270.
CountDisplay& MakeCounter(Scene& s, Transform& parent, const std::string& name, LivingType kind,
                          float y) {
    GameObject& o = W::Widget(s, name, &parent, W::At({0, 1}, {30, y}, {220, 56}));
    auto& counter = o.AddComponent<CountDisplay>();
    counter._searchType = kind;
    // The counters, the amounts and both menus are all set to Blue; changing only one of them
    // would mix two teams in one display.
    counter.team = TeamType::Blue;
    Image& icon =
        W::Panel(s, "Icon", &o.transform(), W::At({0, 0.5f}, {0, 0}, {56, 56}), Color::White());
    // The sprite follows from the widget's name ("Fighters" gives "FightersIcon"), so renaming the
    // widget also changes the picture it asks for.
    icon.sprite = name + "Icon";
    icon.raycastTarget = false;
    counter._text =
        &W::Label(s, "Count", &o.transform(), W::At({0, 0.5f}, {70, 0}, {150, 56}), "0", 40);
    counter._text->alignment = Text::Alignment::MiddleLeft;
    return counter;
}

// The mirror image of MakeCounter for the top right: the icon sits at the edge and the number ends
// 75 in from it, 15 clear of the 60 wide icon. It reads from the ledger passed in, which must
// therefore exist first.
NumberDisplay& MakeNumber(Scene& s, Transform& parent, const std::string& name, ResourceType type,
                          float y, GlobalStorage& ledger) {
    GameObject& o = W::Widget(s, name, &parent, W::At({1, 1}, {-30, y}, {240, 60}));
    auto& number = o.AddComponent<NumberDisplay>();
    number._type = type;
    number.team = TeamType::Blue;
    number._glStorage = &ledger;
    Image& icon =
        W::Panel(s, "Icon", &o.transform(), W::At({1, 0.5f}, {0, 0}, {60, 60}), Color::White());
    icon.sprite = std::string(ResourceTypeName(type)) + "Icon";
    icon.raycastTarget = false;
    number._text =
        &W::Label(s, "Amount", &o.transform(), W::At({1, 0.5f}, {-75, 0}, {160, 60}), "0", 44);
    number._text->alignment = Text::Alignment::MiddleRight;
    return number;
}

// Makes the touch area, the ring and the knob, and gives the joystick component what it moves.
void MakeJoystick(Scene& s, Transform& parent, const GameTuning& t, CanvasScaler& scaler,
                  GameSceneParts& p) {
    // The touch area is the lowest widget of the in-game display: every button above it
    // takes its own touches first.
    GameObject& area = W::Widget(s, "TouchArea", &parent, W::Fill());
    // The component sits on the touch area and not on the ring, so it stays active while the ring
    // is hidden.
    auto& joystick = area.AddComponent<Inputer>();
    joystick._scaler = &scaler;
    joystick.maxMagnitude = t.joystickMaxMagnitude;
    // Pivoted on its centre: the joystick places the pivot under the finger, and the knob's
    // offset counts from there.
    const W::Place ring{{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {220, 220}};
    // Anchored at the screen's lower left corner, so the ring's position counts from there; it is
    // a sibling of the touch area, not its child.
    Image& base = W::Panel(s, "Joystick", &parent, ring, Color{1, 1, 1, 0.35f});
    base.sprite = "JoystickBase";
    base.raycastTarget = false;
    Image& knob = W::Panel(s, "Knob", &base.transform(), W::At({0.5f, 0.5f}, {0, 0}, {100, 100}),
                           Color{1, 1, 1, 0.8f});
    knob.sprite = "JoystickKnob";
    knob.raycastTarget = false;
    joystick._fullJoystick = &base.transform();
    joystick._handle = knob.GetComponent<RectTransform>();
    // Hidden until the joystick shows it; the knob is the ring's child and goes with it.
    base.gameObject().SetActive(false);
    p.joystick = &joystick;
}

// Builds the buy menu with its three buttons. Index i means the same purchase in groups, texts,
// shortfall labels and buyButtons: 0 fighter, 1 hunter, 2 miner. Needs p.ledger to be set.
void MakeMarketMenu(Scene& s, Transform& parent, const GameTuning& t, GameSceneParts& p) {
    Image& panel =
        W::Panel(s, "MarketMenu", &parent, W::At({0.5f, 0}, {0, 240}, {960, 300}), kPanel);
    auto& menu = panel.gameObject().AddComponent<MarketMenu>();
    menu.team = TeamType::Blue;
    // A pointer into the content's tuning, not a copy: the content has to outlive the scene.
    menu._prices = &t.prices;
    auto& shortfall = panel.gameObject().AddComponent<PriceShortfall>();
    shortfall._menu = &menu;
    shortfall._glStorage = p.ledger;
    const char* names[] = {"BuyFighter", "BuyHunter", "BuyMiner"};
    const char* labels[] = {"Fighter", "Hunter", "Miner"};
    for (int i = 0; i < 3; ++i) {
        // Gives -310, 0 and 310. With buttons 280 wide that leaves gaps of 30, and the outer edges
        // at 450 stay inside the panel's half width of 480.
        const float x = -310.0f + 310.0f * static_cast<float>(i);
        Button& button =
            W::LabelledButton(s, names[i], &panel.transform(),
                              W::At({0.5f, 0.5f}, {x, 20}, {280, 200}), labels[i], kButton);
        menu.groups[static_cast<std::size_t>(i)] = &button.gameObject().AddComponent<ButtonGroup>();
        // The name in the upper half, the price in the lower: each label keeps to its own
        // band, so the two never meet whatever the window's shape.
        Text& name = *button.GetComponentInChildren<Text>();
        // The lookup above runs before the price label is added below, so it finds the button's
        // own label and not the price.
        W::Reshape(*name.GetComponent<RectTransform>(), kBuyNameBand);
        name.fontSize = kBuyNameSize;
        GameObject& band = W::Widget(s, "PriceBand", &button.transform(), kBuyPriceBand);
        Image& coin = W::Panel(s, "Coin", &band.transform(), kBuyCoin, Color::White());
        coin.sprite = "GoldIcon";
        coin.raycastTarget = false;
        Text& price = W::Label(s, "Price", &band.transform(), kBuyPrice, "", kBuyPriceSize, kInk);
        price.alignment = Text::Alignment::MiddleLeft;
        menu.texts[static_cast<std::size_t>(i)] = &price;
        // A child of the panel, placed under its button: the button spans 70 to 270 of the panel's
        // 300, and this label 12 to 60, so 10 stay free between them.
        Text& missing = W::Label(s, std::string(names[i]) + "Shortfall", &panel.transform(),
                                 W::At({0.5f, 0}, {x, kBuyShortfallY}, {280, 48}), "",
                                 kBuyShortfallSize, kShortfall);
        missing.gameObject().SetActive(false);
        shortfall.labels[static_cast<std::size_t>(i)] = &missing;
        p.buyButtons[static_cast<std::size_t>(i)] = &button;
    }
    // Closed at the start. PriceShortfall sits on the same object, so it is switched off and on
    // together with the menu.
    panel.gameObject().SetActive(false);
    p.marketMenu = &menu;
}

// Builds the panel with its single sail button. It spans 545 to 685 from the bottom, so it can be
// open together with the buy menu without covering it.
void MakeShipMenu(Scene& s, Transform& parent, GameSceneParts& p) {
    // Between the buy menu's top (540) and the strength bar's legend, which on a wide screen
    // ends some 730 above the bottom.
    Image& panel = W::Panel(s, "ShipMenu", &parent, W::At({0.5f, 0}, {0, 545}, {440, 140}), kPanel);
    auto& menu = panel.gameObject().AddComponent<ShipMenu>();
    menu.team = TeamType::Blue;
    Button& sail = W::LabelledButton(s, "Sail", &panel.transform(),
                                     W::At({0.5f, 0.5f}, {0, 0}, {400, 116}), "", kButton);
    menu._group = &sail.gameObject().AddComponent<ButtonGroup>();
    // The label is made empty and handed to the menu, which keeps this pointer to it.
    menu.sailText = sail.GetComponentInChildren<Text>();
    menu.sailText->color = kInk;
    panel.gameObject().SetActive(false);
    p.shipMenu = &menu;
    p.sailButton = &sail;
}

// Builds the bar, the holder for its bands and the legend below. It reads p.fighterCounter, so the
// counters must be made before it.
void MakeStrengthBar(Scene& s, Transform& parent, GameSceneParts& p) {
    GameObject& bar =
        W::Widget(s, "StrengthBar", &parent, W::At({0.5f, 1}, {0, -270}, {kBarWidth, kBarHeight}));
    auto& strength = bar.AddComponent<StrengthSlider>();
    // The band and the marker are templates, made without the scene; the widgets in the bar are
    // copies of them.
    strength._instance = W::StrengthBand({kBarWidth, kBarHeight});
    strength.youInstance = W::YouMarker();
    strength._fighterDisplay = p.fighterCounter;
    // Counted from the bar's middle: 600 wide gives -300 to 300.
    strength._clipRange = {-kBarWidth * 0.5f, kBarWidth * 0.5f};
    strength._parent = &W::Widget(s, "Bands", &bar.transform(), W::Fill()).transform();
    strength._strengthParent = bar.GetComponent<RectTransform>();
    p.strength = &strength;
    // Under the bar: which team each band is, and its fighters.
    GameObject& legend = W::Widget(s, "Legend", &bar.transform(), kLegendPlace);
    auto& names = legend.AddComponent<StrengthSliderLegend>();
    names._slider = &strength;
    // Makes a hidden chip with a label for each team. Every chip first fills the legend, so they
    // would cover one another if shown before being placed.
    for (TeamType team : kTeams) {
        Image& chip = W::Panel(s, std::string(TeamTypeName(team)) + "Strength", &legend.transform(),
                               W::Fill(), TeamColors::Of(team));
        chip.raycastTarget = false;
        // Stored by the team's enum value, not by the order of kTeams, so this lookup survives a
        // reordering of that array.
        names._labels[static_cast<std::size_t>(team)] =
            &W::Label(s, "Label", &chip.transform(), W::Fill(), "", kLegendSize);
        chip.gameObject().SetActive(false);
    }
    p.strengthLegend = legend.GetComponent<RectTransform>();
}

// The mini-map: a twentieth of the reference screen, in whichever corner leaves the
// islands ahead in view (the top right first, clear of the counters and the strength bar;
// the bottom ones above the menus).
const Vector2 kMapSize{320, 320};
// The upper corners start at 440, below the legend's end at 270 + 28 + 12 + 40 = 350. The lower
// ones start at 700, above the ship menu's top at 685. The first entry is also where the map is
// created.
const MiniMapPlacement::Corner kMapCorners[] = {
    {{1, 1}, {-30, -440}}, {{0, 1}, {30, -440}}, {{1, 0}, {-30, 700}}, {{0, 0}, {30, 700}}};

// Builds the map's frame, the holder for its icons and the component that chooses its corner. The
// camera must exist, as the placement keeps a pointer to it.
void MakeMiniMap(Scene& s, Transform& parent, GameSceneParts& p) {
    // The anchor is written out here and has to match that of kMapCorners[0], whose position it is
    // paired with.
    Image& frame =
        W::Panel(s, "MiniMap", &parent, W::At({1, 1}, kMapCorners[0].position, kMapSize), kSea);
    frame.raycastTarget = false;
    auto& map = frame.gameObject().AddComponent<MiniMap>();
    // 320 less 40 is 280 each way, which leaves a border of 20 on every side of the frame.
    map.mapQuad = kMapSize - Vector2{40, 40};
    // A holder without size in the frame's middle, so the icons' positions count from the map's
    // centre.
    map._mapParent =
        &W::Widget(s, "Icons", &frame.transform(), W::At({0.5f, 0.5f}, {0, 0}, {0, 0})).transform();
    map._islandInstance = W::MapIcon("IslandIcon", {60, 60}, "IslandIcon");
    map._playerInstance = W::MapIcon("PlayerIcon", {30, 30}, "PlayerIcon");
    auto& placement = frame.gameObject().AddComponent<MiniMapPlacement>();
    placement._map = &map;
    placement._camera = p.camera;
    placement.corners.assign(std::begin(kMapCorners), std::end(kMapCorners));
    frame.gameObject().SetActive(false);
    p.miniMap = &map;
    p.miniMapPlacement = &placement;
}

// Makes a full-size screen. A fully transparent colour means no background and an empty title
// means no label; the game screen uses both and starts as a bare rectangle.
GameObject& MakeScreen(Scene& s, Transform& parent, const std::string& name, Color back,
                       const std::string& title) {
    GameObject& screen = W::Widget(s, name, &parent, W::Fill());
    if (back.a > 0) W::Panel(s, "Back", &screen.transform(), W::Fill(), back).raycastTarget = false;
    if (!title.empty())
        W::Label(s, "Title", &screen.transform(), W::At({0.5f, 0.5f}, {0, 240}, {1000, 120}), title,
                 72);
    return screen;
}

// Builds the display in dependency order: the ledger before the widgets that read it, the counters
// before the strength bar. Order among siblings matters too, since later ones are drawn over
// earlier ones. The pointer canvas and the palette must be in p already.
void MakeHud(Scene& s, GameContent& c, GameSceneParts& p) {
    const GameTuning& t = c.tuning;
    Canvas& canvas = MakeCanvas(s, "HUD", 0);
    p.hud = &canvas;
    Transform& root = canvas.transform();
    p.ui = &canvas.gameObject().AddComponent<UIManager>();
    UIManager& ui = *p.ui;
    ui.Canvas = &canvas;
    ui._pointerCanvas = p.pointerCanvas;
    ui._pallet = p.pallet;

    p.ledger = &s.CreateObject("GlobalStorage", &root).AddComponent<GlobalStorage>();
    p.ledger->starterGold = t.starterGold;
    p.ledger->starterMeat = t.starterMeat;
    ui._globalStorage = p.ledger;

    p.screens[0] = &MakeScreen(s, root, "LoadScreen", kSea, kLoading);

    // Index 1 is the game screen; 0 is loading, 2 loss and 3 victory. The loop at the end hands
    // them to the UI manager under the same numbers.
    GameObject& game = MakeScreen(s, root, "GameScreen", Color::Clear(), "");
    p.screens[1] = &game;
    Transform& g = game.transform();
    MakeJoystick(s, g, t, *canvas.GetComponent<CanvasScaler>(), p);
    p.levelText = &W::Label(s, "LevelText", &g, W::At({0.5f, 1}, {0, -40}, {500, 70}), "", 52);
    GameObject& counters = W::Widget(s, "Display", &g, W::Fill());
    p.display = &counters.AddComponent<DisplayParent>();
    p.fighterCounter = &MakeCounter(s, counters.transform(), "Fighters", LivingType::Fighter, -40);
    p.hunterCounter = &MakeCounter(s, counters.transform(), "Hunters", LivingType::Hunter, -110);
    p.minerCounter = &MakeCounter(s, counters.transform(), "Miners", LivingType::Miner, -180);
    // The amounts hang on the game screen itself and not on "Display", so hiding that object takes
    // away the counters but leaves meat and gold.
    p.meatNumber = &MakeNumber(s, g, "Meat", ResourceType::Meat, -40, *p.ledger);
    p.goldNumber = &MakeNumber(s, g, "Gold", ResourceType::Gold, -110, *p.ledger);
    MakeStrengthBar(s, g, p);
    MakeMiniMap(s, g, p);
    MakeMarketMenu(s, g, t, p);
    MakeShipMenu(s, g, p);

    GameObject& lose = MakeScreen(s, root, "LoseScreen", kPanel, kDefeat);
    p.screens[2] = &lose;
    p.restartButton =
        &W::LabelledButton(s, "Restart", &lose.transform(),
                           W::At({0.5f, 0.5f}, {0, -80}, {480, 150}), kRestart, kButton);
    GameObject& win = MakeScreen(s, root, "WinScreen", kPanel, kVictory);
    p.screens[3] = &win;
    p.nextButton = &W::LabelledButton(s, "Next", &win.transform(),
                                      W::At({0.5f, 0.5f}, {0, -80}, {480, 150}), kNext, kButton);
    for (Button* b : {p.restartButton, p.nextButton})
        b->GetComponentInChildren<Text>()->color = kInk;

    // Over everything, and never in the way of a touch.
    p.fade = &W::Panel(s, "Fade", &root, W::Fill(), Color::Black());
    p.fade->raycastTarget = false;
    ui.fadeImage = p.fade;

    // Only now, as these parts were made by the helpers above; copied any earlier, the pointers
    // would still be null.
    ui.marketMenu = p.marketMenu;
    ui._shipMenu = p.shipMenu;
    ui._display = p.display;
    ui._miniMap = p.miniMap;
    ui._strengthSlider = p.strength;
    ui._fighterDisplay = p.fighterCounter;
    // The list called buttons receives the screen's root object, so one entry stands for the whole
    // screen.
    for (std::size_t i = 0; i < p.screens.size(); ++i) ui._components[i].buttons = {p.screens[i]};
    ui._components[1].texts = {p.levelText};
}
}  // namespace

// Collects the rectangles that pointers and mini-map should keep clear of. Parts that are null or
// have no rectangle are left out, so the result may be shorter than ten but holds no null.
std::vector<RectTransform*> GameSceneBuilder::HudPieces(const GameSceneParts& p) {
    std::vector<RectTransform*> pieces;
    const auto add = [&pieces](const Component* c) {
        if (c)
            if (auto* r = c->GetComponent<RectTransform>()) pieces.push_back(r);
    };
    add(p.fighterCounter);
    add(p.hunterCounter);
    add(p.minerCounter);
    add(p.meatNumber);
    add(p.goldNumber);
    add(p.levelText);
    add(p.strength);  // with its marker and its legend
    add(p.miniMap);
    add(p.marketMenu);
    add(p.shipMenu);
    return pieces;
}

// Wraps Build for a scene that is made later, perhaps more than once. The content and the parts
// are held by pointer and must outlive every use of the returned builder; the hooks are moved into
// it.
Scene::Builder GameSceneBuilder::Builder(GameContent& content, GameSceneParts* parts, Hooks hooks) {
    GameContent* c = &content;
    // Without parts from the caller, a local set serves for this one build and is gone afterwards,
    // so a hook must not keep the reference it receives.
    return [c, parts, hooks = std::move(hooks)](Scene& s) {
        GameSceneParts local;
        Build(s, *c, parts ? *parts : local, hooks);
    };
}

// Fills the scene and p from start to end. The tuning is chosen first, from the stored level or
// level 1 if none is stored, because the camera, the pools and the menus read it while they are
// being made.
void GameSceneBuilder::Build(Scene& s, GameContent& content, GameSceneParts& p,
                             const Hooks& hooks) {
    // Clears what an earlier build left, so that no pointer into a former scene remains.
    p = GameSceneParts{};
    // The level the start-up is about to play ("_level" is its key): everything below reads
    // that level's tuning.
    content.TuneFor(Store::GetInt("_level", 1));
    GameLayers::NameLayers();
    // The camera first: it is the main camera the level's pointers and the archipelago take.
    MakeCamera(s, content.tuning, p);
    MakePools(s, content, p);
    MakePallet(s, p);
    // Before the display, whose UI manager takes this pointer. Order -1 puts the pointers beneath
    // the display's canvas at 0.
    p.pointerCanvas = &MakeCanvas(s, "PointerCanvas", -1);
    MakeHud(s, content, p);
    ExtrasScene::Display(s, content, p);

    p.generator = &s.CreateObject("Generator").AddComponent<Generator>();
    p.generator->spawn = true;
    for (const LevelData& level : content.levels)
        p.generator->levelInstances.push_back(LevelTemplate::For(level, content));

    // One object carries the haptics, the script and the game controller. It comes after the
    // display, the generator and the pooler because the controller is given pointers to them.
    GameObject& controller = s.CreateObject("GameManager");
    p.hapticer = &controller.AddComponent<Hapticer>();
    p.brannock = &controller.AddComponent<BrannockScript>();
    p.game = &controller.AddComponent<GameManager>();
    p.game->_ui = p.ui;
    p.game->_camera = p.cameraRig;
    p.game->_inputer = p.joystick;
    p.game->_generator = p.generator;
    p.game->_pooler = p.pooler;
    // Completes the rig from MakeCamera, which ran before there was a joystick.
    p.cameraRig->_inputer = p.joystick;

    ExtrasScene::Record(s, content, p);

    // Last of the display: it moves the pointers after everything else has placed itself.
    auto& layout = p.pointerCanvas->gameObject().AddComponent<PointerLayout>();
    layout._pointerCanvas = p.pointerCanvas;
    p.pointerLayout = &layout;
    // Each piece goes to the pointers' list, and each but the map's own rectangle to the map's
    // list; with itself in the list, the map would find every corner taken. With all ten pieces
    // present this adds ten and nine.
    for (RectTransform* piece : HudPieces(p)) {
        layout.keepClear.push_back(piece);
        if (piece != p.miniMap->GetComponent<RectTransform>())
            p.miniMapPlacement->keepClear.push_back(piece);
    }
    // Drawn under the bar, outside its rectangle.
    layout.keepClear.push_back(p.strengthLegend);
    p.miniMapPlacement->keepClear.push_back(p.strengthLegend);

    // Both wiring calls work from p alone, so they have to follow the last assignment to it.
    SceneWiring::Hud(p);
    ExtrasWiring::Connect(p);
    // The caller's chance to change or observe the finished parts; an unset hook is skipped.
    if (hooks.beforeStart) hooks.beforeStart(p);
}
