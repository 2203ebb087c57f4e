/*
 * Turns fighter counts and island ownership into the lengths of a stacked bar and centres the
 * player's marker on its first band. ReColor does this and may be called again and again: it
 * fetches the palette and archipelago once, has AddBand create missing bands, then writes fresh
 * cumulative values. Bands and marker are kept, so later calls only adjust them. Start is separate
 * and shifts the bar once, before any of its values matter.
 */
#include "flow/StrengthSlider.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "core/TeamType.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Slider.h"
#include "presentation/PalletManger.h"
#include "world/IslandGenerator.h"

void StrengthSlider::Start() {
    if (!_strengthParent) return;
    Transform& bar = _strengthParent->transform();
    Vector3 p = bar.position();  // screen pixels under the overlay canvas
    const float top = Screen::safeArea().yMax();
    if (p.y > top) {
        p.y = top;
        bar.SetPosition(p);
    }
}

// Needs `_pallet` set: it is used unchecked here, and ReColor calls this only after fetching it.
bool StrengthSlider::AddBand() {
    const std::string where = "StrengthSlider '" + name() + "': ";
    if (!_instance) {
        Log::Error(where + "`_instance` (the band template) is not set; no bands");
        return false;
    }
    GameObject& made = scene().Instantiate(_instance, _parent);
    Slider* band = made.GetComponentInChildren<Slider>(true);
    if (!band) {
        Log::Error(where + "the band template '" + _instance.name + "' has no Slider; no bands");
        // The copy is already in the scene; left there, every further ReColor would add another
        // useless one.
        scene().Destroy(made);
        return false;
    }
    _sliders.push_back(band);
    // The band's place in the list is its team: the second one pushed gets index 1.
    const auto team = static_cast<TeamType>(_sliders.size() - 1);
    if (_pallet->Has(_pallet->uiColors, team, "uiColors (strength bar band)"))
        if (Image* fill = band->fillImage())
            fill->color = _pallet->uiColors[static_cast<std::size_t>(team)];
    band->SetMaxValue(1);
    // Earlier siblings are drawn first. A new band's value includes those of the older bands, so
    // in front of them it would cover them.
    made.transform().SetAsFirstSibling();
    return true;
}

void StrengthSlider::ReColor() {
    const std::string where = "StrengthSlider '" + name() + "': ";
    if (!_pallet) {
        GameManager* game = GameManager::instance();
        UIManager* ui = game ? game->_ui : nullptr;
        Level* level = game && game->_generator ? game->_generator->level() : nullptr;
        _pallet = ui ? ui->_pallet : nullptr;
        _generator = level ? level->_generator : nullptr;
        if (!_pallet || !_generator) {
            // The `_pallet` test above guards both pointers, so a missing archipelago must clear
            // the palette too; otherwise the next call would skip the fetch and use a null
            // `_generator`.
            _pallet = nullptr;
            Log::Error(where + "no palette or no level archipelago through the game controller");
            return;
        }
    }
    if (!_fighterDisplay) {
        Log::Error(where + "`_fighterDisplay` (CountDisplay) is not set");
        return;
    }
    const std::vector<int>& counts = _fighterDisplay->counts;
    while (_sliders.size() < counts.size())
        if (!AddBand()) return;

    // A level with fewer islands has fewer entries: the missing teams hold nothing.
    const std::vector<bool>& live = _generator->liveIslands;
    auto holds = [&live](std::size_t t) { return t < live.size() && live[t]; };
    const int sum = std::accumulate(counts.begin(), counts.end(), 0) +
                    static_cast<int>(std::count(live.begin(), live.end(), true));
    float running = 0;
    // With counts 3, 1, 0, 0 and islands held by the first three teams, sum is 4 + 3 = 7 and the
    // values become 4/7, 6/7, 1 and 1. The last band equals the one before it, so nothing of it
    // shows.
    for (std::size_t t = 0; t < counts.size(); ++t) {
        if (holds(t) && sum > 0)
            running += static_cast<float>(counts[t] + 1) / static_cast<float>(sum);
        _sliders[t]->SetValue(running);
    }

    Transform& bar = _strengthParent ? _strengthParent->transform() : transform();
    if (!_you) {
        if (!youInstance) {
            Log::Error(where + "`youInstance` (the marker template) is not set; no marker");
            return;
        }
        GameObject& made = scene().Instantiate(youInstance, &bar);
        _you = made.GetComponent<RectTransform>();
        if (!_you) _you = &made.AddComponent<RectTransform>();
    }
    if (_sliders.empty()) return;  // nothing counted yet: no band to mark
    const float x0 = _clipRange.x, x1 = _clipRange.y;
    const float band0 = _sliders[0]->value();
    // Midpoint between the bar's left end and the end of band 0: from -210 to 210 with a value of
    // 0.5, the band ends at 0 and the marker sits at -105.
    _you->transform().localPosition = {(x0 + (x0 + std::abs(x1 - x0) * band0)) * 0.5f, 0, 0};
}
