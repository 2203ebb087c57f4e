#include "flow/Objective.h"

#include <algorithm>

void Objective::Change(float addValue) {
    value_ = std::min(value_ + addValue, maxValue);
    onObjectiveChange();
    // Capping makes the full value exact, so an equality test is enough here.
    if (value_ == maxValue) {
        onObjectiveComplete();
        value_ = 0;
    }
}
