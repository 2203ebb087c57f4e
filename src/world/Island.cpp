#include "world/Island.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/Ship.h"
#include "entities/Harvestable.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/DisplayParent.h"
#include "flow/GameManager.h"
#include "flow/StrengthSlider.h"
#include "flow/UIManager.h"
#include "host/nav/NavMesh.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/scene/GameObject.h"
#include "host/scene/LayerMask.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "host/services/Store.h"
#include "presentation/CamController.h"
#include "presentation/Column.h"
#include "presentation/Flag.h"
#include "presentation/Inputer.h"
#include "presentation/ObjectPooler.h"
#include "world/Building.h"
#include "world/BuildingStats.h"
#include "world/DeerStats.h"
#include "world/IslandGenerator.h"

namespace {
const std::string kInvalidTroop = "Invalid Troop!!!";
const std::string kNoNavMesh = "Didn't Hit Nav Mesh";
const std::string kSingleDeer = "SingleDeer";
const std::string kDeerPool = "Deer";
const std::string kGroundLayer = "Ground";
// Saved-game keys, each after the island's position.
const std::string kTeamKey = "Team";
const std::string kHunterCountKey = "hunterCount";
const std::string kMinerCountKey = "minerCount";
const std::string kDeerCountKey = "deerCount";
const std::string kDepotKey = "island";  // position + "island" + depot index + ...

constexpr float kNavSnapDistance = 10;
constexpr float kDeerCastHeight = 100;
constexpr float kDeerCastDistance = 150;

// Nearest integer, halves to the even neighbour (5.5 -> 6, 4.5 -> 4, 3.5 -> 4).
int RoundHalfEven(float v) {
    const float lower = std::floor(v);
    const float frac = v - lower;
    int n = static_cast<int>(lower);
    if (frac > 0.5f || (frac == 0.5f && n % 2 != 0)) ++n;
    return n;
}

// True when it was there.
template <class T>
bool EraseFirst(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

template <class T>
bool Listed(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool IsLeader(LivingType t) { return t == LivingType::Player || t == LivingType::PlayerFighter; }

std::string Vec(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}
}  // namespace

Island::Island() {
    // Registered here, not in Awake: the start-up may populate an island before it wakes.
    RegisterInvoke(kSingleDeer, [this] { SingleDeer(); });
}

void Island::Awake() {
    FetchServices();
    // The strength bar redraws after every conquest.
    if (GameManager* gm = GameManager::instance(); gm && gm->_ui)
        if (StrengthSlider* bar = gm->_ui->_strengthSlider)
            onTeamChange.AddListener(bar->lifeToken(), [bar] { bar->ReColor(); });
}

void Island::FetchServices() {
    if (GameManager* gm = GameManager::instance(); gm && gm->_ui) {
        if (!_glStorage) _glStorage = gm->_ui->_globalStorage;
        if (!_display) _display = gm->_ui->_display;
    }
    if (!_generator) _generator = GetComponentInParent<IslandGenerator>();
}

std::string Island::Where() const { return "Island '" + name() + "'"; }

Transform& Island::ParentOr(Transform* parent, const char* field) {
    if (parent) return *parent;
    Log::Error(Where() + " has no `" + field + "`: what it places goes under the island itself");
    return transform();
}

// ---- staffing ---------------------------------------------------------------------------

void Island::GetStaff(BuildingStats* buildingStats, DeerStats* deerStats, int islandIndex) {
    FetchServices();
    Market* market = GetComponentInChildren<Market>();
    Column* column = GetComponentInChildren<Column>();
    if (!market || !column) {
        Log::Error(Where() + " cannot be staffed: it has no " + (market ? "Column" : "Market") +
                   " among its children");
        return;
    }
    market_ = market;
    buildings_ = GetComponentsInChildren<Building>();
    _buildingStats = buildingStats;
    _deerStats = deerStats;
    storages_ = GetComponentsInChildren<Storage>();
    limitless_ = GetComponentsInChildren<LimitlessHarvester>();
    _flag = GetComponentsInChildren<Flag>();
    if (islandIndex != -1) LoadObjectsOnIsland(islandIndex);
    market_->ChangeTeam(team);
    for (Storage* s : storages_) s->ChangeTeam(team);
    for (LimitlessHarvester* m : limitless_) m->ChangeTeam(team);
    ship_ = GetComponentInChildren<Ship>();
    _column = column;
    _column->ChangeTeam(team);
    if (Ship* ship = ship_.get()) ship->ChangeTeam(team);
    for (Flag* f : _flag) f->ChangeTeam(team, false);
    _pooler = ObjectPooler::instance();
}

void Island::LoadObjectsOnIsland(int islandIndex) {
    const std::string position = std::to_string(islandIndex);
    // The saved owner is not read back: a resumed island keeps its positional team.
    Store::SetInt(position + kTeamKey, static_cast<int>(team));
    for (std::size_t k = 0; k < storages_.size(); ++k)
        storages_[k]->LoadValues(position + kDepotKey, static_cast<int>(k));
}

// ---- population -------------------------------------------------------------------------

bool Island::HasMarket(const char* forWhat) const {
    if (market_) return true;
    Log::Error(Where() + " has no Market (is it staffed?): it cannot create its " + forWhat);
    return false;
}

void Island::LoadConstantPeople(int islandIndex) {
    if (islandIndex == -1) {
        fighterCount = Random::Range(minMaxFighterCount.x, minMaxFighterCount.y);
        const float n = static_cast<float>(fighterCount);
        hunterCount = RoundHalfEven(hunterPercent * n);
        minerCount = RoundHalfEven(minerPercent * n);
        deerCount_ = RoundHalfEven(deerPercent * n);
    } else {
        ReadSavedCounts(islandIndex);
    }
    SpawnWorkers();
    PlaceDeerUpToCount();
}

void Island::LoadConstantPlayerPeople(int islandIndex) {
    if (islandIndex == -1) {
        // The player starts alone: the draw only sizes the herd.
        const int n = Random::Range(minMaxFighterCount.x, minMaxFighterCount.y);
        deerCount_ = RoundHalfEven(deerPercent * static_cast<float>(n));
        hunterCount = 0;
        minerCount = 0;
    } else {
        ReadSavedCounts(islandIndex);
        SpawnWorkers();
    }
    PlaceDeerUpToCount();
}

void Island::ReadSavedCounts(int islandIndex) {
    const std::string position = std::to_string(islandIndex);
    // Creating a damaged count's crowd would stall (or exhaust) the start-up.
    const auto read = [&](const std::string& key) {
        return Store::GetIntWithin(position + key, 0, 0, kMaxSavedCount, Where());
    };
    hunterCount = read(kHunterCountKey);
    minerCount = read(kMinerCountKey);
    deerCount_ = read(kDeerCountKey);
}

void Island::SpawnWorkers() {
    if (hunterCount <= 0 && minerCount <= 0) return;
    if (!HasMarket("workers")) return;
    Transform& parent = ParentOr(_workerParent, "_workerParent");
    for (int i = 0; i < hunterCount; ++i) market_->SpawnHunter(&parent, false);
    for (int i = 0; i < minerCount; ++i) market_->SpawnMiner(&parent, false);
}

void Island::PlaceDeerUpToCount() {
    if (static_cast<int>(deers_.size()) >= deerCount_) return;
    int misses = 0;
    while (static_cast<int>(deers_.size()) < deerCount_) {
        const DeerPlacement result = PlaceOneDeer();
        if (result == DeerPlacement::Placed) {
            misses = 0;
            continue;
        }
        if (result == DeerPlacement::CannotPlace) return;  // already logged
        if (++misses < kDeerAttemptsPerDeer) continue;
        const Vector3 centre = _deerPoint ? _deerPoint->position() : transform().position();
        Log::Warning(Where() + ": placed " + std::to_string(deers_.size()) + " of " +
                     std::to_string(deerCount_) + " deer; " + std::to_string(kDeerAttemptsPerDeer) +
                     " casts in a row found no ground on the \"" + kGroundLayer +
                     "\" layer around its deer centre " + Vec(centre));
        return;
    }
}

void Island::SpawnFighters(bool load, int _fighterCount) {
    if (load) fighterCount = _fighterCount;
    if (fighterCount <= 0) return;
    if (!HasMarket("fighters")) return;
    market_->SpawnPlFighter(&transform(), false);
    fighterCount -= 1;
    Transform& parent = ParentOr(_fighterParent, "_fighterParent");
    for (int i = 0; i < fighterCount; ++i) market_->SpawnFighter(&parent, false);
}

LivingPlayer* Island::SpawnPlayeredFighters(bool load, int _fighterCount) {
    if (!HasMarket("player")) return nullptr;
    if (load) {
        // The saved count of the player's team includes the player.
        fighterCount = _fighterCount - 1;
        if (fighterCount > 0) {
            Transform& parent = ParentOr(_fighterParent, "_fighterParent");
            for (int i = 0; i < fighterCount; ++i) market_->SpawnFighter(&parent, false);
        }
    }
    return market_->SpawnPlayer(&transform(), false);
}

// ---- troop bookkeeping ------------------------------------------------------------------

void Island::AddTroop(LivingCharacter& troop) {
    const LivingType type = troop._type;
    if (troop.team == team) {
        if (type == LivingType::Fighter)
            allyTroops_.push_back(&troop);
        else if (type == LivingType::Hunter)
            hunters_.push_back(&troop);
        else if (type == LivingType::Miner)
            miners_.push_back(&troop);
        else
            allyCharacters_.push_back(&troop);
        return;
    }
    if (IsLeader(type))
        enemyCharacters_.push_back(&troop);
    else if (type == LivingType::Fighter)
        enemyTroops_.push_back(&troop);
    else
        Log::Error(kInvalidTroop);  // workers never land on another team's island
    TryConquest();
}

void Island::RemoveTroop(LivingCharacter& troop) {
    const LivingType type = troop._type;
    // Workers never board, so they leave only by dying; a dead one kept listed would be
    // switched on again, saved, and (handed out anew elsewhere) hidden with this island.
    // Whatever its team: a conquest's old workers are still listed until it is done.
    if (type == LivingType::Hunter) EraseFirst(hunters_, &troop);
    if (type == LivingType::Miner) EraseFirst(miners_, &troop);
    const bool ally = troop.team == team;
    bool defender = ally;
    if (IsLeader(type) || type == LivingType::Fighter) {
        auto& allies = IsLeader(type) ? allyCharacters_ : allyTroops_;
        auto& enemies = IsLeader(type) ? enemyCharacters_ : enemyTroops_;
        // A third team's attacker taken in with the conqueror's is listed as a defender while
        // its team is still its own: it must not stay listed when it goes.
        if (!EraseFirst(ally ? allies : enemies, &troop) &&
            EraseFirst(ally ? enemies : allies, &troop))
            defender = !ally;
    }
    if (defender) TryConquest();
}

void Island::TryConquest() {
    if (!enemyCharacters_.empty())
        ConquerIsland(enemyCharacters_.front()->team);
    else if (!enemyTroops_.empty())
        ConquerIsland(enemyTroops_.front()->team);
}

// ---- conquest ---------------------------------------------------------------------------

void Island::ConquerIsland(TeamType _type) {
    if (_type == team || !allyTroops_.empty() || !allyCharacters_.empty() ||
        (enemyTroops_.empty() && enemyCharacters_.empty()))
        return;
    StartBattleView(_type);
    // Taken while the island still counts for its old team: 1 means this was its last.
    float share = 0;
    if (_generator)
        share = _generator->GetTypePercent(*this);
    else
        Log::Warning(Where() + " has no IslandGenerator among its parents: its old team " +
                     "keeps its ship and nobody checks for a win");
    for (Flag* f : _flag) f->ChangeTeam(_type, true);
    StartCoroutine(DelayConquer(team, share));
    team = _type;
    if (_column) _column->ChangeTeam(_type);
    // The attackers become the island's side, but the player's never joins another team's:
    // where computer teams conquer too, the player and its army may be fighting beside
    // them, and they stay attackers of the new owner.
    const bool blueStays = _type != TeamType::Blue;
    for (auto [from, to] :
         {std::pair{&enemyTroops_, &allyTroops_}, std::pair{&enemyCharacters_, &allyCharacters_}}) {
        std::vector<LivingCharacter*> stay;
        for (LivingCharacter* c : *from)
            (blueStays && c->team == TeamType::Blue ? stay : *to).push_back(c);
        *from = std::move(stay);
    }
}

void Island::StartBattleView(TeamType _type) {
    GameManager* gm = GameManager::instance();
    CamController* camera = gm ? gm->_camera : nullptr;
    Inputer* joystick = gm ? gm->_inputer : nullptr;
    if (!camera) {
        Log::Warning(Where() + " changes hands without a battle view: the game controller " +
                     "has no `_camera` (CamController)");
        return;
    }
    Callback onEnd;
    if (_type == TeamType::Blue) {
        if (joystick) {
            // The player watches the battle: no steering until the view ends.
            onEnd = [joystick = Handle<Inputer>(joystick)] {
                if (Inputer* j = joystick.get()) j->TurnOn();
            };
        } else {
            Log::Warning(Where() + ": the game controller has no `_inputer` (Inputer) to " +
                         "switch off for the battle view");
        }
    }
    camera->ActivateBattleMotion(std::move(onEnd), kBattleViewTime);
    if (_type == TeamType::Blue && joystick) joystick->TurnOff();
}

Routine Island::DelayConquer(TeamType _oldTeam, float _percent) {
    co_await Wait{kConquerDelay};
    EndConquer(_oldTeam, _percent);
}

void Island::EndConquer(TeamType /*_oldTeam*/, float _percent) {
    for (LivingDeer* d : deers_) d->ChangeTeam(team);
    for (Storage* s : storages_) s->ChangeTeam(team);
    for (LimitlessHarvester* m : limitless_) m->ChangeTeam(team);
    if (market_) market_->ChangeTeam(team);
    if (_percent == 1.0f) {
        if (Ship* ship = ship_.get()) {
            ship->Sink();
            ship_ = nullptr;
        }
    }
    // Whoever stands here now or is landing here, whichever list holds them. A crew on its
    // way to a ship, in the air onto the deck or aboard stands on no island and keeps its
    // team: this island's ship may lie at another, where the player is boarding it. The
    // listed workers are the new owner's too, also when the island is switched off and they
    // are hidden. Attackers of another team that landed after the island fell are not its
    // people either: they keep their team and fight on (made the owner's, they would be
    // listed as attackers of their own island, which then could never fall).
    for (LivingCharacter* c : GetComponentsInChildren<LivingCharacter>()) {
        const bool landing = c->_jumpState == JumpingState::Jumping && c->currIsland();
        const bool attacker = Listed(enemyTroops_, c) || Listed(enemyCharacters_, c);
        if ((c->_jumpState == JumpingState::None || landing) && !attacker) c->ChangeTeam(team);
    }
    for (const auto* list : {&hunters_, &miners_})
        for (LivingCharacter* c : *list) c->ChangeTeam(team);
    // Counted once the workers have changed team, so the counters match the lists.
    if (_display) _display->RecalculateCounts();
    if (_generator) _generator->PopuleteAlive();
    for (const auto* list : {&allyTroops_, &allyCharacters_}) {
        const auto snapshot = *list;
        for (LivingCharacter* c : snapshot) c->Heal();
    }
    onTeamChange();
}

// ---- target queries ---------------------------------------------------------------------

template <class T, class Skip>
int Island::Closest(const std::vector<T*>& list, Vector3 from, Skip skip) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        T* candidate = list[i];
        if (skip(*candidate)) continue;
        _currDistance = Math::SqrMagnitude(candidate->transform().position() - from);
        if (_currDistance < closestDistance) {  // strictly: a tie keeps the earlier one
            closestDistance = _currDistance;
            closest = static_cast<int>(i);
        }
    }
    return closest;
}

