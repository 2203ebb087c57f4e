#pragma once

#include <string>
#include <vector>

#include "host/math/Math.h"
#include "host/ui/Rect.h"

struct Settings;

// The pause screen and the settings panel it leads to: what they show and where, in pixels
// of the window's drawable with the origin at the top-left (as the overlay draws). The game
// does not run while they are up, so they are the desktop's own, not widgets of the scene;
// the runner draws them and hands them the finger, the mouse and the gamepad's button.
class PauseScreen {
public:
    enum class Page { Pause, Settings };
    // What a button does; the runner carries it out.
    enum class Action {
        None,
        Resume,
        OpenSettings,
        Back,
        VolumeDown,
        VolumeUp,
        Music,
        Haptics,
        Palette,
        WindowSmaller,
        WindowLarger
    };
    struct Item {
        std::string name;              // what scripted input clicks ("Settings", "Music" ...)
        std::string label;             // what it says
        Rect rect;                     // top-left origin, pixels
        Action action = Action::None;  // None: a caption
    };
    // 9:16 window heights the window-size setting steps through, in screen points.
    static constexpr int kWindowHeights[] = {640, 720, 800, 960, 1280};

    Page page = Page::Pause;

    std::vector<Item> Layout(Vector2 size, const Settings& settings) const;
    // The button at `point` on this page, or None.
    Action At(Vector2 point, Vector2 size, const Settings& settings) const;
    // The button named `name` on this page, or nullptr.
    static const Item* Named(const std::vector<Item>& items, const std::string& name);
    // The next 9:16 size up or down from `current` that fits `usable` ((0, 0): any);
    // `current` when there is none.
    static Vector2Int StepWindow(Vector2Int current, int direction, Vector2Int usable);
};
