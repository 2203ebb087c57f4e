#pragma once

#include <vector>

#include "core/GameTime.h"

class GameObject;
class Slider;
class Text;

// One widget group of the display. The widgets are scene objects that outlive the group.
struct UIStruct {
    explicit UIStruct(GameTime gameTime) : gameTime(gameTime) {}

    GameTime gameTime;  // a label only: the UI manager switches groups by position
    std::vector<Slider*> sliders;
    std::vector<Text*> texts;
    std::vector<GameObject*> buttons;  // buttons and any other objects of the group
};
