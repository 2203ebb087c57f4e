/*
 * Tests the pointer first, so destroyed() is asked of existing targets only.
 */
#include "ai/behaviours/OnTargetDissapearanceDecision.h"

#include "ai/StateController.h"
#include "entities/Harvestable.h"

bool OnTargetDissapearanceDecision::Deside(StateController& c) {
    return !c._target || c._target->destroyed();
}
