#include "economy/Ship.h"

#include <algorithm>

#include "economy/ShipMenu.h"
#include "economy/ShipStats.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/nav/NavMeshAgent.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "presentation/MiniMap.h"
#include "presentation/ObjectUIPointer.h"
#include "presentation/Triggerer.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

std::string Ship::Where() const { return "Ship '" + name() + "'"; }

// ---- set-up -------------------------------------------------------------------------------

void Ship::Start() {
    SetUp();
    if (ObjectUIPointer* pointer = _pointer.get())
        pointer->gameObject().SetActive(team == TeamType::Blue);
}

void Ship::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    _agent = GetComponent<NavMeshAgent>();
    // The ship turns itself toward the steering; the agent only keeps it on the water.
    if (_agent) _agent->updateRotation = false;
    if (GameManager* gm = GameManager::instance()) {
        if (gm->_ui) {
            _menu = gm->_ui->_shipMenu;
            _miniMap = gm->_ui->_miniMap;
        }
        if (gm->_generator)
            if (Level* level = gm->_generator->level()) _generator = level->_generator;
    }
}

void Ship::ChangeTeam(TeamType newTeam) {
    team = newTeam;
    if (_triggerer) _triggerer->ChangeTeam(newTeam);
}

bool Ship::HasStats(const char* operation) {
    if (_stats) return true;
    Log::Error(Where() + " has no `_stats` (ShipStats): " + operation + " is ignored");
    return false;
}

bool Ship::CanBoard() {
    const char* missing = nullptr;
    if (!_playerPoint)
        missing = "`_playerPoint` is not set";
    else if (!sailorsCentre)
        missing = "`sailorsCentre` is not set";
    else if (_stats->xCount < 1 || _stats->zCount < 1)
        missing = "its ShipStats' `xCount` and `zCount` must be at least 1";
    if (!missing) return true;
    Log::Error(Where() + " cannot take anybody aboard: " + missing);
    return false;
}

Island* Ship::NearestIsland(const char* operation) {
    SetUp();
    if (!_generator) {
        Log::Error(Where() + " found no archipelago (the level's IslandGenerator): " + operation +
                   " is ignored");
        return nullptr;
    }
    return _generator->GetClosestIsland(transform().position());
}

// ---- the sail menu ------------------------------------------------------------------------

void Ship::ActiveMenu(bool activate) {
    SetUp();
    if (_menu) {
        _menu->UpdateMenu(activate, this);
        return;
    }
    if (!reportedNoMenu_)
        Log::Error(Where() +
                   " found no sail menu (the interface manager's `_shipMenu`): it cannot open one");
    reportedNoMenu_ = true;
}

void Ship::MenuOn() {
    if (controlled_) ActiveMenu(true);
}

void Ship::MenuOff() {
    if (controlled_) ActiveMenu(false);
}

void Ship::OnTriggerEnter(Collider& /*other*/) {
    ++contacts_;
    if (!autopilot_) MenuOn();
}
void Ship::OnTriggerExit(Collider& /*other*/) {
    contacts_ = std::max(0, contacts_ - 1);
    if (!autopilot_) MenuOff();
}

void Ship::Sail() {
    if (!HasStats("Sail")) return;
    if (controlled_)
        UnSail();
    else
        DoSail();
    StartCoroutine(DelayInteraction());
}

Routine Ship::DelayInteraction() {
    SetUp();
    ShipMenu* menu = _menu;  // the interface's: lives as long as the scene
    if (!menu) co_return;
    const unsigned epoch = lockEpoch_;
    ++locks_;
    menu->Lock();
    co_await Wait{_stats->delayAfterInteraction};
    if (epoch != lockEpoch_) co_return;  // released already
    --locks_;
    menu->Unlock();
}

void Ship::ReleaseLocks() {
    ++lockEpoch_;
    for (; locks_ > 0; --locks_)
        if (_menu) _menu->Unlock();
}

void Ship::OnDisable() {
    // A hidden or removed ship runs no routines: the release its locks wait for never comes,
    // and the one button of every ship would stay locked for good.
    ReleaseLocks();
}

// ---- boarding -----------------------------------------------------------------------------

