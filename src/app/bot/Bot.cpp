#include "app/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketMenu.h"
#include "economy/MarketPrices.h"
#include "economy/Ship.h"
#include "economy/ShipMenu.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/nav/NavigationWorld.h"
#include "host/physics/SphereCollider.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Text.h"
#include "presentation/Flag.h"
#include "presentation/Inputer.h"
#include "presentation/Triggerer.h"
#include "rivals/SeaRoute.h"
#include "world/Building.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
constexpr std::size_t kBlue = static_cast<std::size_t>(TeamType::Blue);

// A person's pace: one press at a time, a beat between them.
constexpr double kPressGap = 0.35;
constexpr double kEndScreenWait = 2.0;
// The walk: a new path this often, a dodge sideways when stuck this long.
constexpr double kRepath = 0.5;
constexpr float kStuckMove = 0.5f;
constexpr double kStuckTime = 0.8;
constexpr double kDodgeTime = 0.6;
// The army: this many fighters per defender of the target, and never fewer than this.
// After this long on one island (seconds) a smaller margin will do, and later smaller still
// (an island short of meat never feeds the army the plan asks for).
constexpr int kPatientMargin = 3;
// Workers bought on a home island before fighters, and more hunters as the army grows.
constexpr int kHuntersBase = 1;
constexpr int kFightersPerHunter = 4;
// Depots worth a walk, and the meat stock below which the hero goes hunting.
constexpr int kDepotWorthGold = 12;
constexpr int kDepotWorthMeat = 10;
constexpr int kMeatPerFighter = 3;
// Below this much meat beyond a meal's worth for each of Blue's people here, the depots'
// meat comes first.
constexpr int kLowMeat = 30;
// A depot just emptied is left alone this long (seconds), and counts as reached this near.
constexpr double kDepotRest = 20;
constexpr float kDepotReach = 2.0f;
// The hero steps back from the fight below this share of its health.
constexpr float kRetreatHealth = 0.35f;
// Boarding: the army counts as gathered within this radius of the hero (units), and the
// hero waits this long for it at most, and this long for the crew to stand on deck.
constexpr float kGatherRadius = 12;
constexpr double kGatherWait = 12;
constexpr double kBoardingWait = 5;
// Sailing: the clearance kept from other islands' coasts, and a turn away from a coast the
// ship sticks on.
constexpr float kSeaClearance = 14;
// A menu that stays shut this long with the hero in its walk-in zone, and the walk out.
constexpr double kZoneShutWait = 3;
constexpr double kStepOutTime = 1.5;
constexpr float kShipStuckMove = 1.5f;
constexpr double kShipStuckTime = 2.5;
constexpr double kShipDodgeTime = 2.0;

float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Alive(const Harvestable* h) {
    return h && !h->destroyed() && h->gameObject().activeInHierarchy();
}

template <class T>
int CountAlive(const std::vector<T*>& list, TeamType team) {
    int n = 0;
    for (const T* c : list)
        if (Alive(c) && c->team == team) ++n;
    return n;
}

// Counted whether or not the island is switched on (its people are then hidden, not gone).
template <class T>
int CountLiving(const std::vector<T*>& list, TeamType team) {
    int n = 0;
    for (const T* c : list)
        if (c && !c->destroyed() && c->team == team) ++n;
    return n;
}

// Where the hero stands to use a thing: its walk-in zone, else the thing itself.
template <class T>
Vector3 Zone(const T& thing) {
    return thing._triggerer ? thing._triggerer->transform().position()
                            : thing.transform().position();
}

int Defenders(const Island& island) {
    return CountLiving(island.allyTroops(), island.team) +
           CountLiving(island.allyCharacters(), island.team);
}
}  // namespace

Bot::Bot(EventSystem& events, BotSkill skill, std::uint64_t seed)
    : skill_(std::move(skill)), noise_(seed ^ 0x5eed0b07b07ULL), hand_(events) {}

