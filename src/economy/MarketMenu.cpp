/*
 * Sells units for gold through a three-button panel. A market opens the panel and is remembered as
 * the caller; a button press then takes the price from the ledger and asks that market to spawn
 * the unit. The ledger's change signal leads back to the recolouring, which locks whatever can no
 * longer be paid for. Labels, buttons and prices are matched by the numeric value of Unit, so
 * their orders must stay the same.
 */
#include "economy/MarketMenu.h"

#include <string>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketPrices.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/tween/Tweens.h"
#include "host/ui/ButtonGroup.h"
#include "host/ui/Text.h"
#include "presentation/PalletManger.h"

namespace {
constexpr float kPayable = 1;
constexpr float kGreyedOut = 0.6f;
constexpr float kShakeTime = 0.3f;
constexpr float kShakeStrength = 0.2f;
constexpr int kShakeVibrato = 15;
constexpr float kShakeRandomness = 90;
}  // namespace

// Fills in only the links still empty. The palette is optional and does not affect the result,
// since it only serves the coin effect. One flag covers all operations, so after the first report
// later failures are silent.
bool MarketMenu::Ready(const char* operation) {
    if (!_glStorage || !_pallet)
        if (GameManager* gm = GameManager::instance(); gm && gm->_ui) {
            if (!_glStorage) _glStorage = gm->_ui->_globalStorage;
            if (!_pallet) _pallet = gm->_ui->_pallet;
        }
    if (_glStorage && _prices) return true;
    if (!reportedNotReady_)
        Log::Error("MarketMenu '" + name() + "' has no " +
                   (_glStorage ? "`_prices`" : "ledger (`_glStorage`)") + ": " + operation +
                   " is ignored");
    reportedNotReady_ = true;
    return false;
}

// Reads `_prices` without a test, so callers must have checked it first.
int MarketMenu::Price(Unit unit) const {
    switch (unit) {
        case Unit::Fighter:
            return _prices->fighterPrice;
        case Unit::Hunter:
            return _prices->hunterPrice;
        case Unit::Miner:
            return _prices->minerPrice;
    }
    return 0;
}

void MarketMenu::UpdateMenu(bool activate, Market* caller, Transform* interactor) {
    if (!Ready("UpdateMenu")) return;
    for (int i = 0; i < 3; ++i)
        if (Text* label = texts[static_cast<std::size_t>(i)])
            label->text = std::to_string(Price(static_cast<Unit>(i)));
    // The labels are written before the panel is shown, so it does not appear with old prices.
    gameObject().SetActive(activate);
    _interactor = interactor;
    _caller = caller;
    // Needed even though ledger changes also recolour: changes made before the ledger was linked
    // returned early from Recolor.
    Recolor();
}

void MarketMenu::Recolor() {
    // Runs on every ledger change: a missing piece was reported when the menu opened.
    if (!_glStorage || !_prices) return;
    for (int i = 0; i < 3; ++i) {
        ButtonGroup* group = groups[static_cast<std::size_t>(i)];
        if (!group) continue;
        // With 100 gold and prices of 50, 100 and 150, the first two buttons stay open and the
        // third is greyed out and locked.
        const bool payable =
            _glStorage->IsEnough(team, ResourceType::Gold, Price(static_cast<Unit>(i)));
        group->alpha = payable ? kPayable : kGreyedOut;
        group->interactable = payable;
    }
}

void MarketMenu::BuyFighter() { Buy(Unit::Fighter); }
void MarketMenu::BuyHunter() { Buy(Unit::Hunter); }
void MarketMenu::BuyMiner() { Buy(Unit::Miner); }

// The steps up to the spawn are the purchase itself; the wobble and the coins after it are
// decoration and may be skipped without affecting it.
void MarketMenu::Buy(Unit unit) {
    if (!_caller || !Ready("buying")) return;
    const int price = Price(unit);
    // No second price test: an unpayable button is locked, and Take never goes below 0.
    _glStorage->Take(team, ResourceType::Gold, price);
    // The unit goes under the market's own parent, which is how it joins that market's island.
    Transform* parent = _caller->transform().parent();
    switch (unit) {
        case Unit::Fighter:
            _caller->SpawnFighter(parent, true);
            break;
        case Unit::Hunter:
            _caller->SpawnHunter(parent, true);
            break;
        case Unit::Miner:
            _caller->SpawnMiner(parent, true);
            break;
    }
    ButtonGroup* group = groups[static_cast<std::size_t>(unit)];
    Wauble(group ? &group->transform() : nullptr);
    if (_interactor && _pallet) {
        // The coins fly to the market itself when it has no head position.
        Transform* head = _caller->_headPos ? _caller->_headPos : &_caller->transform();
        _pallet->SpawnFeedBack(ResourceType::Gold, _interactor->position(), head, price, true, true,
                               _interactor, {}, nullptr);
    }
}

void MarketMenu::Wauble(Transform* waubler) {
    if (!waubler) return;
    // One sequence serves all three buttons, so pressing a second button completes the first one's
    // wobble at once.
    if (tweenSequence.IsActive()) tweenSequence.Kill(true);
    tweenSequence = Tweens::NewSequence();
    tweenSequence
        .Append(Tweens::ShakeScale(*waubler, kShakeTime, kShakeStrength, kShakeVibrato,
                                   kShakeRandomness, true))
        .Append(Tweens::Scale(*waubler, Vector3{1, 1, 1}, kShakeTime));
}
