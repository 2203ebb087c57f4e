#pragma once

#include <array>
#include <vector>

class ArmyWatch;
class BonusBadge;
class BrannockScript;
class ConquestBanner;
class LandingBanner;
class GameRecord;
class LevelStrip;
class LossPanel;
class OnboardingHints;
class WinPanel;
class Button;
class CamController;
class Camera;
class Canvas;
class CountDisplay;
class DisplayParent;
class GameManager;
class GameObject;
class Generator;
class GlobalStorage;
class Hapticer;
class Image;
class Inputer;
class MarketMenu;
class MiniMap;
class MiniMapPlacement;
class PointerLayout;
class RectTransform;
class NumberDisplay;
class ObjectPooler;
class PalletManger;
class ParticlePooler;
class ShipMenu;
class StrengthSlider;
class Text;
class UIManager;

// What GameSceneBuilder made in one build of the game's scene: plain pointers to objects
// that live as long as that build (a reload builds new ones and rewrites these).
struct GameSceneParts {
    // The controller, made last: its creation runs the start-up.
    GameManager* game = nullptr;
    Hapticer* hapticer = nullptr;
    BrannockScript* brannock = nullptr;

    Camera* camera = nullptr;
    CamController* cameraRig = nullptr;
    ObjectPooler* pooler = nullptr;
    ParticlePooler* particlePooler = nullptr;
    PalletManger* pallet = nullptr;
    Generator* generator = nullptr;

    // The display.
    Canvas* hud = nullptr;
    Canvas* pointerCanvas = nullptr;
    UIManager* ui = nullptr;
    Image* fade = nullptr;
    GlobalStorage* ledger = nullptr;
    std::array<GameObject*, 4> screens{};  // by UIManager group: load, game, lose, win
    Text* levelText = nullptr;             // the in-game group's first text: "Level n"
    DisplayParent* display = nullptr;
    CountDisplay* fighterCounter = nullptr;  // the one whose counts are saved
    CountDisplay* hunterCounter = nullptr;
    CountDisplay* minerCounter = nullptr;
    NumberDisplay* meatNumber = nullptr;
    NumberDisplay* goldNumber = nullptr;
    StrengthSlider* strength = nullptr;
    RectTransform* strengthLegend = nullptr;  // the teams' names under the bar
    MiniMap* miniMap = nullptr;
    MiniMapPlacement* miniMapPlacement = nullptr;
    PointerLayout* pointerLayout = nullptr;  // keeps the pointers off the display's pieces
    MarketMenu* marketMenu = nullptr;
    std::array<Button*, 3> buyButtons{};  // fighter, hunter, miner
    ShipMenu* shipMenu = nullptr;
    Button* sailButton = nullptr;
    Button* nextButton = nullptr;     // on the win screen
    Button* restartButton = nullptr;  // on the loss screen
    Inputer* joystick = nullptr;      // on the touch area

    // Around the game (extras): made after the controller, so that it follows its saves.
    GameRecord* record = nullptr;
    ArmyWatch* armyWatch = nullptr;
    // In the in-game display.
    ConquestBanner* banner = nullptr;
    LandingBanner* landingBanner = nullptr;
    OnboardingHints* hints = nullptr;
    BonusBadge* bonusBadge = nullptr;
    // On the end screens, and the desktop's pause screen's level strip (its own canvas).
    WinPanel* winPanel = nullptr;
    LossPanel* lossPanel = nullptr;
    LevelStrip* winLevels = nullptr;
    LevelStrip* pauseLevels = nullptr;
};
