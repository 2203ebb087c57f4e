/*
 * Checks that a canvas scaler takes the device's native resolution on the first frame, and that a
 * missing scaler is logged as an error.
 */
#include <gtest/gtest.h>

#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Screen.h"
#include "presentation/CanvasResolver.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class CanvasResolverTest : public ::testing::Test {
protected:
    void SetUp() override { previousSink_ = Log::SetSink(&log); }
    void TearDown() override {
        // The resolution is held in static state that outlives the fixture, so it is reset here to
        // keep later tests from seeing these sizes.
        Screen::Reset();
        Log::SetSink(previousSink_);
    }

    CapturingLogSink log;
    Scene scene;

private:
    LogSink* previousSink_ = nullptr;
};

TEST_F(CanvasResolverTest, TakesTheNativeResolutionOnTheFirstFrame) {
    Screen::SetResolution(1280, 720);
    // Differs from the current 1280 x 720, so the check below can tell which of the two was
    // copied.
    Screen::SetNativeResolution(2532, 1170);
    CanvasScaler* scaler = nullptr;
    scene.MakeCurrent();
    scene.Load([&](Scene& s) {
        GameObject& o = s.CreateObject("Canvas");
        scaler = &o.AddComponent<CanvasScaler>();
        o.AddComponent<CanvasResolver>();
    });
    EXPECT_EQ(scaler->referenceResolution, (Vector2{800, 600}));  // not before its first frame
    scene.Step(kDt);
    EXPECT_EQ(scaler->referenceResolution, (Vector2{2532, 1170}));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(CanvasResolverTest, MissingScalerIsReported) {
    scene.MakeCurrent();
    // No scaler is added, so the resolver's first frame has nothing to write to.
    scene.Load([](Scene& s) { s.CreateObject("Canvas").AddComponent<CanvasResolver>(); });
    scene.Step(kDt);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "no CanvasScaler on its object"));
}

}  // namespace
