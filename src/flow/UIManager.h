#pragma once

#include <string>
#include <vector>

#include "core/GameTime.h"
#include "flow/UIStruct.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class Canvas;
class CountDisplay;
class DisplayParent;
class GlobalStorage;
class Image;
class MarketMenu;
class MiniMap;
class PalletManger;
class ShipMenu;
class Slider;
class StrengthSlider;

// Shows one widget group per moment of a game and keeps the level number. Also where
// other parts find the display's shared pieces (GameManager::instance()->_ui).
class UIManager : public Behaviour {
public:
    Image* fadeImage = nullptr;  // full-screen image that fades out at load; may be empty
    float fadeTime = 0.1f;       // seconds
    // The display's shared pieces, scene-set; other parts reach them through here.
    MarketMenu* marketMenu = nullptr;
    ShipMenu* _shipMenu = nullptr;
    DisplayParent* _display = nullptr;  // the counters' parent
    MiniMap* _miniMap = nullptr;
    PalletManger* _pallet = nullptr;
    GlobalStorage* _globalStorage = nullptr;
    StrengthSlider* _strengthSlider = nullptr;
    CountDisplay* _fighterDisplay = nullptr;  // the counter whose counts are saved
    ::Canvas* Canvas = nullptr;               // the display's main canvas
    ::Canvas* _pointerCanvas = nullptr;       // where the screen-edge pointers live
    // By position: 0 loading screen, 1 in-game display, 2 loss screen, 3 win screen.
    std::vector<UIStruct> _components{UIStruct(GameTime::Load), UIStruct(GameTime::Start),
                                      UIStruct(GameTime::Lose), UIStruct(GameTime::Win)};

    // The level number, from 1; read from the store at every Load and Restart.
    int level() const { return level_; }

    void RenewUI(GameTime gameTime);
    // x: group position, y: text position in the group; addresses outside are ignored.
    void ChangeText(Vector2Int dualIndex, const std::string& text);
    // x: group position, y: slider position in the group; addresses outside are ignored.
    void ChangeSliderMaxValue(Vector2Int dualIndex, float value);
    void ChangeSliderValue(Vector2Int dualIndex, float value);

private:
    void LoadState();
    void Fade();
    void ActiveComponents(int a);
    Slider* SliderAt(Vector2Int dualIndex) const;

    int level_ = 1;
};
