#pragma once

#include "host/services/MemoryStore.h"
#include "host/services/Profile.h"

// A fresh player profile for one test (hints, progress and stars start unlearnt), put back
// when it goes.
class FreshProfile {
public:
    FreshProfile() : previous_(Profile::Install(&store)) {}
    ~FreshProfile() { Profile::Install(previous_); }
    FreshProfile(const FreshProfile&) = delete;
    FreshProfile& operator=(const FreshProfile&) = delete;

    MemoryStore store;

private:
    KeyValueStore* previous_;
};
