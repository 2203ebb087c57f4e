#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/ScriptedInput.h"
#include "host/math/Math.h"

// How the desktop window runs a game.
struct DesktopOptions {
    std::string title = "Islands";
    // The window's size in screen points; 0: chosen to fit the display (WindowSize).
    int width = 0;
    int height = 0;
    // The size the player last left the window at ((0, 0): none); interactive runs open at
    // it when it still fits the display.
    Vector2Int rememberedSize{0, 0};
    // Above 0: a scripted run of exactly this many frames at a fixed 1/60 s each, as fast as
    // the machine draws them, ending the way closing the window ends a game. 0: play until
    // the window is closed, at the game's requested frame rate with real frame time.
    int frames = 0;
    // Of a scripted run: the first frames played but not drawn, to reach a late moment of a
    // long game quickly (a screenshot of a conquest). Below `frames`.
    int undrawn = 0;
    // A PNG of the window written after the last frame of a scripted run; empty: none.
    std::string screenshot;
    std::vector<ScriptedInput> script;
    // A scripted run's sound, mixed off line (1/60 s of samples a frame) into this WAV file
    // instead of the sound card; empty: none. Interactive runs play on the sound card.
    std::string recordSound;
    bool debugOverlay = false;  // open from the start (F3 toggles it)
    // false: the mouse does not reach the game (someone else queues its pointer events, the
    // bot); the pause screen still takes a click, and the window's buttons work as ever.
    bool mouseIsFinger = true;
    // Every frame a fixed 1/60 s of game time, whatever the frame took (the game then plays
    // as `islands sim` plays it), though paced at the game's frame rate.
    bool fixedStep = false;
    // Asked after every step of the game; true closes the window as a close would.
    std::function<bool()> stopAfterStep;
    // Told of every pointer event the mouse gives the game, as it is queued (a recording).
    enum class Pointer { Down, Move, Up };
    std::function<void(Pointer, Vector2)> onPointer;
};
