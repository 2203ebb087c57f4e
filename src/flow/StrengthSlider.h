#pragma once

#include <vector>

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Template.h"

class CountDisplay;
class IslandGenerator;
class PalletManger;
class RectTransform;
class Slider;
class Transform;

// The strength bar: one band per team, each as wide as the team's share of all fighters,
// with a marker in the middle of the player's (Blue's) band. Band t is a 0..1 slider whose
// value is cumulative (teams 0..t together) and is drawn behind band t - 1, so what shows
// of it is team t's own share. Every team that holds an island gets one extra unit, so a
// team without fighters still shows a thin band; a team without islands shows none.
class StrengthSlider : public Behaviour {
public:
    Template _instance;                       // one band: a Slider on the root, with a fill
    CountDisplay* _fighterDisplay = nullptr;  // its counts size the bands
    Template youInstance;                     // the player's marker: a RectTransform root
    Vector2 _clipRange{-210, 210};            // the bar's left and right ends, bar-local x
    Transform* _parent = nullptr;             // parent of the bands
    // The whole bar, kept below the top of the safe area; also the marker's parent (this
    // object when not set).
    RectTransform* _strengthParent = nullptr;

    // Adds the bands still missing, sets every band's value and places the marker. Wired
    // to every island's onTeamChange and by the scene.
    void ReColor();

    const std::vector<Slider*>& sliders() const { return _sliders; }
    RectTransform* marker() const { return _you; }

protected:
    void Start() override;

private:
    // False (logged) when a band cannot be made.
    bool AddBand();

    PalletManger* _pallet = nullptr;        // fetched on the first ReColor
    IslandGenerator* _generator = nullptr;  // fetched with the palette
    RectTransform* _you = nullptr;          // made on the first ReColor
    std::vector<Slider*> _sliders;          // one per team, in TeamType order
};
