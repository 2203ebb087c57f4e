#pragma once

#include "core/Signal.h"
#include "host/scene/Behaviour.h"

class Image;
class RectTransform;

// A bar that shows a value between a minimum and a maximum, filling from the left. The
// game only displays values with it; it does not follow the pointer.
class Slider : public Behaviour {
public:
    // Raised with the new value whenever the value changes (also when a new range clamps it).
    BasicSignal<float> onValueChanged;
    // The fill: its anchors are set to cover the shown fraction of its parent, left to right.
    RectTransform* fillRect = nullptr;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // Where the value sits in the range, in [0, 1]; 0 when the range is empty.
    float normalizedValue() const;

    // Clamped to [minValue, maxValue]. A NaN is logged and ignored.
    void SetValue(float value);
    // The range must stay ordered (min <= max); a value that would unorder it is logged and
    // ignored. The value is clamped into the new range.
    void SetMinValue(float minValue);
    void SetMaxValue(float maxValue);

    // The fill's image (the one to colour), or nullptr.
    Image* fillImage() const;

protected:
    void Awake() override { UpdateFill(); }

private:
    void Assign(float value);
    void UpdateFill();

    float min_ = 0, max_ = 1, value_ = 0;
};
