#include "rivals/Rivals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketPrices.h"
#include "economy/Ship.h"
#include "entities/LivingCharacter.h"
#include "entities/Storage.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/nav/NavMesh.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "presentation/Flag.h"
#include "presentation/ObjectUIPointer.h"
#include "rivals/SeaRoute.h"
#include "world/Building.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

enum Kind { kFighter, kHunter, kMiner };

// A ship that moved less than this in kStuckTime seconds is on a coast: it turns away.
constexpr float kStuckMove = 1.5f;
constexpr double kStuckTime = 2.5;
constexpr double kDodgeTime = 2.0;
// A crew member lands where the walkers' mesh is this near the spot the ship picks for it:
// less than the island's own snap, so that the landing itself surely finds the ground.
constexpr float kLandingSnap = 6;
// An island whose crossing could not set out (nobody boarded) tries again no sooner.
constexpr double kRetryAfter = 30;

float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

template <class T>
int CountLiving(const std::vector<T*>& list, TeamType team) {
    int n = 0;
    for (const T* c : list)
        if (c && !c->destroyed() && c->team == team) ++n;
    return n;
}

int Defenders(const Island& island) {
    return CountLiving(island.allyTroops(), island.team) +
           CountLiving(island.allyCharacters(), island.team);
}

int Attackers(const Island& island, TeamType team) {
    return CountLiving(island.enemyTroops(), team) + CountLiving(island.enemyCharacters(), team);
}

}  // namespace

const std::vector<Island*>& Rivals::islands() const {
    static const std::vector<Island*> none;
    return _generator ? _generator->islands() : none;
}

bool Rivals::Ready() {
    if (!_generator) _generator = GetComponent<IslandGenerator>();
    if (!_ledger)
        if (GameManager* gm = GameManager::instance(); gm && gm->_ui)
            _ledger = gm->_ui->_globalStorage;
    if (_generator && _ledger && _prices) return true;
    if (!reportedNotReady_)
        Log::Error("Rivals on '" + name() + "' have no " +
                   (!_generator ? "IslandGenerator beside them"
                    : !_ledger  ? "ledger"
                                : "`_prices` (MarketPrices)") +
                   ": the computer teams neither buy nor sail");
    reportedNotReady_ = true;
    return false;
}

void Rivals::Update() {
    GameManager* gm = GameManager::instance();
    if (!gm || !gm->gameOn() || !Ready()) return;
    clock_ += Time::deltaTime();
    if (nextDecision_ < 0) nextDecision_ = stats.decisionInterval;
    for (Crossing& c : crossings_) Advance(c);
    crossings_.erase(std::remove_if(crossings_.begin(), crossings_.end(),
                                    [](const Crossing& c) { return !c.from; }),
                     crossings_.end());
    if (clock_ < nextDecision_) return;
    nextDecision_ = clock_ + stats.decisionInterval;
    for (Island* island : islands())
        if (island && island->team != TeamType::Blue) Spend(*island);
    if (clock_ < stats.gracePeriod) return;
    for (int t = 1; t < 4; ++t) ConsiderAttack(static_cast<TeamType>(t));
}

// ---- spending -------------------------------------------------------------------------------

void Rivals::Spend(Island& island) {
    Market* market = island._market();
    if (!market || market->team != island.team) return;
    const TeamType team = island.team;
    // An army that has sailed from here is no reason to buy another at once.
    for (const Crossing& c : crossings_)
        if (c.from == &island && c.phase != Crossing::Phase::Fighting) return;
    const auto& cells = _ledger->resourses;
    const std::size_t row = static_cast<std::size_t>(team);
    if (row >= cells.size() || cells[row].size() < 2) return;
    const int meat = cells[row][static_cast<std::size_t>(ResourceType::Meat)];
    const int army = Defenders(island);
    const int hunters = static_cast<int>(island.hunters().size());
    const int miners = static_cast<int>(island.miners().size());
    if (meat < stats.meatShort && hunters < stats.maxHunters) {
        Buy(island, _prices->hunterPrice, kHunter);
        return;
    }
    if (army < stats.targetArmy) {
        Buy(island, _prices->fighterPrice, kFighter);
        return;
    }
    if (miners < stats.maxMiners) Buy(island, _prices->minerPrice, kMiner);
}

