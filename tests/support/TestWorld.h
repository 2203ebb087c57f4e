#pragma once

#include "engine/runtime/EngineSystems.h"
#include "host/scene/Scene.h"
#include "host/services/Analytics.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

// A scene on the real engine (Bullet, Detour, tweens, pointer dispatch) at a fixed 1/60 s
// step, with a fresh in-memory store and recording haptics, analytics and log for the
// test to read. Everything installed is put back when it goes.
class TestWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    void Step(int frames = 1);
    // Runs whole frames until `seconds` of scene time have passed.
    void RunSeconds(float seconds);

    // Declared before the scene: the scene's objects unregister from these when it goes.
    EngineSystems systems;
    Scene scene;
    MemoryStore store;
    RecordingHaptics haptics;
    RecordingAnalytics analytics;
    CapturingLogSink log;

private:
    KeyValueStore* oldStore_;
    HapticsService* oldHaptics_;
    AnalyticsService* oldAnalytics_;
    LogSink* oldLog_;
};
