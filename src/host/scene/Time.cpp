/*
 * Answers each time query from whichever scene is current at the call, or with zero when there is
 * none; the target frame rate belongs to no scene.
 */
#include "host/scene/Time.h"

#include "host/scene/Scene.h"

namespace {
// Reads as -1 until a rate is set.
int g_targetFrameRate = -1;
}

float Time::deltaTime() {
    const Scene* s = Scene::Current();
    return s ? s->deltaTime() : 0.0f;
}
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    const Scene* s = Scene::Current();
    return s ? s->time() : 0.0;
}
long long Time::frameCount() {
    const Scene* s = Scene::Current();
    return s ? s->frameCount() : 0;
}
void Time::SetTargetFrameRate(int fps) { g_targetFrameRate = fps; }
int Time::targetFrameRate() { return g_targetFrameRate; }
