/*
 * Builds the widgets laid over the in-game, win and loss screens and the pause screen's level
 * strip, and wires them to the game. Display creates them under screens already in `p` and stores
 * a pointer to each main part back there. Record then creates the game's record and hands it to
 * those parts through the same pointers. It has to run after Display, because a part not yet in
 * `p` is passed over and gets no record.
 */
#include "content/scene/ExtrasScene.h"

#include <algorithm>
#include <string>

#include "content/GameContent.h"
#include "content/scene/GameSceneParts.h"
#include "content/templates/WidgetTemplates.h"
#include "extras/ArmyWatch.h"
#include "extras/BonusBadge.h"
#include "extras/ConquestBanner.h"
#include "extras/GameRecord.h"
#include "extras/LandingBanner.h"
#include "extras/LevelStrip.h"
#include "extras/LossPanel.h"
#include "extras/OnboardingHints.h"
#include "extras/WinPanel.h"
#include "flow/CountDisplay.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace {
using W = WidgetTemplates;

const Color kPanel{0.05f, 0.1f, 0.2f, 0.82f};
const Color kGold{1.0f, 0.82f, 0.2f, 1};
// Six tiles of 150 with gaps of 16 take 980 units, within the strip's width of 1060. Seven would
// need 1146, so a longer row also needs a wider strip and levels panel.
constexpr int kTilesPerRow = 6;
const Vector2 kTile{150, 190};
constexpr float kTileGap = 16;
constexpr int kConfetti = 36;
// Above the display (0) and the fade.
constexpr int kLevelsCanvasOrder = 10;

const std::string kGoal = "Take every island";
const std::string kDrag = "Drag to walk";
const std::string kLevels = "Levels";
const std::string kLevelsHint = "Pick a level to play it from the start";

Text& Line(Scene& s, Transform& parent, const std::string& name, float y, float height, float font,
           Color color = Color::White()) {
    return W::Label(s, name, &parent, W::At({0.5f, 0.5f}, {0, y}, {1040, height}), "", font, color);
}

// Tiles for levels 1..N and the bonus tile, in rows, the first row's middle at `y`.
LevelStrip& Strip(Scene& s, Transform& parent, const std::string& name, float y,
                  const GameContent& c, GameSceneParts& p) {
    const int count = static_cast<int>(c.levels.size()) + 1;
    // Rounded up, so a row begun counts whole: 7 levels and the bonus tile make 8 tiles and 2
    // rows.
    const int rows = (count + kTilesPerRow - 1) / kTilesPerRow;
    const float height = static_cast<float>(rows) * (kTile.y + kTileGap);
    // The strip is placed by its middle, so it moves down by half of what it has beyond one tile.
    // Two rows are 412 high: the middle goes to y - 111, the top edge to y + 95, and the first
    // row's middle, 95 below that, to y. More rows grow downwards only.
    GameObject& o = W::Widget(s, name, &parent,
                              W::At({0.5f, 0.5f}, {0, y - (height - kTile.y) / 2}, {1060, height}));
    auto& strip = o.AddComponent<LevelStrip>();
    strip.levelCount = static_cast<int>(c.levels.size());
    for (int i = 0; i < count; ++i) {
        // Rows are centred on the levels' tiles; the bonus tile, hidden until the last level
        // is passed, comes after them.
        const int row = i / kTilesPerRow;
        // Counts the levels in this row without the bonus tile. With 7 levels the second row has
        // 1, so level 7 stands at x = 0 and the bonus tile at 166, while the full first row starts
        // at -2.5 * 166 = -415.
        const int inRow = std::min(kTilesPerRow, (count - 1) - row * kTilesPerRow);
        const float x =
            (static_cast<float>(i % kTilesPerRow) - (static_cast<float>(inRow) - 1) / 2) *
            (kTile.x + kTileGap);
        const float ty = -static_cast<float>(row) * (kTile.y + kTileGap);
        Button& b = W::LevelTile(s, &o.transform(), W::At({0.5f, 1}, {x, ty - kTile.y / 2}, kTile));
        b.gameObject().name = "LevelTile" + std::to_string(i + 1);
        // Placed by its middle.
        b.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
        LevelStrip::Tile tile;
        tile.button = &b;
        tile.face = b.GetComponent<Image>();
        tile.label = b.GetComponentInChildren<Text>();
        std::size_t k = 0;
        // The images other than the face become the stars in the order found, and the size check
        // keeps further images from running past the array.
        for (Image* star : b.GetComponentsInChildren<Image>(true))
            if (star != tile.face && k < tile.stars.size()) tile.stars[k++] = star;
        // Tiles go in by level order with the bonus tile last, so `tiles` holds one more than
        // `levelCount`.
        strip.tiles.push_back(tile);
    }
    (void)p;
    return strip;
}