double Bot::Uniform() {
    // SplitMix64: the bot's own stream, so that its noise leaves the game's draws alone.
    std::uint64_t z = (noise_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

double Bot::Normal() {
    const double u = std::max(Uniform(), 1e-12), v = Uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
}

Vector3 Bot::Aimed(Vector3 goal) const {
    return Vector3{goal.x + aimError_.x, goal.y, goal.z + aimError_.y};
}

void Bot::Attach(const GameSceneParts& parts) {
    parts_ = parts;
    hand_.Reset();
    walk_ = Walk{};
    landedAt_.reset();
    target_ = nullptr;
    homeward_ = false;
    homeSince_ = endSince_ = boardedAt_ = waitSince_ = -1;
    nextPress_ = 0;
    nextLook_ = 0;
    aimDrawn_ = -1;
    aboard_ = false;
    intoDepots_ = sailed_ = false;
    market_ = boarding_ = ZoneVisit{};
    course_.reset();
    doing_ = "waiting";
}

const std::vector<Island*>& Bot::islands() const {
    static const std::vector<Island*> kNone;
    if (!parts_.generator || !parts_.generator->level() || !parts_.generator->level()->_generator)
        return kNone;
    return parts_.generator->level()->_generator->islands();
}

int Bot::Stock(ResourceType resource) const {
    if (!parts_.ledger) return 0;
    const std::vector<std::vector<int>>& r = parts_.ledger->resourses;
    const auto k = static_cast<std::size_t>(resource);
    return r.size() > kBlue && r[kBlue].size() > k ? r[kBlue][k] : 0;
}

void Bot::BeforeFrame(Scene& scene) {
    const double now = scene.time();
    if (skill_.reaction > 0) {
        // Between looks the finger goes on as it was, but for the helm (HoldCourse).
        if (now < nextLook_) return HoldCourse();
        nextLook_ = now + skill_.reaction * (0.5 + Uniform());
    }
    if (skill_.steerNoise > 0) steerError_ = static_cast<float>(Normal()) * skill_.steerNoise;
    if (skill_.aimNoise > 0 && (aimDrawn_ < 0 || now - aimDrawn_ > 2 || now < aimDrawn_)) {
        aimDrawn_ = now;
        aimError_ =
            Vector2{static_cast<float>(Normal()), static_cast<float>(Normal())} * skill_.aimNoise;
    }
    Decide(now);
}

// ---- the plan ------------------------------------------------------------------------------

void Bot::Decide(double now) {
    course_.reset();
    if (!parts_.game || !parts_.joystick) return;
    if (!parts_.game->gameOn()) return EndScreen(now);
    endSince_ = -1;
    LivingPlayer* player = parts_.joystick->_player;
    if (!player || player->destroyed()) return hand_.Rest();
    if (Ship* ship = player->ship()) return AtSea(*ship, now);
    aboard_ = false;
    Island* island = player->currIsland();
    if (!island) {  // in the air between ship and shore
        doing_ = "jumping";
        return hand_.Rest();
    }
    OnIsland(*player, *island, now);
}

void Bot::EndScreen(double now) {
    hand_.Rest();
    Button* button = nullptr;
    for (Button* b : {parts_.nextButton, parts_.restartButton})
        if (Pressable(b)) button = b;
    if (!button) return;
    doing_ = button == parts_.nextButton ? "pressing Next" : "pressing Restart";
    if (endSince_ < 0) endSince_ = now;
    if (now - endSince_ >= kEndScreenWait) Press(button, now);
}

void Bot::OnIsland(LivingPlayer& player, Island& island, double now) {
    if (island.team == TeamType::Blue) {
        homeward_ = false;
        if (homeSince_ < 0) homeSince_ = now;
        return AtHome(player, island, now);
    }
    homeSince_ = -1;
    InBattle(player, island, now);
}

void Bot::AtHome(LivingPlayer& player, Island& home, double now) {
    const Vector3 at = player.transform().position();
    const int fighters = CountAlive(home.allyTroops(), TeamType::Blue);
    const int hunters = CountAlive(home.hunters(), TeamType::Blue);
    const int miners = CountAlive(home.miners(), TeamType::Blue);
    const MarketPrices* prices = parts_.marketMenu ? parts_.marketMenu->_prices : nullptr;
    Island* target = Target(home);
    Ship* ship = ShipOf(home);
    const int army =
        target ? std::max(skill_.minArmy,
                          static_cast<int>(std::ceil(skill_.armyPerDefender * Defenders(*target))))
               : 0;

    // Ready: sail for the target.
    // An army that cannot grow (its meat runs short, or the gold comes slowly) goes once it
    // outnumbers the defenders well enough.
    const double waited = now - homeSince_;
    const double patience = skill_.patience;
    const int margin = waited > 2.5 * patience ? 0 : waited > 1.7 * patience ? 1 : kPatientMargin;
    const bool patient = target && waited > patience && fighters >= Defenders(*target) + margin;
    if (target && ship && (fighters >= army || patient)) {
        target_ = target;
        doing_ = "boarding";
        const bool menu = SailOffers(ship, "On Board");
        // The army walks slower than the hero: wait at the shore until most of it is near,
        // for a while at most, so that all of it boards.
        int near = 0;
        for (const LivingCharacter* c : home.allyTroops())
            if (Alive(c) && c->team == TeamType::Blue &&
                Flat(c->transform().position(), at) < kGatherRadius)
                ++near;
        if (menu && waitSince_ < 0) waitSince_ = now;
        const bool gathered = near * 5 >= fighters * 4 || now - waitSince_ > kGatherWait;
        if (menu && gathered && Pressable(parts_.sailButton)) {
            if (Press(parts_.sailButton, now)) {
                boardedAt_ = now;
                waitSince_ = -1;
            }
            return;
        }
        if (menu) {
            doing_ = "waiting for the army";
            boarding_.since = -1;
            hand_.Rest();
            return;
        }
        // A zone the hero came ashore in (the island fell as it landed) opens no menu.
        ToZone(player, Zone(*ship), ship->transform().position(), boarding_, now,
               BoardingReach(*ship));
        return;
    }

    // Its army gone and gold left in a depot here: from now on it walks right into the depots.
    // The walk that stops within reach of the mesh's edge round a depot often ends outside its
    // zone, and a bot that has nothing to buy with then never collects the gold there.
    if (fighters == 0 && sailed_)
        for (const Storage* s : home.storages())
            if (s && s->team == TeamType::Blue && s->_type == ResourceType::Gold &&
                s->GetValue() >= kDepotWorthGold)
                intoDepots_ = true;

    // Meat running low and meat in the depots: the people eat before anything is bought.
    const int people = fighters + hunters + miners;
    const bool meatLow = Stock(ResourceType::Meat) < kMeatPerFighter * people + kLowMeat;
    if (meatLow)
        if (Storage* depot = MeatDepot(home, at, now)) {
            doing_ = "emptying a depot";
            if (WalkTo(player, Zone(*depot), kDepotReach, now, intoDepots_) ||
                depot->GetValue() < kDepotWorthMeat)
                visited_.push_back({depot, now + kDepotRest});
            return;
        }

    // Buy what the plan lacks when the gold is there.
    Market* market = home._market();
    if (market && prices && market->team == TeamType::Blue) {
        const int gold = Stock(ResourceType::Gold);
        const int wantHunters =
            kHuntersBase +
            (skill_.huntersWithArmy
                 ? fighters / kFightersPerHunter +
                       (Stock(ResourceType::Meat) < kMeatPerFighter * fighters ? 1 : 0)
                 : 0);
        int want = -1;  // index into the buy buttons: fighter, hunter, miner
        if (miners < skill_.miners && gold >= prices->minerPrice)
            want = 2;
        else if (hunters < wantHunters && gold >= prices->hunterPrice)
            want = 1;
        else if (target && fighters < army && gold >= prices->fighterPrice)
            want = 0;
        if (want >= 0) {
            doing_ = "buying";
            const bool open = parts_.marketMenu->gameObject().activeInHierarchy() &&
                              parts_.marketMenu->caller() == market;
            Button* button = parts_.buyButtons[static_cast<std::size_t>(want)];
            if (open && Pressable(button)) {
                hand_.Rest();
                Press(button, now);
                return;
            }
            ToZone(player, Zone(*market), market->transform().position(), market_, now);
            return;
        }
    }

    // Depots full enough to be worth the walk.
    Storage* depot = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Storage* s : home.storages()) {
        if (!s || s->team != TeamType::Blue) continue;
        // A player who buys no miners has only the hero's pick for gold: while meat is not
        // short the meat waits, or the hero walks to every hunter's load and hardly mines.
        if (s->_type == ResourceType::Meat && miners == 0 && skill_.miners == 0 && !meatLow)
            continue;
        const int worth = s->_type == ResourceType::Gold ? kDepotWorthGold : kDepotWorthMeat;
        if (s->GetValue() < worth || Resting(s, now)) continue;
        const float d = Flat(at, s->transform().position());
        if (d < best) best = d, depot = s;
    }
    if (depot) {
        doing_ = "emptying a depot";
        // The depot empties as the hero walks in; to empty it again it must walk out first.
        if (WalkTo(player, Zone(*depot), kDepotReach, now, intoDepots_) ||
            depot->GetValue() < kDepotWorthMeat)
            visited_.push_back({depot, now + kDepotRest});
        return;
    }

    // Meat for the army, else gold: hunt or mine with the hero's own hands.
    const bool hungry = Stock(ResourceType::Meat) < kMeatPerFighter * (fighters + 2) + 10;
    Harvestable* work = nullptr;
    best = std::numeric_limits<float>::max();
    if (hungry)
        for (LivingDeer* d : home.deers()) {
            if (!d || d->team != TeamType::Blue || !d->gameObject().activeInHierarchy()) continue;
            const float dist = Flat(at, d->transform().position());
            if (dist < best) best = dist, work = d;
        }
    if (!work)
        for (LimitlessHarvester* m : home.limitless()) {
            if (!m || m->team != TeamType::Blue) continue;
            const float dist = Flat(at, m->transform().position());
            if (dist < best) best = dist, work = m;
        }
    if (work) {
        doing_ = work->gameObject().GetComponent<LivingDeer>() ? "hunting" : "mining";
        if (WalkTo(player, Aimed(work->transform().position()), 1.8f, now)) hand_.Rest();
        return;
    }
    doing_ = "idle";
    hand_.Rest();
}

void Bot::InBattle(LivingPlayer& player, Island& island, double now) {
    target_ = &island;
    const Vector3 at = player.transform().position();
    // Where the hero came ashore: where it steps back to.
    if (!landedAt_) landedAt_ = at;
    const int ours = CountAlive(island.enemyTroops(), TeamType::Blue);
    const float health =
        player.fullValue > 0 ? static_cast<float>(player.currValue()) / player.fullValue : 1.0f;
    // The army is gone and the island still stands: back to the ship, home to grow again.
    if (ours == 0 && Defenders(island) > 0) {
        Ship* ship = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Island* i : islands())
            if (Ship* s = i ? i->_ship() : nullptr; s && s->team == TeamType::Blue) {
                const float d = Flat(at, s->transform().position());
                if (d < best) best = d, ship = s;
            }
        if (ship && best < Radius(island) + 25) {
            doing_ = "falling back to the ship";
            target_ = nullptr;
            homeward_ = true;
            const bool menu = SailOffers(ship, "On Board");
            if (menu && Pressable(parts_.sailButton)) {
                Press(parts_.sailButton, now);
                boardedAt_ = now;
                return;
            }
            WalkTo(player, Zone(*ship), 0.5f, now);
            return;
        }
    }
    if (health < kRetreatHealth && ours > 0) {
        doing_ = "stepping back";
        WalkTo(player, *landedAt_, 1.0f, now);
        return;
    }
    // The nearest defender, leaders after fighters as the island's guards stand.
    Harvestable* enemy = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto* list : {&island.allyTroops(), &island.allyCharacters()}) {
        for (LivingCharacter* c : *list) {
            if (!Alive(c) || c->team != island.team) continue;
            const float d = Flat(at, c->transform().position());
            if (d < best) best = d, enemy = c;
        }
        if (enemy) break;
    }
    if (!enemy) {
        doing_ = "waiting for the island";
        hand_.Rest();
        return;
    }
    doing_ = "fighting";
    if (WalkTo(player, Aimed(enemy->transform().position()), 1.6f, now)) hand_.Rest();
}

