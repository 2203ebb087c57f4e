#pragma once

#include "host/scene/Behaviour.h"

// A particle effect (blood, dust). Play starts it over; it runs for `duration` seconds of
// frame time while its object is active, or until stopped when it loops. Play and Stop work
// on an inactive object too: the effect's clock only runs while the object is active.
class ParticleEffect : public Behaviour {
public:
    float duration = 1;  // seconds, > 0
    bool loop = false;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds since the last Play.
    float time() const { return time_; }
    // How often Play has been called, for tests.
    int playCount() const { return plays_; }

protected:
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0;
    int plays_ = 0;
};
