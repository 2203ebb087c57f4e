/*
 * Forwards game-start and game-end reports to the one installed service, held as a bare pointer
 * that the installer must keep alive.
 */
#include "host/services/Analytics.h"

namespace {
AnalyticsService* g_analytics = nullptr;
}

void Analytics::GameStarted() {
    if (g_analytics) g_analytics->GameStarted();
}
void Analytics::GameEnded(double score) {
    if (g_analytics) g_analytics->GameEnded(score);
}
AnalyticsService* Analytics::Install(AnalyticsService* s) {
    AnalyticsService* old = g_analytics;
    g_analytics = s;
    return old;
}
