#pragma once

#include "host/scene/Behaviour.h"

class LivingCharacter;
class Slider;

// The slider over a leading character's head, in its team's colour. Made by the palette
// for each life of a Player or PlayerFighter character, and removed when that life ends.
class HealthBar : public Behaviour {
public:
    // The character shown; set when the bar is made. Pooled, so it outlives the bar.
    LivingCharacter* _character = nullptr;

    // Shows the character's current value. The colour stays that of the first frame.
    void Recolor();

protected:
    // Takes the slider on its object, fills it to the character's full value and colours
    // the fill in the team's interface colour.
    void Start() override;

private:
    Slider* _slider = nullptr;
};
