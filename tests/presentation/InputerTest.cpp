#include <gtest/gtest.h>

#include "entities/LivingPlayer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/CanvasScaler.h"
#include "host/ui/Screen.h"
#include "presentation/Inputer.h"

namespace {

class InputerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Log::SetSink(&log);
        Screen::SetResolution(1600, 1200);
        scene.Load([this](Scene& s) {
            scaler = &s.CreateObject("Canvas").AddComponent<CanvasScaler>();
            scaler->referenceResolution = {800, 600};  // a factor of 2 on this screen
            inputer = &s.CreateObject("Joystick").AddComponent<Inputer>();
            inputer->_scaler = scaler;
            player = &s.CreateObject("Player").AddComponent<LivingPlayer>();
        });
    }
    void TearDown() override {
        Screen::Reset();
        Log::SetSink(previous_);
    }

    CapturingLogSink log;
    Scene scene;
    CanvasScaler* scaler = nullptr;
    Inputer* inputer = nullptr;
    LivingPlayer* player = nullptr;

private:
    LogSink* previous_ = nullptr;
};

TEST_F(InputerTest, InitializeTakesTheCharacterSwitchesOnAndScalesTheKnobRangeOnEveryCall) {
    EXPECT_FALSE(inputer->on);
    EXPECT_EQ(inputer->maxMagnitude, 10.0f);
    inputer->Initialize(player);
    EXPECT_TRUE(inputer->on);
    EXPECT_EQ(inputer->_player, player);
    EXPECT_EQ(inputer->maxMagnitude, 20.0f);
    inputer->Initialize(player);
    EXPECT_EQ(inputer->maxMagnitude, 40.0f) << "the factor is applied again";
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(InputerTest, WithoutACanvasScalerTheRangeStaysAndTheGapIsReported) {
    inputer->_scaler = nullptr;
    inputer->Initialize(player);
    EXPECT_TRUE(inputer->on);
    EXPECT_EQ(inputer->maxMagnitude, 10.0f);
    EXPECT_TRUE(log.Contains(LogSink::Level::Error, "`_scaler` is not set"));
}

}  // namespace
