#pragma once

#include <vector>

#include "core/TeamType.h"
#include "host/math/Color.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Template.h"

class GameObject;
class GameRecord;
class Island;
class RectTransform;
class Text;

// The big moment of a conquest by Blue: the moment an island passes to Blue (the battle view
// begins) a banner with the island's name in Blue's colour comes up for a few seconds, and
// when the island's people follow (the end of the conquest) its hunters and miners fly as
// numbers into the team's counters. It watches the islands' owners after every frame's
// logic and each island's onTeamChange; it changes nothing in the game.
class ConquestBanner : public Behaviour {
public:
    GameRecord* _record = nullptr;            // told of every island taken
    GameObject* _banner = nullptr;            // shown while a banner is up
    Text* _name = nullptr;                    // the island's name, in the team's colour
    Text* _line = nullptr;                    // what it brings
    RectTransform* _huntersTarget = nullptr;  // the counters the numbers fly into
    RectTransform* _minersTarget = nullptr;
    Template _flyingNumber;  // a label with a FlyingNumber, anchored at the lower-left
    float showTime = 3.2f;   // seconds a banner stays up

    // The island of the banner up now, or none.
    const Island* shown() const { return shown_; }
    // Flying numbers sent since the game began.
    int numbersSent() const { return numbersSent_; }

protected:
    void LateUpdate() override;

private:
    struct Watched {
        Island* island;
        TeamType team;
        int hunters = 0;  // of a conquest under way: the workers that will turn Blue
        int miners = 0;
        bool pending = false;
    };
    void Watch(const std::vector<Island*>& islands);
    void Show(Watched& w);
    void Arrived(Island& island);
    void Fly(int count, const char* what, RectTransform* target, float delay);

    std::vector<Watched> watched_;
    const Island* shown_ = nullptr;
    float shownFor_ = 0;
    int numbersSent_ = 0;
};
