#pragma once

#include "core/Singleton.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"  // Singleton::instance() needs FindObjectOfType's body
#include "presentation/HpType.h"

// Plays the game's haptic pulses through the host's haptics service. One per scene, on the
// game controller's object.
class Hapticer : public Behaviour, public Singleton<Hapticer> {
public:
    bool use = true;  // haptics wanted
    HpType currType = HpType::None;

    // One pulse of `type`, as the haptics service numbers them: 0 selection, 1 success,
    // 2 warning, 3 failure, 4 light, 5 medium, 6 heavy, 7 rigid, 8 soft impact, 9 none.
    // Nothing when `use` is off or the player is Off.
    void PlaySimple(int type);
};
