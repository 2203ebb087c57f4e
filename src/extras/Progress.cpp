/*
 * Keeps each value as an integer in Profile, and one never stored reads as the lowest. Reach and
 * Award ask the getter first, so an equal or lower value writes nothing; of the writers, only
 * Learn flushes.
 */
#include "extras/Progress.h"

#include <algorithm>

#include "host/services/Profile.h"

namespace {
const std::string kReachedKey = "progress.reached";
const std::string kStarsKey = "progress.stars";  // + the level number
const std::string kHintKey = "hint.";            // + the hint's name
}  // namespace

int Progress::Reached() { return std::max(1, Profile::GetInt(kReachedKey, 1)); }

void Progress::Reach(int level) {
    if (level > Reached()) Profile::SetInt(kReachedKey, level);
}

int Progress::Stars(int level) {
    return std::clamp(Profile::GetInt(kStarsKey + std::to_string(level), 0), 0, 3);
}

void Progress::Award(int level, int stars) {
    if (stars > Stars(level)) Profile::SetInt(kStarsKey + std::to_string(level), stars);
}

bool Progress::Learnt(const std::string& hint) { return Profile::GetInt(kHintKey + hint, 0) == 1; }

void Progress::Learn(const std::string& hint) {
    // A hint already learnt ends here, so repeated calls cost no write and no flush.
    if (Learnt(hint)) return;
    Profile::SetInt(kHintKey + hint, 1);
    Profile::Flush();
}
