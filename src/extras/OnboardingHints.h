#pragma once

#include <string>

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

class GameObject;
class GameRecord;
class GlobalStorage;
class Image;
class Inputer;
class MarketMenu;
class RectTransform;
class Text;
class Transform;

// The first minute of the first level teaches by doing. On a new game of level 1 (not a
// resumed one), each hint the player has not yet learnt (Progress) shows until its step is
// done once:
// - a hand drawing the drag on the touch area (hidden while a finger is down), until the
//   hero has walked a little;
// - the goal, "Take every island", until Blue takes an island;
// - a pointer to the market once the gold pays for a unit, until something is bought;
// - a pointer to the ship once fighters are bought, until the hero is aboard;
// - a pointer to Blue's fullest meat depot when the team's meat runs low, until the hero
//   empties it (Blue's depots keep their load until he walks in).
// One pointer at a time, the meat first; the pointers wait until the drag is learnt. Every
// widget lets touches through.
class OnboardingHints : public Behaviour {
public:
    GameRecord* _record = nullptr;
    Inputer* _joystick = nullptr;  // the hero comes from it
    GlobalStorage* _ledger = nullptr;
    MarketMenu* _menu = nullptr;       // no market pointer while it is open
    GameObject* _hand = nullptr;       // the hand and its caption
    RectTransform* _finger = nullptr;  // the hand itself, which draws the drag
    Text* _goal = nullptr;
    GameObject* _pointer = nullptr;  // anchored at the lower-left of this widget
    Transform* _arrow = nullptr;     // the pointer's arrow, turned toward its target
    Text* _pointerText = nullptr;
    int cheapestUnit = 25;  // gold: the market pointer waits for this much
    int lowMeat = 5;        // the team's meat at or below which the depot pointer may show
    int fullDepot = 10;     // meat a depot holds to be worth pointing at

    // Called at the game start, after the record has started.
    void GameStarted();
    // A buy button was pressed.
    void Bought();

    bool active() const { return active_; }
    bool handShown() const;
    bool goalShown() const;
    // The step the pointer shows now: Progress::kMarket, kShip or kDepots; "" for none.
    const std::string& pointing() const { return pointing_; }

protected:
    void LateUpdate() override;

private:
    void Point(const std::string& step, Vector3 world, const std::string& text);
    void HideAll();

    bool active_ = false;
    bool haveStart_ = false;
    Vector3 heroStart_{0, 0, 0};
    Vector2 handHome_{0, 0};
    bool haveHome_ = false;
    float clock_ = 0;
    std::string pointing_;
    const void* depot_ = nullptr;  // the depot pointed at, until it is emptied
};
