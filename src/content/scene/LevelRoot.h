#pragma once

#include "host/nav/NavBuildInput.h"
#include "host/scene/Behaviour.h"
#include "world/DeerStats.h"

// The content's part of a level's root, beside Level and IslandGenerator: the input of the
// level's two navigation meshes, built into the scene's NavigationWorld when the level is
// made (before the level populates itself, so that every character and deer it hands out
// stands on a mesh), and the deer settings its islands share, which live as long as the level.
class LevelRoot : public Behaviour {
public:
    NavBuildInput navigation;  // world space
    DeerStats deerStats;       // the generator's `_deerStats` points here

    // Builds both meshes; false (logged) when the scene has no NavigationWorld or a mesh
    // could not be built.
    bool BuildNavigation();
    bool built() const { return built_; }

protected:
    void Awake() override { BuildNavigation(); }

private:
    bool built_ = false;
};
