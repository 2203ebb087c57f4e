#pragma once

#include "core/TeamType.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Routine.h"

class AnimationController;
class PalletManger;
class Renderer;

// An island's flag, in its owner's colour. The cloth is the renderer's second material.
class Flag : public Behaviour {
public:
    PalletManger* _pallet = nullptr;  // fetched from the game controller when first needed
    Renderer* _renderer = nullptr;
    AnimationController* _animator = nullptr;  // may be absent

    // Recolours at once, or with the "Change" animation and the new colour 2 seconds
    // later. Each animated change recolours at the end of its own wait, so of two quick
    // ones the later colour wins. A hidden flag has nothing to animate and recolours at once.
    void ChangeTeam(TeamType _type, bool withAnim);

private:
    Routine RecolorLater(TeamType team);
    void Recolor(TeamType team);
};
