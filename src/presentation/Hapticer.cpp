/*
 * Filters haptic requests by the two switches and the valid range before passing them to the
 * service.
 */
#include "presentation/Hapticer.h"

#include <string>

#include "host/services/Haptics.h"
#include "host/services/Log.h"

namespace {
constexpr int kFirstKind = 0;
constexpr int kLastKind = 9;
}  // namespace

void Hapticer::PlaySimple(int type) {
    if (!use || currType == HpType::Off) return;
    if (type < kFirstKind || type > kLastKind) {
        Log::Error("Hapticer.PlaySimple: there is no haptic kind " + std::to_string(type) +
                   " (kinds are 0 to 9)");
        return;
    }
    // Not set back here after the pulse; later calls still pass, since only Off blocks them.
    currType = HpType::Simple;
    Haptics::Play(type);
}
