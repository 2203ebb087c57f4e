/*
 * Produces characters from the object pools and opens the buy menu when its zone reports someone.
 * The spawn functions differ only in pool name, position and result type, and share one routine
 * that asks the pooler, raises the spawn signal and checks what came back. Links to the island,
 * menu and services are looked up on first need, because a team change or a zone report can come
 * before the first frame. The menu receives this market as its caller and later calls back into
 * the spawn functions to deliver a purchase.
 */
#include "economy/Market.h"

#include "economy/MarketMenu.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/tween/Tweens.h"
#include "presentation/Hapticer.h"
#include "presentation/ObjectPooler.h"
#include "presentation/ObjectUIPointer.h"
#include "presentation/Triggerer.h"
#include "world/Island.h"

namespace {
// Used for both the shake and the return to normal size, so a whole wobble lasts 0.6 seconds.
constexpr float kShakeTime = 0.3f;
constexpr float kShakeStrength = 0.2f;
constexpr int kShakeVibrato = 15;
constexpr float kShakeRandomness = 90;
constexpr int kLightImpact = 4;
}  // namespace

void Market::Start() {
    if (!_island) SetUp();
}

// A set `_island` marks this as done; while no parent island is found, Start, ChangeTeam and
// ShowMenu each try again. The other links are filled only when empty, so values assigned
// beforehand are kept.
void Market::SetUp() {
    _island = GetComponentInParent<Island>();
    if (!_menu)
        if (GameManager* gm = GameManager::instance(); gm && gm->_ui) _menu = gm->_ui->marketMenu;
    if (!_hapticer) _hapticer = Hapticer::instance();
    if (!_pooler) _pooler = ObjectPooler::instance();
}

void Market::ChangeTeam(TeamType newTeam) {
    if (!_island) SetUp();  // staffing recolours the market before its first frame
    team = newTeam;
    if (_triggerer) _triggerer->ChangeTeam(newTeam);
}

void Market::ShowPointer(bool show) {
    if (ObjectUIPointer* pointer = _pointer.get()) pointer->gameObject().SetActive(show);
}

// A null result does not stop a purchase: the menu then skips the flying coins.
Transform* Market::GetInteractor() const {
    if (!_island || _island->allyCharacters().empty()) return nullptr;
    return _island->allyCharacters().front()->intersectionPoint;
}

void Market::ShowMenu(bool activate) {
    if (!_island) SetUp();  // a zone may report before the market's first frame
    if (!_menu) {
        // The flag limits this to one report, since the zone calls here on every entry and exit.
        if (!reportedNoMenu_)
            Log::Error("Market '" + name() +
                       "' found no buy menu (the interface manager's `marketMenu`): it cannot "
                       "open one");
        reportedNoMenu_ = true;
        return;
    }
    if (team != _menu->team) return;  // computer teams' markets never open it
    if (activate) Wauble();
    // Closing passes the same arguments as opening, so the menu still remembers this market after
    // it is hidden.
    _menu->UpdateMenu(activate, this, GetInteractor());
}

Vector3 Market::SpawnPointPosition() const {
    if (_spawnPoint) return _spawnPoint->position();
    Log::Error("Market '" + name() +
               "' has no `_spawnPoint`: its units appear at the market itself");
    return transform().position();
}

// A market without a parent object uses its own position instead.
Vector3 Market::ParentPosition() const {
    const Transform* parent = transform().parent();
    return parent ? parent->position() : transform().position();
}

// Returns null when there is no pooler, when the pool hands out nothing, or when the object is of
// another kind, so callers must test the result.
LivingCharacter* Market::Spawn(const std::string& poolName, Vector3 position, Transform* parent,
                               bool withWouble) {
    if (!_pooler) _pooler = ObjectPooler::instance();
    if (!_pooler) {
        Log::Error("Market '" + name() + "' found no ObjectPooler: it cannot make a '" + poolName +
                   "'");
        return nullptr;
    }
    PoolObject* pooled = _pooler->SpawnFromPool(poolName, position, Math::Identity(), parent);
    if (!pooled) return nullptr;  // the pooler said why
    // Listeners run before the caller receives the character, so they cannot count on anything the
    // caller does to it afterwards.
    onNewSpawn();
    if (withWouble) Wauble();
    auto* character = dynamic_cast<LivingCharacter*>(pooled);
    if (!character)
        Log::Error("Market '" + name() + "': the pool \"" + poolName + "\" handed out '" +
                   pooled->name() + "', which is not a LivingCharacter");
    return character;
}

LivingCharacter* Market::SpawnFighter(Transform* parent, bool withWouble) {
    return Spawn(fighterName, SpawnPointPosition(), parent, withWouble);
}

LivingCharacter* Market::SpawnHunter(Transform* parent, bool withWouble) {
    return Spawn(hunterName, SpawnPointPosition(), parent, withWouble);
}

LivingCharacter* Market::SpawnMiner(Transform* parent, bool withWouble) {
    return Spawn(minerName, SpawnPointPosition(), parent, withWouble);
}

LivingCharacter* Market::SpawnPlFighter(Transform* parent, bool withWouble) {
    return Spawn(plFighterName, ParentPosition(), parent, withWouble);
}

LivingPlayer* Market::SpawnPlayer(Transform* parent, bool withWouble) {
    LivingCharacter* c = Spawn(playerName, ParentPosition(), parent, withWouble);
    auto* player = dynamic_cast<LivingPlayer*>(c);
    // Testing c first avoids a second report, because Spawn has already dealt with a null result.
    if (c && !player)
        Log::Error("Market '" + name() + "': the pool \"" + playerName + "\" handed out '" +
                   c->name() + "', which is not a LivingPlayer");
    return player;
}

void Market::Wauble() {
    // Finishing the running wobble first keeps two sequences from driving the same scale at once.
    if (tweenSequence.IsActive()) tweenSequence.Kill(true);
    tweenSequence = Tweens::NewSequence();
    // The closing step returns to a scale of exactly 1, so the market's normal scale must be 1 on
    // every axis.
    tweenSequence
        .Append(Tweens::ShakeScale(transform(), kShakeTime, kShakeStrength, kShakeVibrato,
                                   kShakeRandomness, true))
        .Append(Tweens::Scale(transform(), Vector3{1, 1, 1}, kShakeTime));
    // Blue is the human player's team, so other teams' markets shake without a pulse on the
    // device.
    if (team == TeamType::Blue) {
        if (!_hapticer) _hapticer = Hapticer::instance();
        if (_hapticer) _hapticer->PlaySimple(kLightImpact);
    }
}
