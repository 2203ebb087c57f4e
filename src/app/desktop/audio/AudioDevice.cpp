/*
 * Plays a Mixer through SDL. Open asks for mono floats, passes the object itself as callback data
 * and starts playback; from then on SDL's thread calls Pull, which renders straight into SDL's
 * buffer. Lock shuts that callback out for as long as it lives.
 */
#include "app/desktop/audio/AudioDevice.h"

#include <SDL.h>

#include <span>

#include "app/desktop/audio/Mixer.h"

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, int rate, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL has no audio here: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice(mixer));
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;  // about 20 ms: short enough that a stroke is heard with its frame
    want.callback = &AudioDevice::Pull;
    want.userdata = device.get();
    SDL_AudioSpec got{};
    // With no allowed changes SDL converts to the card's own format, so Pull can count on mono
    // floats.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device->id_ == 0) {
        error = std::string("no sound card to play on: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    // Closing first ends the callbacks, which use this object.
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Pull(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    device->mixer_.Render(std::span<float>(reinterpret_cast<float*>(stream),
                                           static_cast<std::size_t>(bytes) / sizeof(float)));
}

AudioDevice::Lock::Lock(AudioDevice* device) : device_(device) {
    // Without a device there is no callback to hold off.
    if (device_) SDL_LockAudioDevice(device_->id_);
}
AudioDevice::Lock::~Lock() {
    if (device_) SDL_UnlockAudioDevice(device_->id_);
}
