/*
 * Adds music and playing effects into one buffer. Play appends a voice, or overwrites an old one
 * at a limit; Render moves each voice on by the samples it used and drops it at its end. Music and
 * voices keep their read positions between calls, so successive buffers join up.
 */
#include "app/desktop/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/audio/SoundBank.h"

namespace {
// Bends |x| above the knee towards 1 without reaching it.
float Soft(float x) {
    const float a = std::fabs(x);
    if (a <= Mixer::kKnee) return x;
    // A sum of 1.0 lies 0.3 past the knee and comes out near 0.93.
    const float room = 1 - Mixer::kKnee;
    // A hair under full scale, so a 16-bit sample never reaches its end either.
    const float bent = Mixer::kKnee + room * 0.995f * std::tanh((a - Mixer::kKnee) / room);
    return std::copysign(bent, x);
}
}  // namespace

Mixer::Mixer(const SoundBank& bank) : bank_(bank) {}

int Mixer::voiceCount(Sound sound) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [&](const Voice& v) { return v.sound == sound; }));
}

void Mixer::Play(Sound sound, float gain) {
    if (gain < 0.01f || bank_.Samples(sound).empty()) return;
    const Voice fresh{sound, std::min(gain, 1.0f), 0, plays_++};
    auto oldest = [&](bool sameSound) {
        auto best = voices_.end();
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if ((!sameSound || it->sound == sound) &&
                (best == voices_.end() || it->started < best->started))
                best = it;
        return best;
    };
    // Checked before the total, so a fifth copy of a sound replaces its own oldest even when the
    // list is full.
    if (voiceCount(sound) >= kVoicesPerSound) {
        *oldest(true) = fresh;
        return;
    }
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        *oldest(false) = fresh;
        return;
    }
    voices_.push_back(fresh);
}

void Mixer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    // Returning before any position moves lets sound resume where it stopped.
    if (paused_) return;
    const std::vector<float>& music = bank_.music();
    if (music_ && !music.empty()) {
        for (float& s : out) {
            s += music[musicAt_];
            musicAt_ = (musicAt_ + 1) % music.size();
        }
    }
    for (Voice& v : voices_) {
        const std::vector<float>& samples = bank_.Samples(v.sound);
        const float gain = v.gain * effectsVolume_;
        // Finished voices are erased below, so this subtraction cannot wrap below zero.
        const std::size_t n = std::min(out.size(), samples.size() - v.at);
        for (std::size_t i = 0; i < n; ++i) out[i] += gain * samples[v.at + i];
        v.at += n;
    }
    std::erase_if(voices_, [&](const Voice& v) { return v.at >= bank_.Samples(v.sound).size(); });
    // Bent after summing, since the total is what can pass full scale.
    for (float& s : out) s = Soft(s);
}
