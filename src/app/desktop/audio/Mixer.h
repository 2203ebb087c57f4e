#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/desktop/audio/Sound.h"

class SoundBank;

// Mixes the effects that are sounding and the music into mono samples at the bank's rate.
// Not locked: the audio device calls Render under its own lock, and everything else on the
// main thread takes the same lock (AudioDevice) before calling in.
//
// At most kVoicesPerSound copies of one effect sound at once (a new one takes the place of
// the oldest), at most kMaxVoices in all, so a battle of forty fighters is four strokes loud,
// not forty. What is left above kKnee is bent softly under full scale, so nothing clips.
class Mixer {
public:
    static constexpr int kVoicesPerSound = 4;
    static constexpr int kMaxVoices = 24;
    static constexpr float kKnee = 0.7f;

    explicit Mixer(const SoundBank& bank);

    // Starts an effect at `gain` (0..1, its distance from the camera); nothing below 0.01.
    void Play(Sound sound, float gain = 1.0f);
    void SetEffectsVolume(float volume) { effectsVolume_ = volume; }
    void SetMusic(bool on) { music_ = on; }
    // While paused the output is silent and every sound holds where it was.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    void Render(std::span<float> out);

    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int voiceCount(Sound sound) const;

private:
    struct Voice {
        Sound sound;
        float gain;
        std::size_t at;         // next sample
        std::uint64_t started;  // order of Play calls
    };
    const SoundBank& bank_;
    std::vector<Voice> voices_;
    std::uint64_t plays_ = 0;
    std::size_t musicAt_ = 0;
    float effectsVolume_ = 1.0f;
    bool music_ = true;
    bool paused_ = false;
};