void Island::ResetQuery() {
    closest = -1;
    closestDistance = std::numeric_limits<float>::max();
}

Harvestable* Island::GetClosestEnemy(const Harvestable& _caller) {
    ResetQuery();
    const Vector3 from = _caller.transform().position();
    const auto any = [](const LivingCharacter&) { return false; };
    const auto gone = [](const LivingCharacter& c) { return c.destroyed(); };
    // Fighters are always preferred to leaders, whatever the distances.
    if (_caller.team == team) {
        if (Closest(enemyTroops_, from, any) >= 0) return enemyTroops_[closest];
        if (Closest(enemyCharacters_, from, any) >= 0) return enemyCharacters_[closest];
        return nullptr;
    }
    if (Closest(allyTroops_, from, gone) >= 0) return allyTroops_[closest];
    if (Closest(allyCharacters_, from, gone) >= 0) return allyCharacters_[closest];
    return nullptr;
}

Harvestable* Island::GetPlayer(const Harvestable& _caller) {
    ResetQuery();
    const auto& list = _caller.team == team ? allyCharacters_ : enemyCharacters_;
    const auto skip = [&_caller](const LivingCharacter& c) {
        return c.destroyed() || &c == &_caller;
    };
    return Closest(list, _caller.transform().position(), skip) >= 0 ? list[closest] : nullptr;
}

