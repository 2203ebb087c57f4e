#pragma once

#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

class PalletManger;
class Renderer;

// An island's column, in its owner's colour; hidden while the island's characters are
// switched on.
class Column : public Behaviour {
public:
    Renderer* _renderer = nullptr;
    PalletManger* _pallet = nullptr;  // fetched from the game controller when first needed

    void ChangeTeam(TeamType _team);
    void EnableColumn(bool _enabled);
};
