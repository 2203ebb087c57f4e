#include "flow/StrengthSliderLegend.h"

#include "core/TeamType.h"
#include "flow/CountDisplay.h"
#include "flow/StrengthSlider.h"
#include "host/scene/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

void StrengthSliderLegend::Refresh() {
    if (!_slider) return;
    const auto& bands = _slider->sliders();
    const std::vector<int>* counts =
        _slider->_fighterDisplay ? &_slider->_fighterDisplay->counts : nullptr;
    // A team has a band when its share is wider than nothing.
    std::array<bool, 4> present{};
    int shown = 0;
    float before = 0;
    for (std::size_t t = 0; t < bands.size() && t < present.size(); ++t) {
        const float value = bands[t]->value();
        present[t] = value > before;
        before = value;
        shown += present[t] ? 1 : 0;
    }
    int slot = 0;
    for (std::size_t t = 0; t < _labels.size(); ++t) {
        Text* label = _labels[t];
        if (!label) continue;
        label->gameObject().SetActive(present[t]);
        if (!present[t]) continue;
        const int fighters = counts && t < counts->size() ? (*counts)[t] : 0;
        const std::string text =
            std::string(TeamTypeName(static_cast<TeamType>(t))) + " " + std::to_string(fighters);
        if (label->text != text) label->text = text;
        if (const Image* fill = bands[t]->fillImage()) label->color = fill->color;
        // Equal slots across the legend, one per team shown.
        if (auto* rect = label->GetComponent<RectTransform>()) {
            const float from = static_cast<float>(slot) / static_cast<float>(shown);
            const float to = static_cast<float>(slot + 1) / static_cast<float>(shown);
            rect->anchorMin = {from, 0};
            rect->anchorMax = {to, 1};
            rect->sizeDelta = {0, 0};
            rect->SetAnchoredPosition({0, 0});
        }
        ++slot;
    }
}
