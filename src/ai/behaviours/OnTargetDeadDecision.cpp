/*
 * Having no target answers false, so IsEmpty needs a target.
 */
#include "ai/behaviours/OnTargetDeadDecision.h"

#include "ai/StateController.h"
#include "entities/Harvestable.h"

bool OnTargetDeadDecision::Deside(StateController& c) { return c._target && c._target->IsEmpty(); }
