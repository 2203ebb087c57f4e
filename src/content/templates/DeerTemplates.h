#pragma once

#include <string>

#include "host/scene/Template.h"

class GameContent;

// The template of the pool "Deer": a LivingDeer with the deer tuning, its animation
// parameters ("Walk", "React", "Death"), a walkers' agent, a body on the deer layer (10) that
// the player's reach finds, a renderer, and a child "Spot" where arrows land and hunters
// collect. Its way points are searched on the "Ground" layer only. Copies are made hidden,
// like the characters'.
class DeerTemplates {
public:
    static inline const std::string kDeer = "Deer";

    static Template Deer(GameContent& content);
};