void Bot::AtSea(Ship& ship, double now) {
    const Vector3 at = ship.transform().position();
    if (!aboard_) {
        aboard_ = true;
        sailed_ = true;
        sailing_ = Progress{at, now, -1};
        if (boardedAt_ < 0) boardedAt_ = now;
    }
    // The crew jumps aboard after the press: sail once it stands on deck.
    const bool boarding = std::any_of(ship.chars().begin(), ship.chars().end(), [](auto* c) {
        return c && !c->destroyed() && c->_jumpState != JumpingState::OnShip;
    });
    if (boarding && boardedAt_ >= 0 && now - boardedAt_ < kBoardingWait) {
        doing_ = "waiting for the crew";
        return hand_.Rest();
    }
    // Sailing home to regroup, or for the target.
    Island* goal = target_;
    // After a lost fight the nearest island is the one just left, which is no target: the
    // ship lies in its landing zone and could never land there again.
    if (!homeward_ && (!goal || goal->team == TeamType::Blue)) {
        Island* from = NearestIsland(at);
        goal = target_ = from ? Target(*from) : nullptr;
    }
    // An island whose guards are all gone is still to take: the hero's landing takes it.
    if (homeward_ || !target_) {
        // Home, or nothing to take: the nearest Blue island other than the one left.
        goal = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Island* i : islands())
            if (i && i->team == TeamType::Blue && Flat(at, i->transform().position()) > 1) {
                const float d = Flat(at, i->transform().position());
                if (d < best) best = d, goal = i;
            }
    }
    if (!goal) {
        doing_ = "adrift";
        return hand_.Rest();
    }
    const Vector3 centre = goal->transform().position();
    const float distance = Flat(at, centre);
    // Land once the landing is offered at the goal's coast.
    const bool offered = SailOffers(&ship, "Off Board");
    if (offered && NearestIsland(at) == goal && distance < Radius(*goal) + 20 &&
        now - boardedAt_ > 2 && Pressable(parts_.sailButton)) {
        doing_ = "landing";
        if (Press(parts_.sailButton, now)) {
            landedAt_.reset();
            boardedAt_ = -1;
        }
        return;
    }
    doing_ = "sailing";
    // Round any island in the way: aim past its coast on the near side.
    const Vector3 aim = SeaRoute::Aim(at, centre, goal, islands(), kSeaClearance,
                                      [this](const Island& i) { return Radius(i); });
    // Stuck on a coast: turn away for a moment.
    sailing_.Update(at, now, kShipStuckMove, kShipStuckTime, kShipDodgeTime);
    Vector3 heading = aim - at;
    heading.y = 0;
    if (sailing_.dodging(now)) heading = Vector3{heading.z, 0, -heading.x};  // to starboard
    course_ = heading;
    SteerShip(ship, heading);
}

