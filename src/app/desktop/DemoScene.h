#pragma once

#include "host/scene/Scene.h"

// A small scene for the desktop front-end on its own (`islands play --demo`): an island with
// a house, a market, a column, flags, coins, a mine and a tree, a walker of each team (one
// with a health bar, striking now and then), a deer, a ship at sea, a floating "+5", a
// splash; a HUD with a title, a tap counter, a button and a bar. Its DemoRecorder keeps what
// the window did to it in the store.
class DemoScene {
public:
    static constexpr const char* kButton = "DemoButton";  // the widget a scripted click names
    static void Build(Scene& scene);
};
