/*
 * Passes haptic pulses to the installed service, a borrowed pointer that must stay valid while
 * installed.
 */
#include "host/services/Haptics.h"

namespace {
HapticsService* g_haptics = nullptr;
}

void Haptics::Play(int kind) {
    if (g_haptics) g_haptics->Play(kind);
}
HapticsService* Haptics::Install(HapticsService* s) {
    HapticsService* old = g_haptics;
    g_haptics = s;
    return old;
}
