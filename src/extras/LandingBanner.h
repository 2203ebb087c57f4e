#pragma once

#include <cstddef>

#include "core/TeamType.h"
#include "host/scene/Behaviour.h"

class GameObject;
class Island;
class Rivals;
class Text;

// The warning when a computer team's army lands on an island of Blue's: a banner with the
// landing team and the island's name in that team's colour comes up for a few seconds, high
// in the middle of the screen, under the counters. It reads the level's rivals after every
// frame's logic; it changes nothing in the game. Levels without rivals never show it.
class LandingBanner : public Behaviour {
public:
    GameObject* _banner = nullptr;  // shown while a warning is up
    Text* _title = nullptr;         // "Red lands on Harbour!", in the team's colour
    Text* _line = nullptr;          // what to do about it
    float showTime = 4.0f;          // seconds a warning stays up

    // The island of the warning up now, or none, and who landed on it.
    const Island* shown() const { return shown_; }
    TeamType shownTeam() const { return team_; }
    // Warnings shown since the game began.
    int warnings() const { return warnings_; }

protected:
    void LateUpdate() override;

private:
    const Rivals* FindRivals() const;
    void Show(TeamType team, const Island& island);

    const Rivals* rivals_ = nullptr;
    std::size_t seen_ = 0;  // landings already told
    const Island* shown_ = nullptr;
    TeamType team_ = TeamType::Red;
    float shownFor_ = 0;
    int warnings_ = 0;
};
