/*
 * Keeps a stored amount and mirrors it as layers on a row of coin stacks. Populate splits a
 * delivery between currValue_ and the ledger, then lays a layer, either at once or when a flying
 * icon lands; FullHarvest empties the amount and puts the stacks back. Both sides share
 * spawnIndex_, the next layer to lay, from which the stack and its height are worked out.
 * SimulateDeliveries feeds the same Populate on a timer while custumCollectionEnabled_ is false.
 * SetUp must record the stacks' start positions before anything moves them, so LoadValues runs it
 * before restoring saved places.
 */
#include "entities/Storage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "economy/GlobalStorage.h"
#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "host/services/Store.h"
#include "host/tween/Tweens.h"
#include "presentation/Hapticer.h"
#include "presentation/ObjectUIPointer.h"
#include "presentation/PalletManger.h"
#include "presentation/Triggerer.h"
#include "world/Island.h"

namespace {
// Saved-game keys, each after the island prefix and the depot's index.
const std::string kValueKey = "currValue";
const std::string kSpawnIndexKey = "spawnIndex";
const std::string kStackXKey = "coinStackPosX";
const std::string kStackYKey = "coinStackPosY";
const std::string kStackZKey = "coinStackPosZ";

constexpr float kShareOnScreen = 0.6f;   // of a real delivery, paid into the ledger at once
constexpr float kShareOffScreen = 0.7f;  // of a simulated one
constexpr int kSimulatedLoad = 5;
constexpr float kShakeTime = 0.3f;
constexpr int kShakeVibrato = 15;
constexpr float kShakeRandomness = 90;
constexpr int kLightImpact = 4;
// Emptying: one icon with the amount, then one more per 5 layers once 10 are laid.
constexpr int kLayersPerIcon = 5;
constexpr int kLayersForMoreIcons = 10;

// The ledger's part of a delivery, truncated toward zero in single precision
// (0.6 of 5 is 3, 0.7 of 10 is 7).
int Share(int count, float part) { return static_cast<int>(static_cast<float>(count) * part); }

// A depot's content stops at the largest int, as the ledger's rows do: a long game or a
// resumed save near the top must not wrap it round to a debt.
int Added(int value, int count) {
    // The sum is made in 64 bits, because an int sum would already have overflowed before the
    // clamp could act.
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(value) + count,
                                                     std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

void Storage::OnStart() {
    // After LoadValues the stacks stand at their saved heights; a second SetUp would record those
    // as the start positions, and emptying would no longer lower them.
    if (!loaded_) SetUp();
}

void Storage::SetUp() {
    // A missing stack still gets an entry, so that _startPoses[j] keeps belonging to
    // coinStacks[j].
    _startPoses.clear();
    for (Transform* stack : coinStacks)
        _startPoses.push_back(stack ? stack->position() : Vector3{0});
    if (!_pallet) _pallet = FindPallet();
    if (!_glStorage)
        if (GameManager* gm = GameManager::instance(); gm && gm->_ui)
            _glStorage = gm->_ui->_globalStorage;
    if (!_hapticer) _hapticer = Hapticer::instance();
    if (!_island) _island = GetComponentInParent<Island>();
    // Reported but not fatal: amounts are still stored and paid, while CalculateNewPos and
    // CalculateEndMove leave the stacks alone.
    if (coinStacks.empty() || !spawnBottomCentre)
        Log::Error("Storage '" + name() + "' has " +
                   (coinStacks.empty() ? "no coin stacks" : "no `spawnBottomCentre`") +
                   ": its deliveries raise no stack");
    UpdatePointer();
}

void Storage::UpdatePointer() {
    if (ObjectUIPointer* pointer = _pointer.get()) pointer->UpdateText(currValue_);
}

void Storage::Populate(int _count, Transform* _target) {
    // Taken before CalculateNewPos advances spawnIndex_, so the landing callback below knows which
    // layer belongs to this delivery even when later ones have been added meanwhile.
    const int index = spawnIndex_;
    if (!custumCollectionEnabled_) {
        if (team != TeamType::Blue) {
            // A simulated load of 5 pays 3 (3.5 truncated) and stores 2. Storing the remainder
            // rather than a second rounded share means no unit is lost or made up.
            const int share = Share(_count, kShareOffScreen);
            currValue_ = Added(currValue_, _count - share);
            PayLedger(share);
        } else {
            currValue_ = Added(currValue_, _count);
        }
        CalculateEndMove(index, true);
    } else if (team != TeamType::Blue) {
        // A load of 10 pays 6 and stores 4.
        const int share = Share(_count, kShareOnScreen);
        currValue_ = Added(currValue_, _count - share);
        PayLedger(share);
        CalculateEndMove(index, true);
    } else {
        // Blue keeps the whole load; its layer is laid when the icon lands.
        currValue_ = Added(currValue_, _count);
        if (_count != 0) {
            // Reserves the layer now, so a second delivery made while this icon is in the air gets
            // the next one. Without a stack the icon flies to the depot itself.
            Transform* stack = CalculateNewPos();
            if (!_pallet) _pallet = FindPallet();
            const Vector3 from = _target ? _target->position() : transform().position();
            if (_pallet)
                _pallet->SpawnFeedBack(
                    _type, from, stack ? stack : &transform(), _count, true, false, nullptr,
                    [this, index] { CalculateEndMove(index, false); }, &onValueEnd);
            else
                CalculateEndMove(index, false);  // no icon to wait for
        }
    }
    UpdatePointer();
}

int Storage::FullHarvest(Transform* _target) {
    // The base raises onValueEnd, which lands the icons still in flight first.
    const int amount = Harvestable::FullHarvest(_target);
    // An empty depot skips the icons and the stack reset, but still shakes and refreshes its
    // pointer.
    if (amount != 0) ResetResources(_target, amount);
    Wauble();
    UpdatePointer();
    return amount;
}

void Storage::ResetResources(Transform* _target, int count) {
    if (!_pallet) _pallet = FindPallet();
    const int n = static_cast<int>(coinStacks.size());
    const auto stackPosition = [&](int i) {
        // The index wraps round because there can be more icons than stacks: with 3 stacks, icon 4
        // starts from stack 1.
        Transform* stack = n > 0 ? coinStacks[static_cast<std::size_t>(i % n)] : nullptr;
        return stack ? stack->position() : transform().position();
    };
    if (_pallet) {
        _pallet->SpawnFeedBack(_type, stackPosition(0), _target, count, true, true, nullptr, {},
                               nullptr);
        // At 9 layers there is just the first icon; at 10 the loop adds one, and at 23 it adds
        // three (i = 1 to 3, as 23 / 5 is 4).
        if (spawnIndex_ >= kLayersForMoreIcons)
            for (int i = 1; i < spawnIndex_ / kLayersPerIcon; ++i)
                _pallet->SpawnFeedBack(_type, stackPosition(i), _target, count, false, false,
                                       nullptr, {}, nullptr);
    }
    // Comes after the icons, whose starting points are read from the raised stacks. The second
    // bound covers stacks added since SetUp, which have no recorded start.
    for (std::size_t j = 0; j < coinStacks.size() && j < _startPoses.size(); ++j)
        if (coinStacks[j]) coinStacks[j]->SetPosition(_startPoses[j]);
    // Besides restarting the count, this makes a late icon for a layer above 0 fail the index test
    // in CalculateEndMove, so it can't raise a stack that has just been lowered.
    spawnIndex_ = 0;
}

void Storage::HarvestOnGlobal() {
    // The ledger is looked up again because SetUp may have run before the game's UI could supply
    // it.
    if (!_glStorage)
        if (GameManager* gm = GameManager::instance(); gm && gm->_ui)
            _glStorage = gm->_ui->_globalStorage;
    if (!_glStorage) {
        // Emptying without a ledger would lose the content.
        Log::Error("Storage '" + name() + "' found no GlobalStorage: it keeps its " +
                   std::to_string(currValue_) + " instead of emptying into the ledger");
        return;
    }
    Transform* target = _glStorage->_player ? _glStorage->_player->intersectionPoint : nullptr;
    if (!target)
        Log::Warning("Storage '" + name() + "': the ledger knows no player" +
                     (_glStorage->_player ? " with an `intersectionPoint`" : "") +
                     "; the icons fly to the palette instead");
    // FullHarvest runs as an argument, so the depot is already empty when Put receives the amount;
    // this is why the ledger is checked first.
    _glStorage->Put(team, _type, FullHarvest(target));
}

void Storage::PayLedger(int share) {
    if (!_glStorage)
        if (GameManager* gm = GameManager::instance(); gm && gm->_ui)
            _glStorage = gm->_ui->_globalStorage;
    // Populate has already taken the share out of what it stores, so without a ledger nothing
    // holds it any more.
    if (!_glStorage) {
        Log::Error("Storage '" + name() + "' found no GlobalStorage: a share of " +
                   std::to_string(share) + " is lost");
        return;
    }
    _glStorage->Put(team, _type, share);
}

// Needs at least one stack and a spawnBottomCentre; both callers test this first, as n = 0 would
// divide by zero. With 3 stacks and a layer height of 0.5, layer 7 is on level 2, 1.0 above the
// bottom.
float Storage::LayerHeight(int layer) const {
    const int n = static_cast<int>(coinStacks.size());
    return spawnBottomCentre->position().y + spawnQuad.y * static_cast<float>(layer / n);
}

Transform* Storage::CalculateNewPos() {
    const int n = static_cast<int>(coinStacks.size());
    if (n == 0 || !spawnBottomCentre) return nullptr;
    // Past the top the amount still grows but no layer is reserved; a random stack serves just as
    // the place the icon flies to.
    if (spawnIndex_ > maxSpawnIndex)
        return coinStacks[static_cast<std::size_t>(Random::Range(0, n))];
    indexToMove = spawnIndex_ % n;
    _pos.y = LayerHeight(spawnIndex_);
    spawnIndex_ += 1;
    return coinStacks[static_cast<std::size_t>(indexToMove)];
}

void Storage::CalculateEndMove(int _index, bool withIndexIncrease) {
    // Shakes before the test below, so a delivery that builds no layer still gives a visible
    // answer.
    Wauble();
    // Past the top, or an icon landing after the depot was emptied: nothing to raise.
    if (spawnIndex_ < _index || spawnIndex_ > maxSpawnIndex) return;
    const int n = static_cast<int>(coinStacks.size());
    if (n > 0 && spawnBottomCentre) {
        indexToMove = _index % n;
        if (Transform* stack = coinStacks[static_cast<std::size_t>(indexToMove)]) {
            // Just the height changes; the stack keeps its own x and z. The height is worked out
            // from the layer, not added to the present one, so icons landing late don't pile up an
            // error.
            Vector3 p = stack->position();
            p.y = LayerHeight(_index);
            stack->SetPosition(p);
        }
    }
    // True for callers that have not reserved the layer. After CalculateNewPos it must be false,
    // or one delivery would count as two layers.
    if (withIndexIncrease) spawnIndex_ += 1;
}

void Storage::Wauble() {
    // The running sequence is ended first, so that two of them don't pull at the same scale; the
    // closing step of the new one brings the scale back to 1.
    if (tweenSequence.IsActive()) tweenSequence.Kill(true);
    tweenSequence = Tweens::NewSequence();
    tweenSequence
        .Append(Tweens::ShakeScale(transform(), kShakeTime, _strength, kShakeVibrato,
                                   kShakeRandomness, true))
        .Append(Tweens::Scale(transform(), Vector3{1, 1, 1}, kShakeTime));
    if (team == TeamType::Blue) {
        if (!_hapticer) _hapticer = Hapticer::instance();
        if (_hapticer) _hapticer->PlaySimple(kLightImpact);
    }
}

void Storage::ChangeTeam(TeamType newTeam) {
    team = newTeam;
    // The walk-in zone keeps a team of its own, so it has to be told or it would go on serving the
    // old owner.
    if (_triggerer) _triggerer->ChangeTeam(newTeam);
}

void Storage::ShowPointer(bool show) {
    if (ObjectUIPointer* pointer = _pointer.get()) pointer->gameObject().SetActive(show);
}

void Storage::EnableCustumCollection(bool _enable) {
    // Ends an earlier delivery timer; otherwise switching to simulation twice would leave two
    // loops running and double the income.
    StopAllCoroutines();
    custumCollectionEnabled_ = _enable;
    if (!_island) _island = GetComponentInParent<Island>();
    if (!_island) return;
    const auto& workers = _type == ResourceType::Gold ? _island->miners() : _island->hunters();
    if (workers.empty()) return;
    // More workers shorten the wait: 15 seconds with 3 workers gives a delivery every 5. The count
    // is taken here, so a later change in workers shows at the next call.
    _currOnCharacterAddTime = onCharacterAddTime / static_cast<float>(workers.size());
    // Started in both modes; with real deliveries on, the loop's condition fails at once and the
    // routine ends.
    StartCoroutine(SimulateDeliveries());
}

Routine Storage::SimulateDeliveries() {
    while (!custumCollectionEnabled_) {
        // Delivers before it waits, so each switch to simulation brings one load without delay.
        Populate(kSimulatedLoad, nullptr);
        co_await Wait{_currOnCharacterAddTime};
    }
}

void Storage::SaveValues(const std::string& _islandIndex, int index) const {
    // With prefix "A", depot 2 and stack 0, the keys are "A2currValue", "A2spawnIndex" and
    // "A2coinStackPosX0". LoadValues builds them in the same way, so both must change together.
    const std::string key = _islandIndex + std::to_string(index);
    Store::SetInt(key + kValueKey, currValue_);
    Store::SetInt(key + kSpawnIndexKey, spawnIndex_);
    for (std::size_t j = 0; j < coinStacks.size(); ++j) {
        // A missing stack leaves a gap in the numbering instead of shifting the others, so each
        // position returns to its own stack.
        if (!coinStacks[j]) continue;
        const Vector3 p = coinStacks[j]->position();
        const std::string n = std::to_string(j);
        Store::SetFloat(key + kStackXKey + n, p.x);
        Store::SetFloat(key + kStackYKey + n, p.y);
        Store::SetFloat(key + kStackZKey + n, p.z);
    }
}

void Storage::LoadValues(const std::string& _islandIndex, int index) {
    const std::string key = _islandIndex + std::to_string(index);
    // Read before SetUp, whose last step writes currValue_ to the pointer; the other way round it
    // would show the old amount.
    const int savedValue = Store::GetInt(key + kValueKey, currValue_);
    // Deliveries only add and emptying stops at 0: a depot never holds less.
    currValue_ = std::max(savedValue, 0);
    if (currValue_ != savedValue)
        Log::Warning("Storage '" + name() + "': the saved \"" + key + kValueKey + "\" is " +
                     std::to_string(savedValue) + ", below 0 (damaged save); 0 is used");
    // During play the index never passes one beyond the top layer.
    spawnIndex_ = Store::GetIntWithin(key + kSpawnIndexKey, spawnIndex_, 0,
                                      std::max(0, maxSpawnIndex + 1), "Storage '" + name() + "'");
    // The start positions are the stacks' places in the scene, before the saved ones.
    SetUp();
    for (std::size_t j = 0; j < coinStacks.size(); ++j) {
        if (!coinStacks[j]) continue;
        Vector3 p = coinStacks[j]->position();
        const std::string n = std::to_string(j);
        // A coordinate that is not a number would poison everything placed from the stack;
        // only a damaged store holds one, and the stack then keeps its place on that axis.
        for (auto [axis, axisKey] :
             {std::pair{0, &kStackXKey}, std::pair{1, &kStackYKey}, std::pair{2, &kStackZKey}}) {
            const std::string full = key + *axisKey + n;
            // The present coordinate is the default, so a stack with no saved entry stays where it
            // is.
            const float saved = Store::GetFloat(full, p[axis]);
            if (std::isfinite(saved))
                p[axis] = saved;
            else
                Log::Warning("Storage '" + name() + "': the saved \"" + full + "\" is " +
                             std::to_string(saved) + ", not a finite number (damaged save); " +
                             "the stack's current place, " + std::to_string(p[axis]) + ", is kept");
        }
        coinStacks[j]->SetPosition(p);
    }
    loaded_ = true;
}
