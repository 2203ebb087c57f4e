#pragma once

#include <memory>
#include <string>

class Mixer;

// The sound card, through SDL's audio: mono floats at the mixer's rate, pulled by SDL's
// audio thread from the mixer under SDL's device lock. Where there is no sound card (or SDL
// has no driver for it) Open says why and gives nothing: the game plays on in silence.
class AudioDevice {
public:
    static std::unique_ptr<AudioDevice> Open(Mixer& mixer, int rate, std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Holds SDL's audio thread off the mixer while the main thread changes it.
    class Lock {
    public:
        explicit Lock(AudioDevice* device);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        AudioDevice* device_;
    };

private:
    AudioDevice(Mixer& mixer) : mixer_(mixer) {}
    static void Pull(void* self, unsigned char* stream, int bytes);

    Mixer& mixer_;
    unsigned id_ = 0;
};
