#pragma once

#include <string>
#include <vector>

#include "core/Signal.h"
#include "core/TeamType.h"
#include "host/math/Math.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"
#include "host/scene/Routine.h"
#include "presentation/PoolHandle.h"

class Collider;
class Island;
class IslandGenerator;
class LivingCharacter;
class LivingPlayer;
class MiniMap;
class NavMeshAgent;
class ObjectUIPointer;
class ShipMenu;
class ShipStats;
class Transform;
class Triggerer;

// An island's ship, lying at its shore; it carries an army to the next island. The sail
// button boards the player of the ship's side standing on the nearest island and that
// side's fighters there; the player then steers the ship with the joystick over the ships'
// navigation mesh; the same button lands everybody on the island nearest the ship.
//
// The ship's body (a collider on its object) touching any trigger volume at sea offers the
// landing button (MenuOn / MenuOff); its boarding zone should sit on a child object, so that
// the characters jumping aboard do not touch the ship's own object.
class Ship : public Behaviour {
public:
    TeamType team = TeamType::Blue;
    Triggerer* _triggerer = nullptr;    // the boarding zone; its team follows the ship's
    const ShipStats* _stats = nullptr;  // shared tuning asset; the ship cannot sail without it
    // The player's place on deck and the centre of the crew grid: children of the ship whose
    // local positions are used.
    Transform* _playerPoint = nullptr;
    Vector2 playerQuad{0.7f, 0.7f};  // one crew cell on deck, (x, z) units
    Transform* sailorsCentre = nullptr;
    // Raised each time a boarding character lands on deck and once when landing starts.
    Signal onRoll;
    Handle<ObjectUIPointer> _pointer;  // screen-edge pointer; shown only for a Blue ship

    // Opens or closes the sail menu for this ship (the boarding zone is wired to it).
    void ActiveMenu(bool activate);
    // Open / close the menu, only while controlled: contacts at sea offer the landing.
    void MenuOn();
    void MenuOff();
    // Boards when not controlled, lands when controlled; then the button is locked for
    // `delayAfterInteraction` seconds, whatever the press did.
    void Sail();
    // Raises onRoll; every boarding character calls it when it stands on deck.
    void Roll() { onRoll(); }

    // The ship and its boarding zone change team.
    void ChangeTeam(TeamType team);
    // Goes down kSinkTime seconds of game time later: whoever stands on its deck drowns and
    // goes back to its pool first, whoever is still walking to it or in the air onto it walks
    // on its island again, then the whole ship object is removed. A player drowning this way
    // loses the game like any other death.
    void Sink();
    static constexpr float kSinkTime = 3;

    // A computer team's crossing, steered through Movement by its autopilot: the leaders and
    // fighters of the ship's side on the nearest island board as crew (a player never
    // does). False, with nothing done, when the ship is already sailing, sinking or nobody
    // of its side stands there.
    bool BoardCrew();
    // Lands that crew on the island nearest the ship, as a landing from the helm does. False
    // when the ship is not on such a crossing.
    bool LandCrew();
    // On a crossing begun by BoardCrew and not yet landed.
    bool autopiloted() const { return autopilot_; }
    // The hull touches a landing zone (or any trigger volume at sea): a landing is offered.
    bool touchesCoast() const { return contacts_ > 0; }

    // True from the moment boarding starts until landing has been ordered.
    bool controlled() const { return controlled_; }
    void ControlledShip(bool active) { controlled_ = active; }
    // Steering input from the player aboard, (x, 0, y) of the joystick, zero on release. It
    // steers relative to the ship's heading: straight up keeps the course, right turns to
    // the ship's right.
    void Movement(Vector3 direction);
    // The heading the ship turns toward (unit, world); zero without steering input.
    Vector3 steering() const { return _direction; }
    float currLerp() const { return currLerp_; }    // current turn rate
    float currSpeed() const { return currSpeed_; }  // current forward speed, units per second

    // The crew aboard or on its way (not the player), from boarding until landing: pooled
    // characters, each for the life it boarded in (one that died is dropped). Whoever was
    // still in the air onto the deck when landing was ordered stays here until it has
    // jumped ashore from the deck.
    const std::vector<LivingCharacter*>& chars() const;
    // The player aboard, from boarding until landing (as the crew); none otherwise.
    LivingPlayer* _player() const;

    // Places on deck, in the ship's local space, for a grid of zCount rows by xCount columns
    // (row-major, row 0 first) around sailorsCentre. When the grid has more cells than the
    // standard one of the stats, the rows are squeezed closer together.
    std::vector<Vector3> GetShipPoints(int zCount, int xCount) const;

    // Characters stand this far from the ship to jump aboard, and land this far closer to
    // the island's centre than where they stood on deck (units).
    static constexpr float kJumpDistance = 6;

protected:
    // First frame: the agent, the sail menu, the archipelago and the mini-map.
    void Start() override;
    // Sails while controlled.
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // Hidden or removed: a lock it holds on the sail button ends now.
    void OnDisable() override;

private:
    void SetUp();
    void DoSail();
    void UnSail();
    void JumpOnAction(LivingPlayer& player, Island& island, const std::vector<Vector3>& jumpPoints);
    void JumpFromAction(Island& island, const std::vector<Vector3>& landing);
    // One landing order: from the deck it jumps ashore; in the air onto the deck it does so
    // as soon as it stands there; still walking to the ship it stays where it is. True when
    // it has yet to reach the deck.
    bool Land(LivingCharacter& c, Vector3 point, Island& island);
    // A boarding character stands on deck: the roll, and its landing if one is waiting.
    void OnDeck(LivingCharacter* c);
    // Drops crew members whose life (the one they boarded in) is over.
    void DropLostCrew() const;
    // The sail button locked now and unlocked after the stats' delay.
    Routine DelayInteraction();
    // Ends the locks of the button this ship's presses hold, before their delay is over.
    void ReleaseLocks();
    Routine Sinking();
    // Everyone on deck or jumping onto it drowns (back to the pools, off the deck).
    void AbandonShip();
    // The archipelago's island nearest the ship; none (logged when the archipelago is
    // missing) with fewer than two islands.
    Island* NearestIsland(const char* operation);
    // The stats every press needs, and the deck markers boarding needs; false (logged) when
    // one is missing.
    bool HasStats(const char* operation);
    bool CanBoard();
    std::string Where() const;

    ShipMenu* _menu = nullptr;              // the interface's one sail menu
    IslandGenerator* _generator = nullptr;  // lives as long as the level
    MiniMap* _miniMap = nullptr;            // lives as long as the scene
    NavMeshAgent* _agent = nullptr;         // on the ship's own object
    // Pooled characters; crew_ holds the same ones for the life they boarded in.
    mutable std::vector<LivingCharacter*> chars_;
    mutable std::vector<PoolHandle<LivingCharacter>> crew_;
    PoolHandle<LivingPlayer> player_;
    // Landings ordered while they were in the air onto the deck: made on arrival.
    struct LateLanding {
        PoolHandle<LivingCharacter> who;
        Island* island;  // lives as long as the level
    };
    std::vector<LateLanding> lateLandings_;
    Vector3 _direction{0, 0, 0};
    float currLerp_ = 0;
    float currSpeed_ = 0;
    bool controlled_ = false;
    bool setUp_ = false;
    int locks_ = 0;           // locks of the sail button this ship's presses hold
    unsigned lockEpoch_ = 0;  // a release of them all ends the delays that are waiting
    bool sinking_ = false;
    bool autopilot_ = false;
    int contacts_ = 0;
    bool reportedNoMenu_ = false;
    bool reportedNoSailing_ = false;
};
