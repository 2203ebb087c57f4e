#include "flow/StrengthSliderLegend.h"

#include "core/TeamType.h"
#include "flow/CountDisplay.h"
#include "flow/StrengthSlider.h"
#include "host/scene/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace {
constexpr float kChipGap = 8;  // between two chips, legend units
}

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
        // The label's parent is its chip, in the team's colour.
        Transform* chipAt = label->transform().parent();
        GameObject& chip = chipAt ? chipAt->gameObject() : label->gameObject();
        chip.SetActive(present[t]);
        if (!present[t]) continue;
        const int fighters = counts && t < counts->size() ? (*counts)[t] : 0;
        const std::string text =
            std::string(TeamTypeName(static_cast<TeamType>(t))) + " " + std::to_string(fighters);
        if (label->text != text) label->text = text;
        if (const Image* fill = bands[t]->fillImage()) {
            if (auto* back = chip.GetComponent<Image>()) back->color = fill->color;
            // Dark letters on a light colour, white on a dark one.
            const Color c = fill->color;
            const float light = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
            label->color = light > 0.55f ? Color{0.1f, 0.1f, 0.1f, 1} : Color::White();
        }
        // Equal slots across the legend, one per team shown.
        if (auto* rect = chip.GetComponent<RectTransform>()) {
            const float from = static_cast<float>(slot) / static_cast<float>(shown);
            const float to = static_cast<float>(slot + 1) / static_cast<float>(shown);
            rect->anchorMin = {from, 0};
            rect->anchorMax = {to, 1};
            rect->sizeDelta = {-kChipGap, 0};
            rect->SetAnchoredPosition({0, 0});
        }
        ++slot;
    }
}
