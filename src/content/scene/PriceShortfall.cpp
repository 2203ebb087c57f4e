/*
 * Works out how much gold the menu's team lacks for each price and shows or hides the matching
 * label, leaving all labels as they were when a needed object or index is missing.
 */
#include "content/scene/PriceShortfall.h"

#include "core/ResourceType.h"
#include "economy/GlobalStorage.h"
#include "economy/MarketMenu.h"
#include "economy/MarketPrices.h"
#include "host/scene/GameObject.h"
#include "host/ui/Text.h"

void PriceShortfall::Refresh() {
    if (!_menu || !_menu->_prices) return;
    GlobalStorage* ledger = _glStorage ? _glStorage : _menu->_glStorage;
    if (!ledger) return;
    const auto team = static_cast<std::size_t>(_menu->team);
    const auto gold = static_cast<std::size_t>(ResourceType::Gold);
    if (team >= ledger->resourses.size() || gold >= ledger->resourses[team].size()) return;
    const int have = ledger->resourses[team][gold];
    const int prices[] = {_menu->_prices->fighterPrice, _menu->_prices->hunterPrice,
                          _menu->_prices->minerPrice};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Text* label = labels[i];
        if (!label) continue;
        // Holding 35 against a price of 50 leaves 15, so the label shows; holding 50 leaves 0 and
        // hides it.
        const int missing = prices[i] - have;
        label->gameObject().SetActive(missing > 0);
        if (missing > 0) label->text = Wording(missing);
    }
}
