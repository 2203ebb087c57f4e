/*
 * Switches the panel's object, then copies the depot's amount into the label as text; later
 * changes show only after another call.
 */
#include "economy/StorageMenu.h"

#include <string>

#include "entities/Storage.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/ui/Text.h"

void StorageMenu::UpdateMenu(bool activate, Storage* caller) {
    // Comes before the check, so the panel still switches when the depot or label is missing.
    gameObject().SetActive(activate);
    if (!caller || !_text) {
        Log::Error("StorageMenu '" + name() + "' has " + (caller ? "no `_text`" : "no depot") +
                   ": the amount is not shown");
        return;
    }
    _text->text = std::to_string(caller->currValue());
}
