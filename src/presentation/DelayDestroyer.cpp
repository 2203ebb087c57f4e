/*
 * Schedules the removal once, in Start; changing `destroyTime` afterwards has no effect.
 */
#include "presentation/DelayDestroyer.h"

#include "host/scene/Scene.h"

void DelayDestroyer::Start() { scene().Destroy(gameObject(), destroyTime); }
