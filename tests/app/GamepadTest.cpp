// A gamepad in a game, through SDL's virtual joystick (no pad needed): the stick walks the
// hero to the ship through the joystick's own path, the south button presses On Board, and
// the game's haptic pulses reach the pad as rumbles, the win's the strong one.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/bot/HeadlessGame.h"
#include "app/desktop/input/Gamepad.h"
#include "content/GameContent.h"
#include "content/LevelFolder.h"
#include "economy/Ship.h"
#include "engine/runtime/EngineSystems.h"
#include "entities/LivingPlayer.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Haptics.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"
#include "host/ui/Button.h"
#include "presentation/Inputer.h"

namespace {

// Global because SDL's rumble callback is a plain function here. SetUp empties it, so one test's
// rumbles never reach the next.
std::vector<int> g_rumbles;  // strengths in percent, as the pad was asked

// Keeps the low-frequency motor's strength and drops the high one. The product is an int, at most
// 6553500, so it cannot overflow, and the division rounds down: 52428 gives 80. Returning 0 tells
// SDL that the rumble succeeded.
int Rumbled(void*, Uint16 low, Uint16) {
    g_rumbles.push_back(low * 100 / 65535);
    return 0;
}

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Log::SetSink(&log_);
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.Rumble = &Rumbled;
        // This gives a device index, which the pad is later added by, or a negative number on
        // failure, which TearDown then skips.
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        stick_ = SDL_JoystickOpen(index_);
        ASSERT_TRUE(stick_);
        content_.LoadLevels(LevelFolder());
        store_.SetInt("load", 0);
        store_.SetInt("_level", 1);
        g_rumbles.clear();
    }
    // Runs even when an assertion stopped SetUp halfway, hence the two guards. The handle is
    // closed before its device is detached, and both come before SDL shuts down.
    void TearDown() override {
        if (stick_) SDL_JoystickClose(stick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_Quit();
        Log::SetSink(previous_);
    }
    // SDL's vertical axis grows downward, so y is negated: {0, 1} sets the axis to -32767. Scaling
    // by 32767 keeps both ends within Sint16. The new values only reach SDL's state at the update
    // that follows.
    void Hold(Vector2 stick) {  // screen directions: x right, y up
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX,
                                   static_cast<Sint16>(stick.x * 32767));
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY,
                                   static_cast<Sint16>(-stick.y * 32767));
        SDL_GameControllerUpdate();
    }

    CapturingLogSink log_;
    LogSink* previous_ = nullptr;
    GameContent content_;
    MemoryStore store_;
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

}  // namespace

TEST_F(GamepadTest, TheStickWalksTheHeroToTheShipAndTheSouthButtonBoardsIt) {
    HeadlessGame game(content_, store_, {1, false, {}});
    Gamepad pad(game.systems().events());
    pad.Added(index_);
    ASSERT_TRUE(pad.connected());
    LivingPlayer& player = *game.parts().joystick->_player;
    Ship* ship = nullptr;
    for (Ship* s : game.scene().FindObjectsOfType<Ship>())
        if (s->team == TeamType::Blue) ship = s;
    ASSERT_TRUE(ship);
    const Vector3 start = player.transform().position();
    bool shown = false;
    // At most 3600 frames, so a hero who never arrives fails the assertion below instead of
    // hanging the test.
    for (int frame = 0; frame < 60 * 60 && !shown; ++frame) {
        // Toward the ship as the screen shows it.
        const Vector3 a = game.parts().camera->WorldToScreenPoint(player.transform().position());
        const Vector3 b = game.parts().camera->WorldToScreenPoint(ship->transform().position());
        // Aimed afresh each frame, since the hero's walk changes where the two points lie on the
        // screen. Normalizing pushes the stick fully over at any distance.
        Hold(glm::normalize(Vector2{b.x - a.x, b.y - a.y}));
        // Comes before the step, so the game moves on this frame's stick and not the last one's.
        pad.BeforeFrame(game.scene());
        game.Step();
        Button* action = Gamepad::ShownAction(game.scene());
        shown = action && action->gameObject().name == "Sail";
    }
    ASSERT_TRUE(shown) << "the stick never brought the hero to the ship";
    // Rules out a button that was showing before the stick had moved the hero.
    EXPECT_GT(Math::Magnitude(player.transform().position() - start), 3.0f);
    Hold({0, 0});
    pad.South();
    for (int frame = 0; frame < 10; ++frame) {
        pad.BeforeFrame(game.scene());
        game.Step();
    }
    EXPECT_NE(player._jumpState, JumpingState::None) << "On Board was not pressed";
}

TEST_F(GamepadTest, TheGamesPulsesRumbleAndTheWinRumblesHardest) {
    HeadlessGame game(content_, store_, {1, true, {}});
    Gamepad pad(game.systems().events());
    pad.Added(index_);
    // The pad is a local, so the earlier service goes back before the assertions: a failing ASSERT
    // returns at once and would leave a dangling pointer installed.
    HapticsService* previous = Haptics::Install(&pad);
    // The stick is never held here, so the game must get to its end without the pad. The cap is
    // 72000 frames.
    for (int frame = 0; frame < 20 * 60 * 60 && !game.ended(); ++frame) game.Step();
    Haptics::Install(previous);
    ASSERT_TRUE(game.won());
    ASSERT_FALSE(g_rumbles.empty());
    EXPECT_EQ(g_rumbles.back(), 80) << "the win's success pulse";
    // The weakest rumble must fall below the win's 80, so at least one lighter pulse came during
    // play.
    EXPECT_LT(*std::min_element(g_rumbles.begin(), g_rumbles.end()), 80) << "play's light pulses";
}

TEST(GamepadRumbleTest, StrongerPulsesRumbleHarderAndLonger) {
    // Pulse codes from weakest to strongest, not in numeric order. The loop starts at 1 and
    // compares neighbours: 5 against 4, 1 against 5, 3 against 1.
    const int order[] = {4, 5, 1, 3};  // light, medium, success, failure
    for (int i = 1; i < 4; ++i) {
        EXPECT_GT(Gamepad::RumbleOf(order[i]).strength, Gamepad::RumbleOf(order[i - 1]).strength);
        EXPECT_GT(Gamepad::RumbleOf(order[i]).milliseconds,
                  Gamepad::RumbleOf(order[i - 1]).milliseconds);
    }
}
