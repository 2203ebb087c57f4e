#pragma once

#include <vector>

// Plays one short haptic pulse. Kinds: 0 selection, 1 success, 2 warning, 3 failure,
// 4 light impact, 5 medium impact, 6 heavy impact.
class HapticsService {
public:
    virtual ~HapticsService() = default;
    virtual void Play(int kind) = 0;
};

class Haptics {
public:
    static void Play(int kind);
    static HapticsService* Install(HapticsService* service);  // nullptr: pulses go nowhere
};

// Remembers every pulse, for tests.
class RecordingHaptics : public HapticsService {
public:
    void Play(int kind) override { pulses.push_back(kind); }
    std::vector<int> pulses;
};
