#pragma once

#include "host/scene/Component.h"

// What the level file says about a level beyond its islands, on the level's root.
class LevelFacts : public Component {
public:
    float par = 0;  // seconds of game time of a three-star win; 0: the level gives no stars
};
