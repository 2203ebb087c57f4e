/*
 * Copies the record's figures into two labels once, so Show must run after GameEnded has set where
 * the hero fell.
 */
#include "extras/LossPanel.h"

#include <string>

#include "extras/GameRecord.h"
#include "extras/WinPanel.h"
#include "host/ui/Text.h"

void LossPanel::Show() {
    if (!_record) return;
    const GameRecord& r = *_record;
    // An empty fellOn() drops the place: "Your hero fell after ...".
    if (_what)
        _what->text = "Your hero fell" + (r.fellOn().empty() ? "" : " on " + r.fellOn()) +
                      " after " + WinPanel::Clock(r.seconds());
    if (_numbers)
        _numbers->text = "Islands taken " + std::to_string(r.islandsTaken()) +
                         "   Fighters bought " + std::to_string(r.fightersBought()) + "   lost " +
                         std::to_string(r.fightersLost());
}
