#pragma once

#include <unordered_map>
#include <vector>

#include "app/desktop/audio/Sound.h"
#include "core/JumpingState.h"
#include "core/TeamType.h"
#include "host/math/Math.h"

class Scene;

// What a player hears in a frame, read from the scene after the frame as a player would see
// it: a stroke is a character's "Intersect", a hit a character or deer losing value, a
// deer's fall its value reaching 0, mining a gold mine giving, coins a depot or Blue's
// counters filling, a purchase Blue's gold going down (only the market spends gold), boarding
// and landing the hero's jump, a conquest an island changing hands, the win and the loss the
// controller's own signals, a tap a button going down. It only reads: no behaviour of the
// game changes, and a game plays the same with or without it.
//
// Effects in the world are quieter the farther they are from the camera; the rest (the
// counters, the purchase, the hero's own jumps, conquests, the end, taps) sound at full gain.
// After a (re)load the first look only takes note of how things stand.
class SoundCues {
public:
    struct Cue {
        Sound sound;
        float gain;
    };
    // World units from the camera: full gain within kFullGain, falling with 1/distance
    // beyond, nothing from kSilent on.
    static constexpr float kFullGain = 30;
    static constexpr float kSilent = 120;
    static float GainAt(float distance);

    std::vector<Cue> Observe(Scene& scene);

private:
    struct Seen {
        int value = 0;
        int strokes = 0;
        JumpingState jump = JumpingState::None;
    };
    void Forget();

    int load_ = -1;
    bool first_ = true;
    std::unordered_map<const void*, Seen> seen_;            // looked up only, never walked
    std::unordered_map<const void*, long long> arrowSeen_;  // the frame each was last out
    std::unordered_map<const void*, TeamType> teams_;
    std::unordered_map<const void*, bool> pressed_;
    int gold_ = 0, meat_ = 0;
    bool won_ = false, lost_ = false;
};