void Ship::DoSail() {
    if (!CanBoard()) return;
    Island* island = NearestIsland("boarding");
    if (!island) return;
    const bool owned = island->team == team;
    // A conquest appends the attackers' leaders to the island's own and turns them to its
    // side, so the player need not head the list: another leader of its side may.
    LivingPlayer* player = nullptr;
    for (LivingCharacter* c : owned ? island->allyCharacters() : island->enemyCharacters())
        if ((player = dynamic_cast<LivingPlayer*>(c))) break;
    if (!player) return;
    if (_miniMap) _miniMap->ActiveMap(true);
    // A snapshot: boarding takes them off these very lists. Hunters and miners stay ashore,
    // and so do fighters of other teams: another team's attackers on the same island, and
    // those a hand-over lists on its new owner's side, for the seconds until they change team.
    chars_.clear();
    for (LivingCharacter* c : owned ? island->allyTroops() : island->enemyTroops())
        if (c->team == team) chars_.push_back(c);
    crew_.assign(chars_.begin(), chars_.end());
    lateLandings_.clear();
    std::vector<Vector3> points{player->transform().position()};
    for (const LivingCharacter* c : chars_) points.push_back(c->transform().position());
    const std::vector<Vector3> jumpPoints =
        island->GetPointsOnCircle(points, transform().position(), false, kJumpDistance);
    JumpOnAction(*player, *island, jumpPoints);
    ActiveMenu(false);
}

void Ship::JumpOnAction(LivingPlayer& player, Island& island,
                        const std::vector<Vector3>& jumpPoints) {
    player.GiveShip(this);
    player_ = &player;
    // The deck may sink before somebody reaches it; who arrives is known for the life it
    // boarded in.
    const auto onDeck = [this](LivingCharacter& c) -> Callback {
        return [ship = Handle<Ship>(this), who = PoolHandle<LivingCharacter>(&c)] {
            if (Ship* s = ship.get()) s->OnDeck(who.get());
        };
    };
    const int r = Random::Range(0, static_cast<int>(jumpPoints.size()));
    player.JumpOnShip(onDeck(player), jumpPoints[static_cast<std::size_t>(r)],
                      _playerPoint->localPosition, transform(), _stats->jumpTime, _stats->jumpForce,
                      island);
    const int n = static_cast<int>(chars_.size());
    if (n == 0) return;
    const std::vector<Vector3> deck = GetShipPoints(n / _stats->xCount + 1, _stats->xCount);
    // Crew member i takes jump point i: the list starts with the player's own.
    for (std::size_t i = 0; i < chars_.size(); ++i)
        chars_[i]->JumpOnShip(onDeck(*chars_[i]), jumpPoints[i], deck[i], transform(),
                              _stats->jumpTime, _stats->jumpForce, island);
}

std::vector<Vector3> Ship::GetShipPoints(int zCount, int xCount) const {
    if (!_stats || !sailorsCentre) {
        Log::Error(Where() + " has no " + (_stats ? "`sailorsCentre`" : "`_stats` (ShipStats)") +
                   ": there is no crew grid");
        return {};
    }
    const Vector3 c = sailorsCentre->localPosition;
    const float qx = playerQuad.x;
    const float qz = playerQuad.y;
    const int X = _stats->xCount;
    const int Z = _stats->zCount;
    float s = qz;
    // A longer crew than the standard grid holds is squeezed into about its length. With a
    // single row there is nothing to squeeze (and no half to divide by).
    if (X * Z < zCount * xCount && zCount / 2 > 0)
        s = qz * static_cast<float>(Z / 2) / static_cast<float>(zCount / 2);
    std::vector<Vector3> points;
    for (int j = 0; j < zCount; ++j)
        for (int i = 0; i < xCount; ++i)
            points.push_back(
                {c.x - qx * (static_cast<float>(X) * 0.5f) + qx * (static_cast<float>(i) + 0.5f),
                 c.y,
                 c.z - qz * (static_cast<float>(Z) * 0.5f) + s * (static_cast<float>(j) + 0.5f)});
    return points;
}