void Bot::SteerShip(Ship& ship, Vector3 heading) {
    // The joystick steers relative to the bow: send the heading as the bow sees it.
    const Vector3 local = glm::inverse(ship.transform().rotation()) * heading;
    const float c = std::cos(steerError_), s = std::sin(steerError_);
    hand_.Steer(*parts_.joystick, Vector2{local.x * c - local.z * s, local.x * s + local.z * c});
}

void Bot::HoldCourse() {
    // A finger held still on the bow-relative joystick turns the ship round and round till
    // the next look; a person's hand eases off as the bow comes round to the course it chose.
    if (!course_ || !parts_.joystick) return;
    LivingPlayer* player = parts_.joystick->_player;
    Ship* ship = player && !player->destroyed() ? player->ship() : nullptr;
    if (!ship || !ship->controlled()) return course_.reset();
    SteerShip(*ship, *course_);
}

// ---- walking and pressing ------------------------------------------------------------------

bool Bot::Progress::Update(Vector3 at, double now, float moved, double stuck, double dodge) {
    if (Flat(at, last) > moved) {
        last = at;
        since = now;
        return false;
    }
    if (now - since <= stuck || dodgeUntil >= now) return false;
    dodgeUntil = now + dodge;
    since = now;
    return true;
}

bool Bot::ToZone(LivingPlayer& player, Vector3 zone, Vector3 thing, ZoneVisit& visit, double now,
                 float within) {
    if (now < visit.stepOutUntil) {
        Vector3 away = player.transform().position() - thing;
        away.y = 0;
        Steer(glm::length(away) > 1e-3f ? away : Vector3{0, 0, -1});
        return false;
    }
    // A zone reaching out to sea is entered before its centre's nearest ground is reached,
    // which something on the beach may keep the hero from.
    const bool walked = WalkTo(player, zone, 0.5f, now);
    if (!walked && !(Flat(player.transform().position(), zone) < within)) {
        visit.since = -1;
        return false;
    }
    if (visit.since < 0) visit.since = now;
    if (now - visit.since > kZoneShutWait) {
        visit.since = -1;
        visit.stepOutUntil = now + kStepOutTime;
    }
    return true;
}

