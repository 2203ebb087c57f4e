#include "ai/behaviours/OnFullHungerDecision.h"

#include "ai/StateController.h"

bool OnFullHungerDecision::Deside(StateController& c) {
    if (c.GetHunger() > 0) return false;
    c._target = nullptr;  // the work phase afterwards picks a fresh one; the mark stays
    return true;
}
