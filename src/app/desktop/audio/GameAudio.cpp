/*
 * Feeds the cues of unpaused frames to the mixer and sends the mix to a sound card or into memory.
 * The mixer is changed under the device lock. AfterFrame grows a recording; Finish writes what has
 * gathered, so it comes last.
 */
#include "app/desktop/audio/GameAudio.h"

#include "app/desktop/audio/AudioDevice.h"
#include "app/desktop/audio/WavFile.h"
#include "app/desktop/settings/Settings.h"
#include "host/services/Log.h"

namespace {
constexpr int kFramesPerSecond = 60;  // of a scripted run
}

GameAudio::GameAudio(bool device, std::filesystem::path record)
    : mixer_(bank_), record_(std::move(record)) {
    // A recording rules out the device, so only AfterFrame pulls samples from the mixer.
    if (!device || !record_.empty()) return;
    std::string error;
    device_ = AudioDevice::Open(mixer_, bank_.rate(), error);
    if (!device_) Log::Message("Desktop: no sound (" + error + ")");
}

GameAudio::~GameAudio() = default;

void GameAudio::Apply(const Settings& settings) {
    AudioDevice::Lock lock(device_.get());
    mixer_.SetEffectsVolume(settings.effectsVolume);
    mixer_.SetMusic(settings.music);
}

void GameAudio::AfterFrame(Scene& scene, bool paused) {
    {
        AudioDevice::Lock lock(device_.get());
        mixer_.SetPaused(paused);
        if (!paused)
            for (const SoundCues::Cue& cue : cues_.Observe(scene)) mixer_.Play(cue.sound, cue.gain);
    }
    if (record_.empty()) return;
    // Whole samples per frame, counted from the start so that no rounding accumulates.
    ++frames_;
    // At 48000 samples a second frame 1 ends at 800 and frame 2 at 1600.
    const auto upTo = static_cast<std::size_t>(frames_ * bank_.rate() / kFramesPerSecond);
    const std::size_t from = recorded_.size();
    recorded_.resize(upTo);
    // Paused frames add silence, keeping the file in step with the frame count.
    mixer_.Render(std::span<float>(recorded_).subspan(from));
}

bool GameAudio::Finish(std::string& error) {
    if (record_.empty()) return true;
    if (!WavFile::Write(record_, bank_.rate(), recorded_, error)) return false;
    Log::Message("Desktop: wrote " + record_.string());
    return true;
}
