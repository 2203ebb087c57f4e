#pragma once

#include <array>
#include <string>

#include "host/scene/Behaviour.h"

class GlobalStorage;
class MarketMenu;
class Text;

// Under each buy button the player cannot afford, how much gold it still needs ("Need 15
// more"); nothing under the others. On the buy menu's panel, so it runs while the menu is
// open, and reads the menu's own team, prices and ledger every frame (the ledger changes
// under an open menu as coins come in).
class PriceShortfall : public Behaviour {
public:
    MarketMenu* _menu = nullptr;
    GlobalStorage* _glStorage = nullptr;  // the menu's ledger when not set
    std::array<Text*, 3> labels{};        // fighter, hunter, miner

    static std::string Wording(int missing) { return "Need " + std::to_string(missing) + " more"; }
    void Refresh();

protected:
    void LateUpdate() override { Refresh(); }
};
