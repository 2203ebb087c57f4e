#pragma once

#include "core/ResourceType.h"
#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

class GlobalStorage;
class Text;

// Shows one cell of the team resource ledger; wired to the ledger's onValueChange.
class NumberDisplay : public Behaviour {
public:
    Text* _text = nullptr;
    ResourceType _type = ResourceType::Gold;
    TeamType team = TeamType::Blue;
    GlobalStorage* _glStorage = nullptr;

    // The label shows resourses[team][_type]; unchanged without a ledger or label.
    void Revisualize();
};
