#pragma once

#include <array>
#include <vector>

#include "app/desktop/audio/Sound.h"

// Every effect and the music loop, synthesised here at start (mono floats at `rate` samples
// a second; a few hundred milliseconds of work). Nothing is read from files. The noise in
// them comes from a generator of their own: the game's seeded random source is not touched.
// Each effect peaks at kEffectPeak, so a handful sounding at once stays below full scale.
class SoundBank {
public:
    static constexpr int kRate = 48000;
    static constexpr float kEffectPeak = 0.35f;
    static constexpr float kMusicPeak = 0.12f;

    explicit SoundBank(int rate = kRate);

    int rate() const { return rate_; }
    const std::vector<float>& Samples(Sound s) const { return effects_[static_cast<int>(s)]; }
    // Loops without a seam: its end runs into its start.
    const std::vector<float>& music() const { return music_; }

private:
    int rate_;
    std::array<std::vector<float>, kSoundCount> effects_;
    std::vector<float> music_;
};
