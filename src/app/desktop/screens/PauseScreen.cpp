/*
 * Works out what the pause and settings pages show and which action a point on them hits. Layout
 * builds the items anew on each call from the page, the drawable's size and the settings, and At
 * searches that same layout, so what is drawn and what can be pressed agree as long as both get
 * the same size. `page` is the only state kept, and nothing here changes it. StepWindow stands
 * apart and picks the next window size.
 */
#include "app/desktop/screens/PauseScreen.h"

#include <algorithm>
#include <cstdlib>

#include "app/desktop/settings/Settings.h"

namespace {
std::string OnOff(bool on) { return on ? "On" : "Off"; }
}  // namespace

std::vector<PauseScreen::Item> PauseScreen::Layout(Vector2 size, const Settings& s) const {
    std::vector<Item> items;
    const float w = size.x, h = size.y;
    const float row = h * 0.075f;
    // Sizes follow the height, with the width as a cap: at 720 x 1280 a row is 96 and the panel
    // min(662.4, 672) = 662.4 wide.
    const float wide = std::min(w * 0.92f, row * 7);
    // An item fills 0.85 of its row; the rest is the gap to the next one.
    auto centred = [&](float y, float width) {
        return Rect{(w - width) / 2, y, width, row * 0.85f};
    };
    if (page == Page::Pause) {
        items.push_back({"PausedTitle", "Paused", centred(h * 0.3f, wide), Action::None});
        items.push_back({"Resume", "Play on", centred(h * 0.45f, wide * 0.7f), Action::Resume});
        items.push_back(
            {"Settings", "Settings", centred(h * 0.45f + row, wide * 0.7f), Action::OpenSettings});
        items.push_back({"PausedHint", "Esc or a click elsewhere plays on",
                         centred(h * 0.45f + 2.2f * row, wide), Action::None});
        return items;
    }
    items.push_back({"SettingsTitle", "Settings", centred(h * 0.12f, wide), Action::None});
    // One row each: a caption on the left, its control on the right.
    float y = h * 0.12f + 1.3f * row;
    const float left = (w - wide) / 2, small = row * 0.85f;
    // These helpers share y by reference. caption leaves it alone, so that the control lands on
    // the same row; toggle and stepper move it down once their row is complete. The added
    // "Caption" keeps the plain name for the control itself, which is what Named has to find.
    auto caption = [&](const std::string& name, const std::string& text) {
        items.push_back({name + "Caption", text, Rect{left, y, wide * 0.5f, small}, Action::None});
    };
    auto toggle = [&](const std::string& name, const std::string& text, bool on, Action a) {
        caption(name, text);
        items.push_back({name, OnOff(on), Rect{left + wide * 0.62f, y, wide * 0.38f, small}, a});
        y += row;
    };
    auto stepper = [&](const std::string& name, const std::string& text, const std::string& value,
                       Action down, Action up) {
        caption(name, text);
        // The control takes the right 0.48 of the panel: a square button at each end and the value
        // between them. For "Volume" the items are VolumeDown, VolumeValue and VolumeUp.
        const float x = left + wide * 0.52f, span = wide * 0.48f;
        items.push_back({name + "Down", "-", Rect{x, y, small, small}, down});
        items.push_back(
            {name + "Value", value, Rect{x + small, y, span - 2 * small, small}, Action::None});
        items.push_back({name + "Up", "+", Rect{x + span - small, y, small, small}, up});
        y += row;
    };
    stepper("Volume", "Effects", s.VolumeText(), Action::VolumeDown, Action::VolumeUp);
    toggle("Music", "Music", s.music, Action::Music);
    toggle("Haptics", "Haptic pulses", s.haptics, Action::Haptics);
    toggle("Palette", "Colour-blind safe", s.colourBlindPalette, Action::Palette);
    stepper("Window", "Window size",
            std::to_string(s.windowWidth) + " x " + std::to_string(s.windowHeight),
            Action::WindowSmaller, Action::WindowLarger);
    // Placed from y, so it moves down by itself when a row is added above.
    items.push_back({"Back", "Back", centred(y + 0.4f * row, wide * 0.5f), Action::Back});
    return items;
}

// Captions are skipped, so a point on one gives None, as does a point outside every button. If
// buttons overlapped, the earlier item would win.
PauseScreen::Action PauseScreen::At(Vector2 point, Vector2 size, const Settings& s) const {
    for (const Item& item : Layout(size, s))
        if (item.action != Action::None && item.rect.Contains(point)) return item.action;
    return Action::None;
}

// The pointer leads into `items`, so it holds only while that vector lives unchanged.
const PauseScreen::Item* PauseScreen::Named(const std::vector<Item>& items,
                                            const std::string& name) {
    for (const Item& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// From height 800 going up, 960 and 1280 both qualify and the nearer gives 540 x 960. Only the
// current height is compared, so an odd one such as 700 steps up to 720. A direction of 0 counts
// as down.
Vector2Int PauseScreen::StepWindow(Vector2Int current, int direction, Vector2Int usable) {
    // Multiplied before dividing, so that whole numbers lose nothing early: 800 * 9 / 16 = 450. A
    // usable side of 0 or less lifts the limit.
    auto fits = [&](int height) {
        return usable.x <= 0 || usable.y <= 0 ||
               (height <= usable.y && height * 9 / 16 <= usable.x);
    };
    Vector2Int best = current;
    for (int height : kWindowHeights) {
        if (!fits(height)) continue;
        const bool beyond = direction > 0 ? height > current.y : height < current.y;
        if (!beyond) continue;
        // `best` still equal to `current` means nothing is chosen yet; a candidate can't equal it,
        // since its height has to differ.
        const bool nearer =
            best == current || std::abs(height - current.y) < std::abs(best.y - current.y);
        if (nearer) best = {height * 9 / 16, height};
    }
    return best;
}