bool Rivals::Buy(Island& island, int price, int kind) {
    const TeamType team = island.team;
    if (!_ledger->IsEnough(team, ResourceType::Gold, price + stats.reserve)) return false;
    Market& market = *island._market();
    _ledger->Take(team, ResourceType::Gold, price);
    Transform* parent = market.transform().parent();
    LivingCharacter* made = kind == kFighter  ? market.SpawnFighter(parent, true)
                            : kind == kHunter ? market.SpawnHunter(parent, true)
                                              : market.SpawnMiner(parent, true);
    // Bought where nobody looks, it waits switched off with the rest of its island.
    if (made && !island.islandEnabled()) made->EnableEntity(false);
    ++purchases_[static_cast<std::size_t>(team)];
    return true;
}

// ---- attacking ------------------------------------------------------------------------------

void Rivals::ConsiderAttack(TeamType team) {
    for (const Crossing& c : crossings_)
        if (c.team == team) return;
    for (Island* from : islands()) {
        if (!from || from->team != team) continue;
        const bool resting = std::any_of(rest_.begin(), rest_.end(), [&](const Resting& r) {
            return r.island == from && r.until > clock_;
        });
        if (resting) continue;
        Ship* ship = ShipAt(*from, team);
        if (!ship) continue;
        const int army = Defenders(*from);
        if (army < stats.minArmy) continue;
        // The nearest island of another team (in a feud, of another computer team first).
        Island* target = nullptr;
        for (const bool rivalsOnly : {stats.feud, false}) {
            float best = std::numeric_limits<float>::max();
            for (Island* i : islands()) {
                if (!i || i == from || i->team == team || SparesPlayer(*i)) continue;
                if (rivalsOnly && i->team == TeamType::Blue) continue;
                const float d = Flat(from->transform().position(), i->transform().position());
                if (d < best) best = d, target = i;
            }
            if (target) break;
        }
        if (!target || army < Defenders(*target) + stats.attackMargin) continue;
        Crossing c;
        c.team = team;
        c.ship = ship;
        c.from = from;
        c.to = target;
        c.since = clock_;
        from->StayAwake(true);
        target->StayAwake(true);
        crossings_.push_back(c);
        Log::Message(std::string(TeamTypeName(team)) + " sails from " + from->name() + " for " +
                     target->name() + " with " + std::to_string(army) + " against " +
                     std::to_string(Defenders(*target)));
        ++launches_[static_cast<std::size_t>(team)];
        return;
    }
}

Ship* Rivals::ShipAt(Island& island, TeamType team) const {
    // Boarding takes the crew from the island nearest the ship: a ship left at the coast it
    // last landed on carries nobody from its own island until it lies there again.
    Ship* s = island._ship();
    if (!s || s->team != team || s->controlled() || !s->touchesCoast()) return nullptr;
    return Nearest(s->transform().position()) == &island ? s : nullptr;
}

bool Rivals::LandsOnGround(const Ship& ship, const Island& island) const {
    // The spots LandCrew picks: each crew member's place moved towards the island's centre.
    const Vector3 centre = island.transform().position();
    auto ground = [&](Vector3 from) {
        Vector3 toward = centre - from;
        toward.y = 0;
        const Vector3 spot = from + Math::Normalized(toward) * Ship::kJumpDistance;
        const auto hit = NavMesh::SamplePosition(spot, kLandingSnap);
        return hit && Nearest(*hit) == &island;
    };
    bool anyone = false;
    for (const LivingCharacter* m : ship.chars()) {
        if (!m || m->destroyed() || m->_jumpState != JumpingState::OnShip) continue;
        anyone = true;
        if (!ground(m->transform().position())) return false;
    }
    return anyone || ground(ship.transform().position());
}

void Rivals::Rest(const Island& island) {
    rest_.erase(std::remove_if(rest_.begin(), rest_.end(),
                               [&](const Resting& r) { return r.until <= clock_; }),
                rest_.end());
    rest_.push_back({&island, clock_ + kRetryAfter});
}

