#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/audio/Mixer.h"
#include "app/desktop/audio/SoundBank.h"
#include "app/desktop/audio/SoundCues.h"

class AudioDevice;
class Scene;
struct Settings;

// The desktop game's sound: the effects the scene's frames call for (SoundCues), mixed with
// the music (Mixer) and played on the sound card, or, in a scripted run given a file,
// mixed off line instead: exactly 1/60 s of samples per frame, so sample (n - 1) * rate / 60
// is where frame n's effects begin, written as a WAV file at the end. Only the desktop game
// makes one; headless games never hear anything.
class GameAudio {
public:
    // `device`: play on the sound card (when there is none, a message says so and the game
    // is silent). `record`: the WAV file of an off-line mix (empty: none).
    GameAudio(bool device, std::filesystem::path record);
    ~GameAudio();
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    void Apply(const Settings& settings);
    // After a frame the scene stepped (`paused` false) or did not: hears its cues and, when
    // recording, mixes its 1/60 s.
    void AfterFrame(Scene& scene, bool paused);
    // Writes the recording; false (with `error`) when it cannot.
    bool Finish(std::string& error);

private:
    SoundBank bank_;
    Mixer mixer_;
    SoundCues cues_;
    std::unique_ptr<AudioDevice> device_;
    std::filesystem::path record_;
    std::vector<float> recorded_;
    long long frames_ = 0;
};
