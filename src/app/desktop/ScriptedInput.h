#pragma once

#include <optional>
#include <string>

// One input a scripted run (tests, screenshots for the docs) feeds the window at a given
// frame, as the window system would: it is pushed into SDL's event queue and handled like
// the real thing. Written on the command line as FRAME:ACTION[:WIDGET], e.g.
// "30:click:BuyFighter", "60:minimize", "90:restore", "120:close", "10:key:F3".
//   click:NAME   the left button goes down on the centre of the active widget named NAME
//                (the first in creation order with a rectangle on a screen canvas) and
//                comes up on the same spot two frames later
//   press:X,Y    / move:X,Y / release:X,Y   the left button at a point of the window, in
//                screen points from its top-left corner as the window system counts them
//                (a drag on the joystick is press, moves, release)
//   tap:NAME     a finger of a touch screen goes down on the centre of that widget and
//                lifts two frames later
//   touch:X,Y[,F] / drag:X,Y[,F] / lift:X,Y[,F]   finger F (default 1) of a touch screen
//                goes down, moves, lifts at a point of the window (window points from the
//                top-left), as SDL reports a touch screen's fingers
//   stick:X,Y    a gamepad's left stick held at X,Y (each -1..1, y down as SDL counts it;
//                0,0 lets it go); the run then has a virtual gamepad, as SDL makes them
//   button:NAME  the gamepad's "south" or "start" button goes down, and up two frames later
//   resize:W,H   the window is resized to W x H screen points, as dragging its border does
//   minimize     / restore / close          the window is minimised, restored, closed
//   key:NAME     a key goes down and up (SDL's key names: "F3", "Escape")
struct ScriptedInput {
    enum class Action {
        Click,
        Tap,
        Press,
        Move,
        Release,
        Touch,
        Drag,
        Lift,
        Stick,
        PadButton,
        Resize,
        Minimize,
        Restore,
        Close,
        Key
    };

    int frame = 0;  // frames counted from 1; the input is handled during this frame
    Action action = Action::Click;
    std::string target;  // Click, Tap: the widget's object name; Key: the key name;
                         // PadButton: south or start
    float x = 0, y = 0;  // Press, Move, Release, Touch, Drag, Lift: window points, origin
                         // top-left; Resize: size; Stick: the deflection
    int finger = 1;      // Touch, Drag, Lift

    // Parses one FRAME:ACTION[:ARGUMENT]. On failure gives nothing and sets `error` to what
    // was wrong with `text`.
    static std::optional<ScriptedInput> Parse(const std::string& text, std::string& error);
};
