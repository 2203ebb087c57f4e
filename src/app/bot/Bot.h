#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/bot/BotHand.h"
#include "app/bot/BotSkill.h"
#include "content/scene/GameSceneParts.h"
#include "core/ResourceType.h"
#include "host/math/Math.h"

class Button;
class EventSystem;
class Island;
class Market;
class LivingPlayer;
class Scene;
class Ship;
class Storage;

// The computer playing Blue as a person would. It reads the game's state to decide, as a
// player reads the screen, but acts only through the pointer (BotHand): drags on the
// joystick's touch area and presses on the HUD's buttons (the buy buttons, the sail button,
// Next, Restart).
//
// Its plan: on a Blue island, grow — buy a few hunters and miners, mine and hunt with the
// hero, empty the depots into the ledger, buy fighters — until the army outnumbers the
// weakest enemy island; then walk to a Blue ship, board, sail round the other islands to
// that one, land and fight, falling back to the beach when the hero is hurt and back to the
// ship when the army is gone. A conquered island is a new home. On the win and loss screens
// it presses Next or Restart.
//
// Call Attach at every build of the scene (before the start-up) and BeforeFrame before every
// frame; the events it queues are dispatched at the start of that frame.
class Bot {
public:
    // `seed` seeds the bot's own noise (a skill below expert's); the game's seed does.
    explicit Bot(EventSystem& events, BotSkill skill = BotSkill::Expert(), std::uint64_t seed = 0);

    void Attach(const GameSceneParts& parts);
    void BeforeFrame(Scene& scene);

    // What it is doing, for the curious (a desktop overlay, a test's message).
    const char* doing() const { return doing_; }
    const BotSkill& skill() const { return skill_; }

private:
    // Notices a mover (the hero, the ship) that has stopped getting anywhere and times a
    // dodge out of it.
    struct Progress {
        Vector3 last{0, 0, 0};
        double since = 0;  // when it last moved
        double dodgeUntil = -1;
        // True when a dodge begins: it moved less than `moved` for longer than `stuck` seconds.
        bool Update(Vector3 at, double now, float moved, double stuck, double dodge);
        bool dodging(double now) const { return dodgeUntil > now; }
    };
    struct Walk {
        std::optional<Vector3> goal;
        std::vector<Vector3> path;
        std::size_t corner = 0;  // the one walked to
        double pathTime = -1;
        Progress progress;
        float dodgeSign = 1;
    };

    void Decide(double now);
    void OnIsland(LivingPlayer& player, Island& island, double now);
    void AtHome(LivingPlayer& player, Island& home, double now);
    void InBattle(LivingPlayer& player, Island& island, double now);
    void AtSea(Ship& ship, double now);
    // At the helm: `heading` (world) sent as the bow sees it. Between looks the hand keeps
    // the bow on the course of the last look.
    void SteerShip(Ship& ship, Vector3 heading);
    void HoldCourse();
    void EndScreen(double now);

    // Walks the hero toward `goal` along the walkers' mesh; true once within `reach` of it, or
    // of the walk's end where the mesh stops short of it. With `into`, the reach counts from
    // the goal even there: the walk-in zone of a thing the mesh is cut away from.
    bool WalkTo(LivingPlayer& player, Vector3 goal, float reach, double now, bool into = false);
    void Steer(Vector3 worldDirection);
    bool Press(Button* button, double now);
    bool Pressable(const Button* button) const;
    // The sail menu is up for `ship` with its button reading `label`.
    bool SailOffers(const Ship* ship, const char* label) const;

    // The hero's visit to a walk-in zone (a market's, a ship's boarding zone).
    struct ZoneVisit {
        double since = -1;  // standing in the zone with its menu shut
        double stepOutUntil = -1;
    };
    // Walks to `zone` (of a market or ship at `thing`); true once there. Within `within` of
    // its centre the hero stands in it too. A zone it already stood in when the island became
    // Blue's (a battle fought round a market buying reinforcements, a landing that took the
    // island at once) opens no menu: after a while there it steps out, so that walking back
    // in opens it.
    bool ToZone(LivingPlayer& player, Vector3 zone, Vector3 thing, ZoneVisit& visit, double now,
                float within = 0);
    // How near the centre of the ship's boarding zone the hero stands in it; 0 while it is off.
    float BoardingReach(const Ship& ship) const;
    // A depot emptied a moment ago, not worth walking back into yet.
    bool Resting(const Storage* depot, double now);
    Island* Target(const Island& from) const;
    Ship* ShipOf(const Island& island) const;
    Island* NearestIsland(Vector3 point) const;
    float Radius(const Island& island) const;
    const std::vector<Island*>& islands() const;
    int Stock(ResourceType resource) const;  // Blue's, in the ledger
    // The nearest Blue meat depot worth emptying on `home`; none when there is none.
    Storage* MeatDepot(Island& home, Vector3 at, double now);
    // The skill's noise: a uniform number in [0, 1) and a normal one, from the bot's stream.
    double Uniform();
    double Normal();
    Vector3 Aimed(Vector3 goal) const;

    BotSkill skill_;
    std::uint64_t noise_ = 0;  // the stream's state
    double nextLook_ = 0;      // a slower player looks again then
    float steerError_ = 0;     // radians, drawn at each look
    Vector2 aimError_{0, 0};   // units, drawn every little while
    double aimDrawn_ = -1;

    BotHand hand_;
    GameSceneParts parts_;
    Walk walk_;
    std::vector<std::pair<const Storage*, double>> visited_;  // depot, until when it rests
    Island* target_ = nullptr;  // the island it sails for or fights on
    bool homeward_ = false;     // fell back from a lost fight: home before another target
    double homeSince_ = -1;     // when it last came to a Blue island
    double nextPress_ = 0;      // presses are spaced as a person's are
    double endSince_ = -1;      // when an end screen came up
    double boardedAt_ = -1;
    double waitSince_ = -1;  // when it began to wait at the shore for the army
    ZoneVisit market_;
    ZoneVisit boarding_;
    std::optional<Vector3> landedAt_;  // the hero's first spot on the island it fights on
    Progress sailing_;
    std::optional<Vector3> course_;  // the world heading steered at sea since the last look
    bool aboard_ = false;
    bool sailed_ = false;      // has set sail in this game
    bool intoDepots_ = false;  // depot walks go into the zone: since its army was gone
    const char* doing_ = "waiting";
};
