/*
 * Holds a value inside a range and shows it by stretching the fill's anchors. Accepted changes to
 * the value or the range all go through Assign, which clamps, redraws and notifies.
 */
#include "host/ui/Slider.h"

#include <cmath>
#include <string>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

float Slider::normalizedValue() const {
    // An empty range would otherwise divide by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetValue(float value) {
    if (std::isnan(value)) {
        Log::Error("Slider '" + name() + "': value NaN ignored");
        return;
    }
    Assign(value);
}

void Slider::SetMinValue(float minValue) {
    // The negated comparison also refuses NaN.
    if (!(minValue <= max_)) {
        Log::Error("Slider '" + name() + "': minValue " + std::to_string(minValue) +
                   " is not at or below maxValue " + std::to_string(max_) + "; ignored");
        return;
    }
    min_ = minValue;
    // Clamps the value into the new range and redraws the fill, whose fraction shifts even when
    // the value stays.
    Assign(value_);
}

void Slider::SetMaxValue(float maxValue) {
    if (!(maxValue >= min_)) {
        Log::Error("Slider '" + name() + "': maxValue " + std::to_string(maxValue) +
                   " is not at or above minValue " + std::to_string(min_) + "; ignored");
        return;
    }
    max_ = maxValue;
    Assign(value_);
}

Image* Slider::fillImage() const { return fillRect ? fillRect->GetComponent<Image>() : nullptr; }

void Slider::Assign(float value) {
    const float v = Math::Clamp(value, min_, max_);
    const bool changed = v != value_;
    value_ = v;
    UpdateFill();
    // Raised last, so listeners find the value and the fill already updated.
    if (changed) onValueChanged.Invoke(value_);
}

void Slider::UpdateFill() {
    if (!fillRect) return;
    fillRect->anchorMin = {0, 0};
    // Value 50 in the range 0 to 200 puts the right anchor at 0.25.
    fillRect->anchorMax = {normalizedValue(), 1};
}