bool Bot::WalkTo(LivingPlayer& player, Vector3 goal, float reach, double now, bool into) {
    const Vector3 at = player.transform().position();
    if (!walk_.goal || Flat(*walk_.goal, goal) > 0.5f || now - walk_.pathTime > kRepath) {
        if (!walk_.goal || Flat(*walk_.goal, goal) > 0.5f) walk_.progress.since = now;
        walk_.goal = goal;
        walk_.pathTime = now;
        NavigationWorld* nav = NavigationWorld::Current();
        walk_.path =
            nav ? nav->FindPath(at, goal, 8, NavAgentKind::Walker) : std::vector<Vector3>{};
        if (walk_.path.empty()) walk_.path = {goal};
        walk_.corner = walk_.path.size() > 1 ? 1 : 0;
    }
    // The walk ends at the goal, or at the mesh's nearest point to it. Into a zone round a
    // thing the mesh is cut away from, the reach counts from the goal: the end is stepped
    // onto, as near as keeps the hero within reach of the goal.
    const Vector3 end = walk_.path.back();
    const float endReach = into ? reach - Flat(end, goal) : reach;
    if (Flat(at, goal) <= reach || Flat(at, end) <= std::max(endReach, 0.3f)) {
        hand_.Rest();
        return true;
    }
    // The path starts where the hero stood: aim at the first corner not yet reached.
    while (walk_.corner + 1 < walk_.path.size() && Flat(at, walk_.path[walk_.corner]) < 0.4f)
        ++walk_.corner;
    const Vector3 next = walk_.path[walk_.corner];
    if (walk_.progress.Update(at, now, kStuckMove, kStuckTime, kDodgeTime))
        walk_.dodgeSign = -walk_.dodgeSign;
    Vector3 d = next - at;
    d.y = 0;
    if (walk_.progress.dodging(now)) d = Vector3{-d.z, 0, d.x} * walk_.dodgeSign + d * 0.3f;
    Steer(d);
    return false;
}