void Rivals::End(Crossing& c) {
    if (Ship* ship = c.ship.get())
        if (ObjectUIPointer* pointer = ship->_pointer.get())
            pointer->gameObject().SetActive(ship->team == TeamType::Blue);
    const auto held = [this, &c](const Island* i) {
        for (const Crossing& o : crossings_)
            if (&o != &c && o.from && (o.from == i || o.to == i)) return true;
        return false;
    };
    if (c.from && !held(c.from)) c.from->StayAwake(false);
    if (c.to && !held(c.to)) c.to->StayAwake(false);
    c.from = nullptr;  // dropped after this frame's walk
}

void Rivals::Advance(Crossing& c) {
    if (!c.from) return;
    Ship* ship = c.ship.get();
    using Phase = Crossing::Phase;
    if (c.phase == Phase::Fighting) {
        // Over once the island is taken or no attacker of the team is left on it.
        if (c.to->team == c.team || Attackers(*c.to, c.team) == 0) End(c);
        return;
    }
    if (!ship) return End(c);  // sunk
    if (ship->team != c.team) {
        // Its island was taken meanwhile and the ship went with it: the crew lands wherever it
        // is rather than sail on under another flag.
        if (ship->autopiloted()) ship->LandCrew();
        return End(c);
    }
    if (c.phase == Phase::Gathering) {
        // One frame awake first: the island's people were maybe switched off.
        if (c.from->team != c.team) return End(c);
        if (!ship->BoardCrew()) {
            Rest(*c.from);
            return End(c);
        }
        if (ObjectUIPointer* pointer = ship->_pointer.get()) pointer->gameObject().SetActive(true);
        c.phase = Phase::Boarding;
        c.since = clock_;
        return;
    }
    if (!ship->autopiloted()) return End(c);
    if (c.phase == Phase::Boarding) {
        const auto& crew = ship->chars();
        const bool aboard = std::all_of(crew.begin(), crew.end(), [](const LivingCharacter* m) {
            return !m || m->destroyed() || m->_jumpState == JumpingState::OnShip;
        });
        if (crew.empty()) {
            ship->LandCrew();
            Rest(*c.from);
            return End(c);
        }
        if (!aboard && clock_ - c.since < stats.boardingWait) return;
        const bool anyone = std::any_of(crew.begin(), crew.end(), [](const LivingCharacter* m) {
            return m && !m->destroyed() &&
                   (m->_jumpState == JumpingState::OnShip ||
                    m->_jumpState == JumpingState::Jumping);
        });
        if (!anyone) {
            // Nobody reached the deck: those still walking to it stay ashore, the ship stays.
            ship->LandCrew();
            Rest(*c.from);
            return End(c);
        }
        c.phase = Phase::Sailing;
        c.since = clock_;
        c.last = ship->transform().position();
        c.lastMoved = clock_;
        return;
    }
    // Sailing. A target taken by the team meanwhile: the nearest island of another team. A
    // target that became Blue's last island with the player gone from it (the player sailed
    // after the launch): another, or home.
    const bool homeward = c.to == c.from || c.turnedBack;
    if ((c.to->team == c.team && !homeward) || (!homeward && SparesPlayer(*c.to))) {
        Island* next = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Island* i : islands())
            if (i && i->team != c.team && !SparesPlayer(*i)) {
                const float d = Flat(ship->transform().position(), i->transform().position());
                if (d < best) best = d, next = i;
            }
        if (!next && c.from->team == c.team) next = c.from;
        if (!next) {
            ship->Movement(Vector3{0, 0, 0});
            return;
        }
        if (next != c.to) {
            c.to->StayAwake(false);
            c.to = next;
            c.to->StayAwake(true);
            Log::Message(std::string(TeamTypeName(c.team)) + " turns for " + c.to->name());
        }
    }
    const Vector3 at = ship->transform().position();
    // Near enough once every landing spot lies on the island's walkable ground: a ship at
    // the outer edge of the landing zone would put its crew down in the sea.
    const bool there = ship->touchesCoast() && Nearest(at) == c.to && LandsOnGround(*ship, *c.to);
    bool overdue = clock_ - c.since > stats.maxCrossing;
    if (overdue && !there && !c.turnedBack) {
        // Out of time: it lands where it is only on ground it can stand on, else it makes for
        // home (or the nearest island of its own) and gets as long again.
        Island* near = Nearest(at);
        if (!near || !ship->touchesCoast() || !LandsOnGround(*ship, *near)) {
            Island* back = c.from->team == c.team ? c.from : nullptr;
            float best = std::numeric_limits<float>::max();
            for (Island* i : islands())
                if (!back && i && i->team == c.team) {
                    const float d = Flat(at, i->transform().position());
                    if (d < best) best = d, back = i;
                }
            c.turnedBack = true;
            c.since = clock_;
            if (back && back != c.to) {
                c.to->StayAwake(false);
                c.to = back;
                c.to->StayAwake(true);
                Log::Message(std::string(TeamTypeName(c.team)) + " turns for " + c.to->name());
            }
            overdue = false;
        }
    }
    if (there || overdue) {
        Island* landing = Nearest(at);
        // Its owner before the crew steps ashore: an undefended island passes at once.
        const bool blues = landing && landing->team == TeamType::Blue;
        ship->LandCrew();
        if (ObjectUIPointer* pointer = ship->_pointer.get())
            pointer->gameObject().SetActive(ship->team == TeamType::Blue);
        if (landing && landing != c.to) {
            // Given up: it landed wherever it was; the crossing is over.
            return End(c);
        }
        if (blues) {
            Log::Message(std::string(TeamTypeName(c.team)) + " lands on " + landing->name() + "!");
            landings_.push_back({c.team, landing, clock_});
        }
        c.phase = Phase::Fighting;
        c.since = clock_;
        return;
    }
    Steer(c, *ship);
}

