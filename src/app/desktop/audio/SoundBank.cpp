#include "app/desktop/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr float kTau = 6.28318530718f;

// A small generator of its own, so the sounds are the same on every start and the game's
// random numbers are left alone.
class Noise {
public:
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_ = 0x1234567u;
};

// Writes `seconds` of f(t) and scales the result to `peak`.
std::vector<float> Make(int rate, float seconds, float peak, const std::function<float(float)>& f) {
    std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    float highest = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = f(static_cast<float>(i) / static_cast<float>(rate));
        highest = std::max(highest, std::fabs(out[i]));
    }
    if (highest > 0)
        for (float& v : out) v *= peak / highest;
    return out;
}

// Rises in `attack` seconds, then falls away exponentially with time constant `decay`.
float Envelope(float t, float attack, float decay) {
    const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    return rise * std::exp(-std::max(0.0f, t - attack) / decay);
}

// A tone that glides from f0 to f1 Hz over `length` seconds; the phase is the integral.
float Glide(float t, float f0, float f1, float length) {
    const float k = (f1 - f0) / length;
    const float tt = std::min(t, length);
    return std::sin(kTau * (f0 * tt + 0.5f * k * tt * tt + f1 * std::max(0.0f, t - length)));
}

// Notes one after another, each `step` seconds after the previous, ringing `ring` seconds.
float Arpeggio(float t, std::initializer_list<float> notes, float step, float ring) {
    float v = 0;
    int i = 0;
    for (float f : notes) {
        const float local = t - step * static_cast<float>(i++);
        if (local < 0) continue;
        v += Envelope(local, 0.005f, ring) *
             (std::sin(kTau * f * local) + 0.3f * std::sin(kTau * 2 * f * local));
    }
    return v;
}

}  // namespace

SoundBank::SoundBank(int rate) : rate_(rate) {
    const float peak = kEffectPeak;
    auto set = [&](Sound s, float seconds, const std::function<float(float)>& f) {
        effects_[static_cast<int>(s)] = Make(rate, seconds, peak, f);
    };
    Noise noise;
    float low = 0;  // a one-pole low-pass over the noise, for the softer sounds
    auto filtered = [&](float cutoff) {
        const float a = 1 - std::exp(-kTau * cutoff / static_cast<float>(rate_));
        low += a * (noise.Next() - low);
        return low;
    };

    // A swish: noise whose brightness rises and falls with the swing.
    set(Sound::Stroke, 0.2f, [&](float t) {
        const float swing = std::sin(3.14159f * std::min(1.0f, t / 0.2f));
        return swing * swing * filtered(600 + 3000 * swing);
    });
    set(Sound::Hit, 0.15f, [&](float t) {
        return Envelope(t, 0.002f, 0.04f) * Glide(t, 160, 60, 0.15f) +
               0.6f * Envelope(t, 0.0f, 0.012f) * noise.Next();
    });
    set(Sound::Arrow, 0.25f, [&](float t) {
        return Envelope(t, 0.01f, 0.08f) *
               (0.5f * Glide(t, 1300, 700, 0.25f) + 0.5f * filtered(4000));
    });
    set(Sound::DeerFall, 0.4f, [&](float t) {
        return Envelope(t, 0.005f, 0.1f) * Glide(t, 110, 40, 0.4f) +
               0.4f * Envelope(t, 0.0f, 0.05f) * filtered(800);
    });
    set(Sound::Mining, 0.25f, [&](float t) {
        return Envelope(t, 0.001f, 0.06f) *
               (std::sin(kTau * 1870 * t) + 0.7f * std::sin(kTau * 2730 * t) +
                0.4f * std::sin(kTau * 4110 * t));
    });
    set(Sound::CoinDepot, 0.22f, [&](float t) { return Arpeggio(t, {1568, 2093}, 0.07f, 0.06f); });
    set(Sound::CoinCounter, 0.07f,
        [&](float t) { return Envelope(t, 0.001f, 0.02f) * std::sin(kTau * 2637 * t); });
    set(Sound::Buy, 0.45f, [&](float t) { return Arpeggio(t, {659, 880, 1319}, 0.08f, 0.12f); });
    set(Sound::Board, 0.3f, [&](float t) {
        return Envelope(t, 0.002f, 0.05f) *
                   (std::sin(kTau * 220 * t) + 0.5f * std::sin(kTau * 347 * t)) +
               0.3f * Envelope(t, 0.1f, 0.08f) * Glide(t, 300, 600, 0.3f);
    });
    set(Sound::Land, 0.4f, [&](float t) {
        return Envelope(t, 0.01f, 0.12f) * filtered(1200) +
               0.5f * Envelope(t, 0.0f, 0.05f) * std::sin(kTau * 150 * t);
    });
    set(Sound::Conquest, 1.0f, [&](float t) {
        return Arpeggio(t, {523, 659, 784, 1047}, 0.12f, 0.35f);
    });
    set(Sound::Win, 1.4f, [&](float t) {
        return Arpeggio(t, {523, 659, 784, 1047, 1319, 1568}, 0.1f, 0.5f);
    });
    set(Sound::Loss, 1.2f, [&](float t) { return Arpeggio(t, {440, 392, 349, 262}, 0.22f, 0.4f); });
    set(Sound::Tap, 0.04f,
        [&](float t) { return Envelope(t, 0.0005f, 0.008f) * std::sin(kTau * 1200 * t); });

    // Four soft chords of two seconds each (C, A minor, F, G), every note faded in and out
    // inside its own chord, so the loop has no seam.
    const float chords[4][3] = {{261.6f, 329.6f, 392.0f},
                                {220.0f, 261.6f, 329.6f},
                                {174.6f, 220.0f, 261.6f},
                                {196.0f, 246.9f, 293.7f}};
    constexpr float kChord = 2.0f;
    music_ = Make(rate, 4 * kChord, kMusicPeak, [&](float t) {
        const int c = std::min(3, static_cast<int>(t / kChord));
        const float local = t - static_cast<float>(c) * kChord;
        const float fade = std::sin(3.14159f * local / kChord);
        float v = 0;
        for (float f : chords[c]) v += std::sin(kTau * f * t) + 0.2f * std::sin(kTau * 2 * f * t);
        // A bass note under each chord, an octave below its root.
        v += 0.8f * std::sin(kTau * chords[c][0] * 0.5f * t);
        return fade * fade * v;
    });
}
