/*
 * Hands the level's navigation input to the scene's current NavigationWorld and keeps the outcome
 * in built_; with no such world it logs the error and returns before built_ is touched.
 */
#include "content/scene/LevelRoot.h"

#include "host/nav/NavigationWorld.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"

bool LevelRoot::BuildNavigation() {
    NavigationWorld* world = NavigationWorld::Current();
    if (!world) {
        Log::Error("Level '" + gameObject().name +
                   "': the scene has no NavigationWorld (install the engine systems before "
                   "loading); nobody can walk or sail");
        return false;
    }
    built_ = world->Build(navigation);
    if (!built_)
        Log::Error("Level '" + gameObject().name +
                   "': its navigation meshes could not be built (see the messages above)");
    return built_;
}