bool Ship::BoardCrew() {
    if (controlled_ || sinking_ || !HasStats("BoardCrew") || !CanBoard()) return false;
    Island* island = NearestIsland("boarding");
    if (!island) return false;
    const bool owned = island->team == team;
    std::vector<LivingCharacter*> crew;
    for (const auto* list : {owned ? &island->allyCharacters() : &island->enemyCharacters(),
                             owned ? &island->allyTroops() : &island->enemyTroops()})
        for (LivingCharacter* c : *list)
            if (c && !c->destroyed() && c->team == team && !dynamic_cast<LivingPlayer*>(c))
                crew.push_back(c);
    if (crew.empty()) return false;
    chars_ = crew;
    crew_.assign(chars_.begin(), chars_.end());
    lateLandings_.clear();
    std::vector<Vector3> points;
    for (const LivingCharacter* c : chars_) points.push_back(c->transform().position());
    const std::vector<Vector3> jumpPoints =
        island->GetPointsOnCircle(points, transform().position(), false, kJumpDistance);
    controlled_ = true;
    autopilot_ = true;
    _direction = Vector3{0, 0, 0};
    const auto onDeck = [this](LivingCharacter& c) -> Callback {
        return [ship = Handle<Ship>(this), who = PoolHandle<LivingCharacter>(&c)] {
            if (Ship* s = ship.get()) s->OnDeck(who.get());
        };
    };
    const int n = static_cast<int>(chars_.size());
    const std::vector<Vector3> deck = GetShipPoints(n / _stats->xCount + 1, _stats->xCount);
    // A snapshot: each jump takes its character off the island's lists.
    const std::vector<LivingCharacter*> boarding = chars_;
    for (std::size_t i = 0; i < boarding.size(); ++i)
        boarding[i]->JumpOnShip(onDeck(*boarding[i]), jumpPoints[i], deck[i], transform(),
                                _stats->jumpTime, _stats->jumpForce, *island);
    return true;
}

bool Ship::LandCrew() {
    if (!autopilot_ || !controlled_) return false;
    Island* island = NearestIsland("landing");
    if (!island) return false;
    DropLostCrew();
    std::vector<Vector3> points;
    for (const LivingCharacter* c : chars_) points.push_back(c->transform().position());
    const std::vector<Vector3> landing =
        island->GetPointsOnCircle(points, island->transform().position(), true, kJumpDistance);
    Roll();
    std::vector<LivingCharacter*> late;
    const std::vector<LivingCharacter*> landingNow = chars_;
    for (std::size_t i = 0; i < landingNow.size(); ++i)
        if (Land(*landingNow[i], landing[i], *island)) late.push_back(landingNow[i]);
    chars_ = late;
    crew_.assign(late.begin(), late.end());
    _direction = Vector3{0, 0, 0};
    controlled_ = false;
    autopilot_ = false;
    return true;
}

// ---- landing ------------------------------------------------------------------------------

void Ship::UnSail() {
    Island* island = NearestIsland("landing");
    if (!island) return;
    LivingPlayer* player = player_.get();
    if (!player) return;
    if (_miniMap) _miniMap->ActiveMap(false);
    DropLostCrew();
    std::vector<Vector3> points{player->transform().position()};
    for (const LivingCharacter* c : chars_) points.push_back(c->transform().position());
    const std::vector<Vector3> landing =
        island->GetPointsOnCircle(points, island->transform().position(), true, kJumpDistance);
    JumpFromAction(*island, landing);
    ActiveMenu(false);
}

void Ship::JumpFromAction(Island& island, const std::vector<Vector3>& landing) {
    Roll();
    LivingPlayer& player = *player_.get();
    const bool playerLate = Land(player, landing[0], island);
    std::vector<LivingCharacter*> late;
    for (std::size_t i = 0; i < chars_.size(); ++i)
        if (Land(*chars_[i], landing[i + 1], island)) late.push_back(chars_[i]);
    // Nobody is left on a deck: only those still in the air onto it stay the ship's, until
    // they have jumped ashore from it.
    chars_ = late;
    crew_.assign(late.begin(), late.end());
    if (playerLate) {
        ControlledShip(false);
        return;
    }
    player.RemoveShip();
    player_ = nullptr;
}

bool Ship::Land(LivingCharacter& c, Vector3 point, Island& island) {
    switch (c._jumpState) {
        case JumpingState::OnShip:
            c.JumpFromShip(point, island.transform(), _stats->jumpTime, _stats->jumpForce, island);
            return false;
        case JumpingState::Jumping:
            lateLandings_.push_back({&c, &island});
            return true;
        case JumpingState::TillJump:
            c.ReturnAshore();
            return false;
        case JumpingState::None:
            break;
    }
    return false;
}

