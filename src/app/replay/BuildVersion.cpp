/*
 * Hands out the build's version text, fixed when this is compiled.
 */
#include "app/replay/BuildVersion.h"

#ifndef ISLANDS_BUILD_VERSION
#define ISLANDS_BUILD_VERSION "unknown"
#endif

const char* BuildVersion() { return ISLANDS_BUILD_VERSION; }
