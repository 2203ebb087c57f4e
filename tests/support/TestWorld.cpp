/*
 * Swaps the shared services for the test's own, installs the engine on the scene, and puts the old
 * services back at the end.
 */
#include "support/TestWorld.h"

#include <cmath>

#include "host/services/Random.h"
#include "host/services/Store.h"

TestWorld::TestWorld()
    : oldStore_(Store::Install(&store)),
      oldHaptics_(Haptics::Install(&haptics)),
      oldAnalytics_(Analytics::Install(&analytics)),
      oldLog_(Log::SetSink(&log)) {
    scene.MakeCurrent();
    systems.Install(scene);
    Random::InitState(1);
}

TestWorld::~TestWorld() {
    Store::Install(oldStore_);
    Haptics::Install(oldHaptics_);
    Analytics::Install(oldAnalytics_);
    Log::SetSink(oldLog_);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kDt);
}

// Rounds to the nearest frame, since truncating a quotient just under 30 would run 29.
void TestWorld::RunSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kDt))); }
