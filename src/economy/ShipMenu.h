#pragma once

#include "core/TeamType.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"

class ButtonGroup;
class Hapticer;
class Ship;
class Text;

// The one sail menu of the interface: a single button that boards the ship that opened the
// menu ("On Board") or lands it ("Off Board"). It sits on the panel it shows and hides; the
// scene wires the button to Sail. Only ships of `team` (the human player's) open it.
class ShipMenu : public Behaviour {
public:
    TeamType team = TeamType::Blue;
    Text* sailText = nullptr;       // the button's label
    ButtonGroup* _group = nullptr;  // the button's alpha and lock; found on the panel when not set
    Hapticer* _hapticer = nullptr;  // the scene's haptics player when not set

    // Remembers `ship`, shows (true) or hides the panel and labels the button for what the
    // ship would do: "Off Board" while it is controlled, else "On Board". Nothing for an empty
    // ship or one of another team.
    void UpdateMenu(bool activate, Ship* ship);
    // Unlocks (alpha 1) or locks (alpha 0.8) the button, with a light pulse either way.
    void ActiveButton(bool active);
    // A press's lock: the button is locked at once and unlocked by the Unlock of the last
    // lock still held, so that locks of several ships, or of one pressed twice, overlap
    // without one ending another's early.
    void Lock();
    void Unlock();
    // The button: the ship that opened the menu boards or lands, with a light pulse. Nothing
    // before a ship opened it, or once that ship has sunk.
    void Sail();

    // The ship that opened the menu last; none once it has sunk.
    Ship* ship() const { return _ship.get(); }

private:
    // The button group (looked up on first need: the panel starts hidden) and the haptics.
    ButtonGroup* Group();
    void Pulse();

    Handle<Ship> _ship;  // a ship can sink
    int locks_ = 0;
    bool reportedNoGroup_ = false;
    bool reportedNoText_ = false;
};