void Ship::OnDeck(LivingCharacter* c) {
    Roll();
    if (!c) return;
    auto it = std::find_if(lateLandings_.begin(), lateLandings_.end(),
                           [c](const LateLanding& l) { return l.who.get() == c; });
    if (it == lateLandings_.end()) return;
    const LateLanding landing = *it;
    lateLandings_.erase(it);
    // Its spot is taken from the deck it stands on: where it was in the air when the landing
    // was ordered may be far out over the sea, and the jump would end there.
    Island& island = *landing.island;
    const Vector3 point = island.GetPointsOnCircle(
        {c->transform().position()}, island.transform().position(), true, kJumpDistance)[0];
    c->JumpFromShip(point, island.transform(), _stats->jumpTime, _stats->jumpForce, island);
    for (std::size_t i = 0; i < chars_.size(); ++i)
        if (chars_[i] == c) {
            chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(i));
            crew_.erase(crew_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    if (LivingPlayer* player = player_.get(); player == c) {
        player->RemoveShip();
        player_ = nullptr;
    }
}

const std::vector<LivingCharacter*>& Ship::chars() const {
    DropLostCrew();
    return chars_;
}

LivingPlayer* Ship::_player() const { return player_.get(); }

void Ship::DropLostCrew() const {
    for (std::size_t i = 0; i < crew_.size();) {
        if (crew_[i]) {
            ++i;
            continue;
        }
        chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(i));
        crew_.erase(crew_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- sailing ------------------------------------------------------------------------------

void Ship::Movement(Vector3 direction) {
    if (direction == Vector3{0, 0, 0}) {
        _direction = Vector3{0, 0, 0};
        return;
    }
    const float angle = Math::SignedAngle(Math::forward, direction, Math::up);
    _direction = Math::Normalized(Math::AngleAxis(angle, Math::up) * transform().forward());
}

void Ship::Update() {
    if (!controlled_) return;
    SetUp();
    if (!_stats || !_agent) {
        if (!reportedNoSailing_)
            Log::Error(Where() + " cannot sail: it has no " +
                       (_stats ? "NavMeshAgent" : "`_stats` (ShipStats)"));
        reportedNoSailing_ = true;
        return;
    }
    const float dt = Time::deltaTime();
    const ShipStats& st = *_stats;
    if (_direction != Vector3{0, 0, 0}) {
        currLerp_ = Math::Clamp(currLerp_ + st.navRAccel * dt, 0.0f, st.navRSpeed);
        currSpeed_ = Math::Clamp(currSpeed_ + st.navAccel * dt, 0.0f, st.navSpeed);
        transform().SetRotation(
            Math::Slerp(transform().rotation(), Math::LookRotation(_direction), currLerp_ * dt));
    } else {
        currLerp_ = Math::Clamp(currLerp_ - st.navRAccel * dt, 0.0f, st.navRSpeed);
        currSpeed_ = Math::Clamp(currSpeed_ - st.navAccel * dt, 0.0f, st.navSpeed);
    }
    _agent->Move(transform().forward() * currSpeed_ * dt);
}

// ---- sinking ------------------------------------------------------------------------------

void Ship::Sink() {
    if (sinking_) return;
    sinking_ = true;
    if (gameObject().activeInHierarchy()) {
        StartCoroutine(Sinking());
        return;
    }
    // A hidden ship runs no routines: its deck is cleared now, the object goes on time.
    AbandonShip();
    scene().Destroy(gameObject(), kSinkTime);
}

Routine Ship::Sinking() {
    co_await Wait{kSinkTime};
    AbandonShip();
    scene().Destroy(gameObject());
}

void Ship::AbandonShip() {
    const bool wasControlled = controlled_;
    DropLostCrew();
    // Those still walking to the ship have nothing to jump onto: back to walking on their
    // island.
    std::vector<LivingCharacter*> boarding = chars_;
    if (LivingPlayer* player = player_.get()) boarding.push_back(player);
    for (LivingCharacter* c : boarding)
        if (c->_jumpState == JumpingState::TillJump) c->ReturnAshore();
    // Pooled characters are never destroyed: nobody may go down with the ship's object. Those
    // in the air onto the deck are put back where they left the ground; the deck drowns.
    for (LivingCharacter* c : GetComponentsInChildren<LivingCharacter>(true)) {
        if (c->_jumpState == JumpingState::Jumping && c->ReturnAshore()) continue;
        if (!c->destroyed()) c->FullHarvest(nullptr);
        if (c->transform().IsChildOf(transform())) c->transform().SetParent(nullptr, true);
    }
    if (wasControlled && _miniMap) _miniMap->ActiveMap(false);
    controlled_ = false;
    autopilot_ = false;
    chars_.clear();
    crew_.clear();
    player_ = nullptr;
    lateLandings_.clear();
    ReleaseLocks();
    if (_menu && _menu->ship() == this) _menu->UpdateMenu(false, this);
}
