#include "host/render/ParticleEffect.h"

#include <string>

#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"

void ParticleEffect::Play() {
    if (!loop && !(duration > 0))
        Log::Error("ParticleEffect '" + name() + "': duration " + std::to_string(duration) +
                   " s must be positive; it stops on its first frame");
    playing_ = true;
    time_ = 0;
    ++plays_;
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    // A little slack, so that a fixed dt summing to the duration ends on time.
    if (!loop && time_ + 1e-5f >= duration) playing_ = false;
}