Harvestable* Island::GetClosestMine(const Harvestable& _caller) {
    ResetQuery();
    const auto skip = [](const LimitlessHarvester& m) { return m.isTargeted(); };
    return Closest(limitless_, _caller.transform().position(), skip) >= 0 ? limitless_[closest]
                                                                          : nullptr;
}

Harvestable* Island::GetClosestDeer(const Harvestable& _caller) {
    ResetQuery();
    const auto skip = [](const LivingDeer& d) { return d.isTargeted() || d.destroyed(); };
    return Closest(deers_, _caller.transform().position(), skip) >= 0 ? deers_[closest] : nullptr;
}

Harvestable* Island::GetClosestStorage(const LivingCharacter& _caller) {
    ResetQuery();
    const LivingType type = _caller._type;
    const auto skip = [type](const Storage& s) {
        if (type == LivingType::Hunter) return s._type == ResourceType::Gold;
        if (type == LivingType::Miner) return s._type == ResourceType::Meat;
        return false;
    };
    return Closest(storages_, _caller.transform().position(), skip) >= 0 ? storages_[closest]
                                                                         : nullptr;
}

// ---- ships ------------------------------------------------------------------------------

std::vector<Vector3> Island::GetPointsOnCircle(const std::vector<Vector3>& _points,
                                               Vector3 _shipPoint, bool reverse, float inRange) {
    std::vector<Vector3> out;
    out.reserve(_points.size());
    for (const Vector3& p : _points) {
        Vector3 q;
        if (reverse) {
            const Vector3 d = Math::Normalized(p - _shipPoint);
            q = p - d * inRange;  // p moved inRange towards the ship
        } else {
            const Vector3 d = Math::Normalized(_shipPoint - p);
            q = _shipPoint - d * inRange;  // inRange from the ship, towards p
        }
        if (const auto hit = NavMesh::SamplePosition(q, kNavSnapDistance))
            q = *hit;
        else if (!reverse)
            Log::Message(kNoNavMesh);
        out.push_back(q);
    }
    return out;
}

