#include "ai/behaviours/ConstantHungerDecision.h"

#include "ai/StateController.h"

bool ConstantHungerDecision::Deside(StateController& c) {
    if (!c.GetHungerValue()) return false;
    c._target = nullptr;  // the work phase afterwards picks a fresh one; the mark stays
    return true;
}
