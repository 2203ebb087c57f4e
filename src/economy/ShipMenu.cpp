/*
 * Drives the panel with the single sail button. UpdateMenu keeps the calling ship as the target of
 * later presses, and Sail passes a press on to it. The ship answers through Lock and, after its
 * delay, Unlock, whose count is shared by all ships.
 */
#include "economy/ShipMenu.h"

#include <string>

#include "economy/Ship.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Text.h"
#include "presentation/Hapticer.h"

namespace {
const std::string kOnBoard = "On Board";
const std::string kOffBoard = "Off Board";
constexpr float kUnlockedAlpha = 1;
constexpr float kLockedAlpha = 0.8f;
constexpr int kLightImpact = 4;
}  // namespace

ButtonGroup* ShipMenu::Group() {
    if (!_group) _group = GetComponentInChildren<ButtonGroup>(true);
    // Only the message is limited to once; the search repeats on each call until a group turns up.
    if (!_group && !reportedNoGroup_) {
        reportedNoGroup_ = true;
        Log::Error("ShipMenu '" + name() +
                   "' has no ButtonGroup (`_group`) on its panel: the sail button is never locked");
    }
    return _group;
}

void ShipMenu::Pulse() {
    if (!_hapticer) _hapticer = Hapticer::instance();
    if (_hapticer) _hapticer->PlaySimple(kLightImpact);
}

void ShipMenu::UpdateMenu(bool activate, Ship* ship) {
    if (!ship || ship->team != team) return;
    // Hiding the panel also makes the caller the button's target.
    _ship = ship;
    gameObject().SetActive(activate);
    if (sailText) {
        sailText->text = ship->controlled() ? kOffBoard : kOnBoard;
    } else if (!reportedNoText_) {
        reportedNoText_ = true;
        Log::Error("ShipMenu '" + name() + "' has no `sailText`: the sail button is not labelled");
    }
}

void ShipMenu::ActiveButton(bool active) {
    if (ButtonGroup* group = Group()) {
        group->interactable = active;
        group->alpha = active ? kUnlockedAlpha : kLockedAlpha;
    }
    Pulse();
}

void ShipMenu::Lock() {
    ++locks_;
    ActiveButton(false);
}

void ShipMenu::Unlock() {
    // With two locks held, the first Unlock leaves 1 and returns; the second reaches 0 and
    // re-enables the button.
    if (locks_ == 0 || --locks_ > 0) return;
    ActiveButton(true);
}

void ShipMenu::Sail() {
    Ship* ship = _ship.get();
    if (!ship) return;
    ship->Sail();
    Pulse();
}