// ---- pointers, activation, saving -------------------------------------------------------

void Island::PointersOn(bool isOn) {
    for (Storage* s : storages_) s->ShowPointer(isOn);
    if (market_) market_->ShowPointer(isOn);
}

void Island::CheckEnableIsland(Vector3 _camPos, float _sqrEnableDistance,
                               float _sqrDisableDistance) {
    if (heldAwake_) return;
    const float s = Math::SqrMagnitude(transform().position() - _camPos);
    if (s > _sqrDisableDistance)
        EnableAI(false);
    else if (s < _sqrEnableDistance)
        EnableAI(true);
}

void Island::StayAwake(bool hold) {
    heldAwake_ = hold;
    if (hold) EnableAI(true);
}

void Island::EnableAI(bool enable) {
    if (enable == islandEnabled_) return;
    islandEnabled_ = enable;
    // Walk copies: a switched character may change the lists.
    for (const auto* list : {&allyTroops_, &allyCharacters_, &hunters_, &miners_}) {
        const auto snapshot = *list;
        for (LivingCharacter* c : snapshot) c->EnableEntity(enable);
    }
    const auto herd = deers_;
    for (LivingDeer* d : herd) d->EnableEntity(enable);
    for (Storage* s : storages_) s->EnableCustumCollection(enable);
    // The column stands in for the island while its inhabitants are off.
    if (_column) _column->EnableColumn(!enable);
}