void InGame(Scene& s, const GameContent& c, GameSceneParts& p) {
    Transform& game = p.screens[1]->transform();
    // Over the in-game display, under nothing that takes touches: every widget here lets
    // them through.
    GameObject& extras = W::Widget(s, "Extras", &game, W::Fill());
    Transform& e = extras.transform();

    // The component sits on Extras and only its label is switched off, so hiding the label leaves
    // the component's own object active. The two banners below are built the same way.
    p.bonusBadge = &extras.AddComponent<BonusBadge>();
    p.bonusBadge->_text =
        &W::Label(s, "BonusLevel", &e, W::At({0.5f, 1}, {0, -112}, {460, 50}), "", 36, kGold);
    p.bonusBadge->_text->gameObject().SetActive(false);

    // The conquest banner.
    auto& banner = extras.AddComponent<ConquestBanner>();
    Image& back =
        W::Panel(s, "ConquestBanner", &e, W::At({0.5f, 0.5f}, {0, -260}, {920, 250}), kPanel);
    back.sprite = "panel";
    back.raycastTarget = false;
    // The name and line are children of this panel, so switching the panel shows or hides all
    // three together.
    banner._banner = &back.gameObject();
    banner._name = &W::Label(s, "IslandName", &back.transform(),
                             W::At({0.5f, 1}, {0, -20}, {880, 120}), "", 96);
    banner._line =
        &W::Label(s, "Taken", &back.transform(), W::At({0.5f, 0}, {0, 20}, {880, 70}), "", 44);
    back.gameObject().SetActive(false);
    // A display without this counter gives the banner a null target instead of failing here.
    banner._huntersTarget =
        p.hunterCounter ? p.hunterCounter->GetComponent<RectTransform>() : nullptr;
    banner._minersTarget = p.minerCounter ? p.minerCounter->GetComponent<RectTransform>() : nullptr;
    banner._flyingNumber = W::FlyingNumber(64, kGold);
    p.banner = &banner;

    // The warning of a rival landing: in the upper middle, below the counters, the strength
    // bar and the mini-map, and above the conquest banner.
    auto& landing = extras.AddComponent<LandingBanner>();
    Image& warn = W::Panel(s, "LandingBanner", &e, W::At({0.5f, 1}, {0, -800}, {900, 170}), kPanel);
    warn.sprite = "panel";
    warn.raycastTarget = false;
    landing._banner = &warn.gameObject();
    landing._title = &W::Label(s, "LandingTitle", &warn.transform(),
                               W::At({0.5f, 1}, {0, -12}, {860, 90}), "", 64);
    landing._line = &W::Label(s, "LandingLine", &warn.transform(),
                              W::At({0.5f, 0}, {0, 14}, {860, 56}), "", 40);
    warn.gameObject().SetActive(false);
    p.landingBanner = &landing;

    // The first-minute hints.
    GameObject& hintsRoot = W::Widget(s, "Hints", &e, W::Fill());
    auto& hints = hintsRoot.AddComponent<OnboardingHints>();
    int cheapest = c.tuning.prices.fighterPrice;
    cheapest = std::min({cheapest, c.tuning.prices.hunterPrice, c.tuning.prices.minerPrice});
    hints.cheapestUnit = cheapest;
    // These are copied as they stand in `p` now, so the ledger, joystick and market menu must be
    // there before Display runs.
    hints._ledger = p.ledger;
    hints._joystick = p.joystick;
    hints._menu = p.marketMenu;
    hints._goal = &W::Label(s, "Goal", &hintsRoot.transform(),
                            W::At({0.5f, 1}, {0, -112}, {520, 56}), kGoal, 42, kGold);
    GameObject& drag =
        W::Widget(s, "DragHint", &hintsRoot.transform(), W::At({0.5f, 0}, {0, 260}, {600, 420}));
    Image& hand = W::Panel(s, "Hand", &drag.transform(), W::At({0.5f, 0}, {-80, 110}, {170, 170}),
                           Color::White());
    hand.sprite = "Hand";
    hand.raycastTarget = false;
    hints._finger = hand.GetComponent<RectTransform>();
    Image& captionBack = W::Panel(s, "CaptionBack", &drag.transform(),
                                  W::At({0.5f, 0}, {0, 0}, {420, 76}), Color{0, 0, 0, 0.45f});
    captionBack.sprite = "pill";
    captionBack.raycastTarget = false;
    W::Label(s, "Caption", &captionBack.transform(), W::Fill(), kDrag, 44);
    // The parent of both hand and caption, so that they show and hide as one; `_finger` above is
    // the hand image alone.
    hints._hand = &drag;
    // As wide as the tip, and high enough (230) for the tip's 84 at the top and the arrow's 90
    // below it.
    const W::Place pointerPlace{{0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {460, 230}};
    GameObject& pointer = W::Widget(s, "HintPointer", &hintsRoot.transform(), pointerPlace);
    Image& arrow =
        W::Panel(s, "Arrow", &pointer.transform(), W::At({0.5f, 0}, {0, 45}, {90, 90}), kGold);
    arrow.sprite = "arrow";
    arrow.raycastTarget = false;
    hints._arrow = &arrow.transform();
    Image& tip = W::Panel(s, "TipBack", &pointer.transform(), W::At({0.5f, 1}, {0, 0}, {460, 84}),
                          Color{0, 0, 0, 0.55f});
    tip.sprite = "pill";
    tip.raycastTarget = false;
    hints._pointerText = &W::Label(s, "Tip", &tip.transform(), W::Fill(), "", 38);
    pointer.SetActive(false);
    hints._pointer = &pointer;
    p.hints = &hints;
}

void EndScreens(Scene& s, const GameContent& c, GameSceneParts& p) {
    // The win screen: stars over the title, the numbers under it, the level strip under Next,
    // confetti falling behind them.
    Transform& win = p.screens[3]->transform();
    GameObject& o = W::Widget(s, "WinExtras", &win, W::Fill());
    auto& panel = o.AddComponent<WinPanel>();
    panel._title = nullptr;
    // The title belongs to the win screen built earlier and is found by its object's name.
    // Renaming that object would leave `_title` null.
    for (Text* t : p.screens[3]->GetComponentsInChildren<Text>(true))
        if (t->gameObject().name == "Title") panel._title = t;
    // Keeps the wording the title was built with. Without a title, the panel's own default stands.
    if (panel._title) panel.victory = panel._title->text;
    // The confetti first, so that it falls behind the words and the tiles.
    for (int i = 0; i < kConfetti; ++i) {
        const W::Place place{{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, -100}, {22, 34}};
        Image& piece = W::Panel(s, "Confetti", &o.transform(), place, Color::White());
        piece.sprite = "rounded";
        piece.raycastTarget = false;
        panel._confetti.push_back(piece.GetComponent<RectTransform>());
    }
    for (int i = 0; i < 3; ++i) {
        // The stars stand at x = -200, 0 and 200, the middle one 25 units higher.
        const float x = (static_cast<float>(i) - 1) * 200;
        Image& star = W::Panel(s, "Star", &o.transform(),
                               W::At({0.5f, 0.5f}, {x, i == 1 ? 420.0f : 395.0f}, {160, 160}),
                               Color::White());
        star.sprite = "Star";
        star.raycastTarget = false;
        panel._stars[static_cast<std::size_t>(i)] = &star;
    }
    // The three lines are packed close: heights 60, 50 and 44 round 135, 78 and 30 leave gaps of 2
    // and 1. Making one taller means moving its neighbours.
    panel._time = &Line(s, o.transform(), "GameTime", 135, 60, 46);
    panel._numbers = &Line(s, o.transform(), "Numbers", 78, 50, 34);
    panel._note = &Line(s, o.transform(), "Note", 30, 44, 32, kGold);
    panel._levels = &Strip(s, o.transform(), "Levels", -300, c, p);
    p.winPanel = &panel;
    // The same strip under a second pointer, through which Record reaches it.
    p.winLevels = panel._levels;

    Transform& lose = p.screens[2]->transform();
    GameObject& l = W::Widget(s, "LoseExtras", &lose, W::Fill());
    auto& loss = l.AddComponent<LossPanel>();
    loss._what = &Line(s, l.transform(), "WhatHappened", 135, 60, 44);
    loss._numbers = &Line(s, l.transform(), "Numbers", 78, 50, 34);
    p.lossPanel = &loss;

    // The pause screen's strip: a canvas of its own, hidden until the desktop pauses.
    GameObject& canvasObject = s.CreateObject("LevelsCanvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.sortingOrder = kLevelsCanvasOrder;
    auto& scaler = canvasObject.AddComponent<CanvasScaler>();
    // Takes over the display's scaling, so that sizes on this canvas mean the same as on the
    // display. Without a display or its scaler, the new scaler keeps its defaults.
    if (p.hud)
        if (auto* hudScaler = p.hud->GetComponent<CanvasScaler>()) {
            scaler.referenceResolution = hudScaler->referenceResolution;
            scaler.matchWidthOrHeight = hudScaler->matchWidthOrHeight;
        }
    Transform& root = canvasObject.transform();
    // Along the bottom, below the pause screen's own buttons, as tall as its rows of tiles.
    const int tiles = static_cast<int>(c.levels.size()) + 1;
    // Rows beyond the first, counted as Strip counts them with the bonus tile included; each adds
    // 206 units to the panel's height.
    const float extraRows = static_cast<float>((tiles + kTilesPerRow - 1) / kTilesPerRow - 1);
    const float extra = extraRows * (kTile.y + kTileGap);
    GameObject& levelsPanel =
        W::Widget(s, "LevelsPanel", &root, W::At({0.5f, 0}, {0, 20}, {1060, 340 + extra}));
    // Drawn no taller than one row's board, so that it stays below the pause screen's buttons
    // on a wide window too; more rows make smaller tiles.
    const float fit = 340 / (340 + extra);
    levelsPanel.transform().localScale = Vector3{fit, fit, 1};
    Transform& board = levelsPanel.transform();
    Image& back = W::Panel(s, "LevelsBoard", &board, W::Fill(), kPanel);
    back.sprite = "panel";
    back.raycastTarget = false;
    W::Label(s, "LevelsTitle", &board, W::At({0.5f, 1}, {0, -35}, {900, 60}), kLevels, 46);
    W::Label(s, "LevelsHint", &board, W::At({0.5f, 1}, {0, -85}, {1000, 40}), kLevelsHint, 30);
    // Strip measures from the panel's middle, which sinks by extra / 2 below the top edge as rows
    // are added. Adding that back keeps the first row 215 below the top: 170 + 45 with one row,
    // 273 - 58 with two. The titles, hung from the top, so keep their distance from the tiles.
    p.pauseLevels = &Strip(s, board, "PauseLevels", -45 + extra / 2, c, p);
    p.pauseLevels->pauseScreen = true;
    canvasObject.SetActive(false);
}
}  // namespace

// Needs screens 1 to 3 in `p`, since they are used without a check.
void ExtrasScene::Display(Scene& s, const GameContent& c, GameSceneParts& p) {
    InGame(s, c, p);
    EndScreens(s, c, p);
}

void ExtrasScene::Record(Scene& s, const GameContent& c, GameSceneParts& p) {
    GameObject& o = s.CreateObject("GameRecord");
    auto& record = o.AddComponent<GameRecord>();
    record._game = p.game;
    record._ui = p.ui;
    record._ledger = p.ledger;
    // The bonus level is not counted, as in the strips.
    record.levelCount = static_cast<int>(c.levels.size());
    p.record = &record;
    p.armyWatch = &o.AddComponent<ArmyWatch>();
    p.armyWatch->_record = &record;
    // Lists the address of each part's `_record` field, or null for a part that was not built, and
    // points those present at the one record. A new widget that reads the record needs an entry
    // here, with a field of the same pointer type, or the list will not compile.
    for (auto* piece :
         {p.banner ? &p.banner->_record : nullptr, p.hints ? &p.hints->_record : nullptr,
          p.bonusBadge ? &p.bonusBadge->_record : nullptr,
          p.winPanel ? &p.winPanel->_record : nullptr,
          p.lossPanel ? &p.lossPanel->_record : nullptr,
          p.winLevels ? &p.winLevels->_record : nullptr,
          p.pauseLevels ? &p.pauseLevels->_record : nullptr})
        if (piece) *piece = &record;
}
