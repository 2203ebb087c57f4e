#include <gtest/gtest.h>

#include <memory>

#include "host/scene/Scene.h"
#include "presentation/DelayDestroyer.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Frames stepped until the object is gone; its first frame counts as frame 1.
int FramesToLive(float destroyTime, bool setTime) {
    Scene scene;
    scene.MakeCurrent();
    std::weak_ptr<const void> alive;
    scene.Load([&](Scene& s) {
        GameObject& o = s.CreateObject("smoke");
        auto& d = o.AddComponent<DelayDestroyer>();
        if (setTime) d.destroyTime = destroyTime;
        alive = o.lifeToken();
    });
    int frames = 0;
    while (!alive.expired() && frames < 1000) {
        scene.Step(kDt);
        ++frames;
    }
    return frames;
}

TEST(DelayDestroyerTest, RemovesItsObjectDestroyTimeAfterItsFirstFrame) {
    EXPECT_EQ(FramesToLive(0, false), 61);  // default 1 s, counted from the first frame
    EXPECT_EQ(FramesToLive(0.5f, true), 31);
    EXPECT_EQ(FramesToLive(0.0f, true), 1);
}

}  // namespace