void Bot::Steer(Vector3 worldDirection) {
    // The joystick's right is the world's +x and its up the world's +z.
    const float c = std::cos(steerError_), s = std::sin(steerError_);
    const float x = worldDirection.x, z = worldDirection.z;
    hand_.Steer(*parts_.joystick, Vector2{x * c - z * s, x * s + z * c});
}

bool Bot::SailOffers(const Ship* ship, const char* label) const {
    const ShipMenu* menu = parts_.shipMenu;
    return menu && menu->gameObject().activeInHierarchy() && menu->ship() == ship &&
           menu->sailText && menu->sailText->text == label;
}

bool Bot::Pressable(const Button* button) const {
    return button && button->gameObject().activeInHierarchy() && button->IsInteractable();
}

bool Bot::Press(Button* button, double now) {
    // The gap also keeps a frame to one press.
    if (now < nextPress_ || !Pressable(button)) return false;
    if (!hand_.Click(*button)) return false;  // the finger was lifted first
    nextPress_ = now + kPressGap;
    return true;
}

// ---- reading the map -----------------------------------------------------------------------

Storage* Bot::MeatDepot(Island& home, Vector3 at, double now) {
    Storage* depot = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Storage* s : home.storages()) {
        if (!s || s->team != TeamType::Blue || s->_type != ResourceType::Meat) continue;
        if (s->GetValue() < kDepotWorthMeat || Resting(s, now)) continue;
        const float d = Flat(at, s->transform().position());
        if (d < best) best = d, depot = s;
    }
    return depot;
}

