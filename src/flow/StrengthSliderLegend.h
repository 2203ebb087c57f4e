#pragma once

#include <array>
#include <string>

#include "host/scene/Behaviour.h"

class StrengthSlider;
class Text;

// Names the teams on the strength bar, with their fighters: one label per team that has a
// band ("Red 12"), on a chip of the team's colour (the label's parent), side by side in team
// order under the bar. The bar's
// bands alone do not say which team a colour is, nor how many fighters a thin band stands
// for.
class StrengthSliderLegend : public Behaviour {
public:
    StrengthSlider* _slider = nullptr;
    std::array<Text*, 4> _labels{};  // by TeamType; their chips share the legend's width

    // The labels' texts, colours and places from the bar's bands and its fighter counts.
    void Refresh();

protected:
    void LateUpdate() override { Refresh(); }
};
