/*
 * Sets the badge's text and shows it if the record reports a bonus level.
 */
#include "extras/BonusBadge.h"

#include "extras/GameRecord.h"
#include "host/scene/GameObject.h"
#include "host/ui/Text.h"

void BonusBadge::GameStarted() {
    if (!_text) return;
    const bool bonus = _record && _record->bonus();
    _text->text = "Bonus level";
    _text->gameObject().SetActive(bonus);
}