void Rivals::Steer(Crossing& c, Ship& ship) {
    const Vector3 at = ship.transform().position();
    const Vector3 centre = c.to->transform().position();
    // Round any island in the way: aim past its coast on the near side.
    const Vector3 aim = SeaRoute::Aim(at, centre, c.to, islands(), stats.seaClearance,
                                      [this](const Island& i) { return Radius(i); });
    // Stuck on a coast: turn away for a moment.
    if (Flat(at, c.last) > kStuckMove) {
        c.last = at;
        c.lastMoved = clock_;
    } else if (clock_ - c.lastMoved > kStuckTime && c.dodgeUntil < clock_) {
        c.dodgeUntil = clock_ + kDodgeTime;
        c.lastMoved = clock_;
    }
    Vector3 heading = aim - at;
    heading.y = 0;
    if (c.dodgeUntil >= clock_) heading = Vector3{heading.z, 0, -heading.x};  // to starboard
    if (glm::length(heading) < 1e-3f) return ship.Movement(Vector3{0, 0, 0});
    // The helm steers relative to the bow: the heading as the bow sees it.
    const Vector3 local = glm::inverse(ship.transform().rotation()) * heading;
    ship.Movement(Math::Normalized(Vector3{local.x, 0, local.z}));
}

bool Rivals::SparesPlayer(const Island& island) const {
    // Blue's last island falls with Blue's ship: a player away from it (at sea, or fighting
    // on another island) would drown, or be left on an island with no ship to leave by.
    if (island.team != TeamType::Blue) return false;
    for (const Island* i : islands())
        if (i && i != &island && i->team == TeamType::Blue) return false;
    return CountLiving(island.allyCharacters(), TeamType::Blue) == 0;
}

Island* Rivals::Nearest(Vector3 at) const {
    return _generator ? _generator->GetClosestIsland(at) : nullptr;
}

float Rivals::Radius(const Island& island) const {
    // As far as the island's furniture reaches from its centre, and a little beyond.
    const Vector3 c = island.transform().position();
    float r = 10;
    auto reach = [&](const Behaviour* b) {
        if (b) r = std::max(r, Flat(c, b->transform().position()) + 5);
    };
    reach(island._market());
    for (const Storage* s : island.storages()) reach(s);
    for (const Building* b : island.buildings()) reach(b);
    for (const Flag* f : island.flags()) reach(f);
    return r;
}