void Island::SaveIsland(int islandIndex) {
    const std::string position = std::to_string(islandIndex);
    Store::SetInt(position + kTeamKey, static_cast<int>(team));
    Store::SetInt(position + kHunterCountKey, static_cast<int>(hunters_.size()));
    Store::SetInt(position + kMinerCountKey, static_cast<int>(miners_.size()));
    Store::SetInt(position + kDeerCountKey, deerCount_);  // the target, not the deer alive
    for (std::size_t k = 0; k < storages_.size(); ++k)
        storages_[k]->SaveValues(position + kDepotKey, static_cast<int>(k));
}

// ---- deer -------------------------------------------------------------------------------

void Island::SingleDeer() { PlaceOneDeer(); }

Island::DeerPlacement Island::PlaceOneDeer() {
    if (!_deerStats) {
        Log::Error(Where() + " has no DeerStats (is it staffed?): it cannot place deer");
        return DeerPlacement::CannotPlace;
    }
    if (!_pooler) _pooler = ObjectPooler::instance();
    if (!_pooler) {
        Log::Error(Where() + " found no ObjectPooler: it cannot place deer");
        return DeerPlacement::CannotPlace;
    }
    const DeerStats& stats = *_deerStats;
    const float angle = Random::Range(0.0f, 360.0f);
    // Only x and z are used: the horizontal offset is sqrt(2) per unit of reach.
    const Vector3 dir = Math::AngleAxis(angle, Math::up) * Vector3{1, 1, 1};
    const float outer = Random::Range(stats.radius.x, stats.radius.y);
    const float reach = Random::Range(0.0f, outer);
    const Vector3 centre = _deerPoint ? _deerPoint->position() : transform().position();
    const Vector3 origin{centre.x + dir.x * reach, kDeerCastHeight, centre.z + dir.z * reach};

    DeerPlacement result = DeerPlacement::NoGround;
    const auto hit = Physics::SphereCast(origin, stats.castRadius, -Math::up, kDeerCastDistance,
                                         stats.mask, true);
    const int ground = LayerMask::NameToLayer(kGroundLayer);
    if (hit && hit->collider && ground >= 0 && hit->collider->gameObject().layer == ground) {
        const int yaw = Random::Range(-180, 180);
        Transform& parent = ParentOr(_deerParent, "_deerParent");
        PoolObject* pooled = _pooler->SpawnFromPool(
            kDeerPool, hit->point, Math::Euler(0, static_cast<float>(yaw), 0), &parent);
        if (!pooled) return DeerPlacement::CannotPlace;  // the pooler said why
        auto* deer = dynamic_cast<LivingDeer*>(pooled);
        if (!deer) {
            Log::Error(Where() + ": the pool \"" + kDeerPool + "\" handed out '" + pooled->name() +
                       "', which is not a LivingDeer");
            return DeerPlacement::CannotPlace;
        }
        deers_.push_back(deer);
        deer->transform().localScale =
            Vector3{1, 1, 1} * Random::Range(stats.scale.x, stats.scale.y);
        // One replacement per life: the listener removes itself when it fires, so a deer the
        // pool hands out again carries nothing from this placement.
        auto id = std::make_shared<int>(0);
        *id = deer->onDeath.AddListener(lifeToken(), [this, deer, id] {
            deer->onDeath.RemoveListener(*id);
            OnDeerDeath();
        });
        deer->ChangeTeam(team);
        result = DeerPlacement::Placed;
    }
    if (!islandEnabled_ && !deers_.empty()) deers_.back()->EnableEntity(false);
    return result;
}

void Island::OnDeerDeath() {
    if (_deerStats) Invoke(kSingleDeer, _deerStats->_respawnTime);
}

void Island::RemoveDeer(LivingDeer& _deer) { EraseFirst(deers_, &_deer); }
