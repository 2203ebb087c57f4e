#pragma once

#include <array>

#include "core/TeamType.h"
#include "host/scene/Behaviour.h"
#include "host/tween/Sequence.h"

class ButtonGroup;
class GlobalStorage;
class Market;
class MarketPrices;
class PalletManger;
class Text;
class Transform;

// The one buy menu of the interface: three buttons (fighter, hunter, miner) priced in Gold,
// opened by the markets of `team` when that team's player walks up to one. It sits on the
// panel it shows and hides. The scene wires the buttons to the Buy handlers and the
// ledger's onValueChange to Recolor, so that the buttons stay right after every change.
class MarketMenu : public Behaviour {
public:
    TeamType team = TeamType::Blue;         // the only team whose markets open it
    const MarketPrices* _prices = nullptr;  // shown and charged; shared tuning asset
    std::array<Text*, 3> texts{};           // price labels: fighter, hunter, miner
    std::array<ButtonGroup*, 3> groups{};   // the three buttons, same order
    // The ledger and the palette; taken from the interface manager when not set.
    GlobalStorage* _glStorage = nullptr;
    PalletManger* _pallet = nullptr;

    // Writes the prices, shows (true) or hides the panel, remembers the market and where its
    // coins start (none: no coins fly), recolours. Nothing without a ledger or prices.
    void UpdateMenu(bool activate, Market* caller, Transform* interactor);
    // Each button at full alpha and interactable when `team` can pay its price, else at
    // alpha 0.6 and locked.
    void Recolor();
    // Button handlers: take the price (what there is, at most), spawn the unit at the market
    // that opened the menu, wobble it and the button, fly the coins from the interactor to
    // the market. Nothing before a market opened the menu, or without a ledger.
    void BuyFighter();
    void BuyHunter();
    void BuyMiner();
    // Wobbles one button (nothing when none is given); a running wobble is completed first.
    void Wauble(Transform* waubler);

    // The market that opened the menu last, and its interactor; kept until the next opening.
    Market* caller() const { return _caller; }
    Transform* interactor() const { return _interactor; }

private:
    enum class Unit { Fighter, Hunter, Miner };
    void Buy(Unit unit);
    int Price(Unit unit) const;
    // The ledger (and the prices); false, reported once, when either is missing.
    bool Ready(const char* operation);

    Market* _caller = nullptr;         // markets live as long as the level
    Transform* _interactor = nullptr;  // a pooled character's spot: never destroyed
    Sequence tweenSequence;
    bool reportedNotReady_ = false;
};
