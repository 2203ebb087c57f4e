#pragma once

#include <array>
#include <vector>

#include "core/TeamType.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"
#include "rivals/RivalStats.h"

class GlobalStorage;
class Island;
class IslandGenerator;
class MarketPrices;
class Ship;

// The computer teams' choices on a level with rivals: what each buys at the markets of the
// islands it holds, and when its army there boards the island's ship for a neighbour. Only
// the choices are made here: buying goes through the ledger and the market's spawning,
// boarding and landing through the ship's crew verbs, the crossing through the ship's own
// steering, the fight and the conquest through the characters and islands as ever.
//
// Lives on the level's root beside its IslandGenerator. One crossing per team at a time;
// while it lasts the islands it leaves and makes for are held awake.
class Rivals : public Behaviour {
public:
    RivalStats stats;
    const MarketPrices* _prices = nullptr;  // the buy menu's, shared tuning asset

    // A crossing under way, for the interface and tests.
    struct Crossing {
        enum class Phase { Gathering, Boarding, Sailing, Fighting };
        TeamType team = TeamType::Red;
        Handle<Ship> ship;
        Island* from = nullptr;  // islands live as long as the level
        Island* to = nullptr;
        Phase phase = Phase::Gathering;
        double since = 0;  // the phase's start, in the rivals' clock
        // Stuck at sea: the last place it moved from, when, and a turn away until.
        Vector3 last{0, 0, 0};
        double lastMoved = 0;
        double dodgeUntil = -1;
        bool turnedBack = false;  // out of time once, with no ground in reach: making for home
    };
    const std::vector<Crossing>& crossings() const { return crossings_; }
    // Every landing on an island of Blue's so far, for the player's warning.
    struct Landing {
        TeamType team = TeamType::Red;
        const Island* island = nullptr;
        double time = 0;  // in the rivals' clock
    };
    const std::vector<Landing>& landings() const { return landings_; }
    // Seconds of this level played, the clock of the grace period.
    double clock() const { return clock_; }
    // Purchases and launches so far, per TeamType.
    const std::array<int, 4>& purchases() const { return purchases_; }
    const std::array<int, 4>& launches() const { return launches_; }

protected:
    void Update() override;

private:
    bool Ready();
    void Spend(Island& island);
    bool Buy(Island& island, int price, int kind);
    void ConsiderAttack(TeamType team);
    void Advance(Crossing& c);
    void Steer(Crossing& c, Ship& ship);
    void End(Crossing& c);
    // A crossing that could not set out from `island`: it waits a while before the next.
    void Rest(const Island& island);
    // Blue's only island while the player is away from it: never a target.
    bool SparesPlayer(const Island& island) const;
    Island* Nearest(Vector3 at) const;
    // `island`'s own ship, the team's, lying at it and free to sail, or none.
    Ship* ShipAt(Island& island, TeamType team) const;
    // Every crew member on deck would land on `island`'s walkable ground from where it stands.
    bool LandsOnGround(const Ship& ship, const Island& island) const;
    float Radius(const Island& island) const;
    const std::vector<Island*>& islands() const;

    IslandGenerator* _generator = nullptr;
    GlobalStorage* _ledger = nullptr;
    std::vector<Crossing> crossings_;
    std::vector<Landing> landings_;
    struct Resting {
        const Island* island;
        double until;
    };
    std::vector<Resting> rest_;
    std::array<int, 4> purchases_{};
    std::array<int, 4> launches_{};
    double clock_ = 0;
    double nextDecision_ = -1;  // the first decision comes one interval into the level
    bool reportedNotReady_ = false;
};
