#pragma once

#include <vector>

#include "host/scene/Behaviour.h"
#include "host/scene/Template.h"

class Level;

// Chooses the level by the level number and creates it from a template, or takes the one
// already placed under the generator.
class Generator : public Behaviour {
public:
    bool spawn = false;                    // true: copy a template; false: use a child Level
    std::vector<Template> levelInstances;  // level 1 is element 0; each root carries a Level

    Level* level() const { return level_; }

    // Builds level n = the UI manager's level number (a random template when n is beyond
    // the templates). A scene without a level is logged and leaves `level` empty.
    void Load(bool load, const std::vector<int>& _counts);
    void GiveLevel(Level& level) { level_ = &level; }

private:
    Level* level_ = nullptr;  // lives as long as the generator: both go with a scene reload
    int levelIndex = 0;       // the level number actually built, from 1
};
