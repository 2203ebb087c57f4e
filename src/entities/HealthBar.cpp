/*
 * Fills a slider to its character's full value, tints it by team, and later moves it to the
 * current value on request. Start checks what it needs in turn and stops at the first thing
 * missing, so without a palette or fill image the bar still works, only uncoloured.
 */
#include "entities/HealthBar.h"

#include <string>

#include "entities/LivingCharacter.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "presentation/PalletManger.h"

void HealthBar::Start() {
    const std::string where = "HealthBar on '" + gameObject().name + "': ";
    _slider = GetComponent<Slider>();
    if (!_slider) {
        Log::Error(where + "no Slider on its object");
        return;
    }
    if (!_character) {
        Log::Error(where + "no `_character` to show");
        return;
    }
    const auto full = static_cast<float>(_character->fullValue);
    _slider->SetMaxValue(full);
    _slider->SetValue(full);

    GameManager* game = GameManager::instance();
    PalletManger* pallet = game && game->_ui ? game->_ui->_pallet : nullptr;
    if (!pallet) {
        Log::Error(where + "no palette (GameManager's `_ui->_pallet`) to colour the bar with");
        return;
    }
    Image* fill = _slider->fillImage();
    if (!fill) {
        Log::Error(where + "the slider has no fill image to colour");
        return;
    }
    // The team is used as an index, so the list is asked first; otherwise the fill keeps its
    // colour.
    if (pallet->Has(pallet->uiColors, _character->team, "`uiColors` (for a health bar)"))
        fill->color = pallet->uiColors[static_cast<std::size_t>(_character->team)];
}

void HealthBar::Recolor() {
    // Before Start has found the slider this does nothing.
    if (_slider && _character) _slider->SetValue(static_cast<float>(_character->currValue()));
}
