#pragma once

#include <string>
#include <vector>

#include "core/GameTime.h"
#include "flow/UIStruct.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class CountDisplay;
class GlobalStorage;
class Image;
class PalletManger;

// Shows one widget group per moment of a game and keeps the level number. Also where
// other parts find the display's shared pieces (GameManager::instance()->_ui).
class UIManager : public Behaviour {
public:
    Image* fadeImage = nullptr;  // full-screen image that fades out at load; may be empty
    float fadeTime = 0.1f;       // seconds
    PalletManger* _pallet = nullptr;
    GlobalStorage* _globalStorage = nullptr;
    CountDisplay* _fighterDisplay = nullptr;  // the counter whose counts are saved
    // By position: 0 loading screen, 1 in-game display, 2 loss screen, 3 win screen.
    std::vector<UIStruct> _components{UIStruct(GameTime::Load), UIStruct(GameTime::Start),
                                      UIStruct(GameTime::Lose), UIStruct(GameTime::Win)};

    // The level number, from 1; read from the store at every Load and Restart.
    int level() const { return level_; }

    void RenewUI(GameTime gameTime);
    // x: group position, y: text position in the group; addresses outside are ignored.
    void ChangeText(Vector2Int dualIndex, const std::string& text);

private:
    void LoadState();
    void Fade();
    void ActiveComponents(int a);

    int level_ = 1;
};