bool Bot::Resting(const Storage* depot, double now) {
    std::erase_if(visited_, [now](const auto& v) { return v.second <= now; });
    for (const auto& v : visited_)
        if (v.first == depot) return true;
    return false;
}

Island* Bot::Target(const Island& from) const {
    // The enemy island with the fewest defenders; the nearer one on a tie.
    Island* best = nullptr;
    int fewest = std::numeric_limits<int>::max();
    float nearest = std::numeric_limits<float>::max();
    const Vector3 at = from.transform().position();
    for (Island* i : islands()) {
        if (!i || i->team == TeamType::Blue) continue;
        const int n = Defenders(*i);
        const float d = Flat(at, i->transform().position());
        if (n < fewest || (n == fewest && d < nearest)) best = i, fewest = n, nearest = d;
    }
    return best;
}

Ship* Bot::ShipOf(const Island& island) const {
    // A Blue ship lying at this island: its own, or one that brought the hero here.
    Ship* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (Island* i : islands()) {
        Ship* s = i ? i->_ship() : nullptr;
        if (!s || s->team != TeamType::Blue || s->controlled()) continue;
        const Vector3 p = s->transform().position();
        if (NearestIsland(p) != &island) continue;
        const float d = Flat(p, island.transform().position());
        if (d < nearest) best = s, nearest = d;
    }
    return best;
}

float Bot::BoardingReach(const Ship& ship) const {
    // Well inside the ball, not on its rim.
    const SphereCollider* ball =
        ship._triggerer ? ship._triggerer->gameObject().GetComponent<SphereCollider>() : nullptr;
    return ball && ball->enabled() ? ball->radius - 1 : 0;
}

Island* Bot::NearestIsland(Vector3 point) const {
    Island* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (Island* i : islands()) {
        if (!i) continue;
        const float d = Flat(point, i->transform().position());
        if (d < nearest) best = i, nearest = d;
    }
    return best;
}

float Bot::Radius(const Island& island) const {
    // As far as the island's furniture reaches from its centre, and a little beyond.
    const Vector3 c = island.transform().position();
    float r = 10;
    auto reach = [&](const Behaviour* b) {
        if (b) r = std::max(r, Flat(c, b->transform().position()) + 5);
    };
    reach(island._market());
    for (const Storage* s : island.storages()) reach(s);
    for (const LimitlessHarvester* m : island.limitless()) reach(m);
    for (const Building* b : island.buildings()) reach(b);
    for (const Flag* f : island.flags()) reach(f);
    return r;
}
