/*
 * Drives one character's state machine and its hunger. Start looks up the collaborators and
 * remembers the start state; Update then drains or refills satiety before it lets the current
 * state run. States call back into TransitionToState and DelayState, which change the state and
 * the on/off switch that the next update reads. The resets wired to the character's events bring
 * both back to their starting values and release the target.
 */
#include "ai/StateController.h"

#include <limits>

#include "ai/AIStats.h"
#include "ai/State.h"
#include "core/ResourceType.h"
#include "economy/GlobalStorage.h"
#include "entities/LivingCharacter.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/math/Math.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "host/ui/Slider.h"
#include "presentation/PalletManger.h"

void StateController::Start() {
    const std::string where = "StateController on \"" + gameObject().name + "\"";
    livingChacracter_ = GetComponent<LivingCharacter>();
    agent_ = GetComponent<NavMeshAgent>();
    if (GameManager* game = GameManager::instance(); game && game->_ui) {
        glStorage_ = game->_ui->_globalStorage;
        pallet_ = game->_ui->_pallet;
    }
    if (!stats) Log::Error(where + ": no AIStats; the machine stays off");
    if (!livingChacracter_)
        Log::Error(where + ": no LivingCharacter on its object; the machine stays off");
    if (!glStorage_)
        Log::Error(where +
                   ": no ledger (GameManager -> UIManager -> GlobalStorage); the character neither "
                   "hungers nor eats");
    if (stats && (stats->maxHunger <= 0 || stats->foodValue <= 0))
        Log::Error(
            where +
            ": maxHunger and foodValue must be positive; the character neither hungers nor eats");
    // A missing ledger does not stop the machine; HungerControll tests for it itself.
    ready_ = stats && livingChacracter_;
    if (stats) currHunger = stats->maxHunger;
    // Resets return to whatever state is set at this moment, so the template's start state must be
    // in place before the first frame.
    startState_ = state;
    // Squared so that it can be compared with squared distances, without a root.
    if (agent_) stoppingDistance_ = agent_->stoppingDistance * agent_->stoppingDistance;
    if (stats) distanceFromPlayer_ = stats->DistanceFromPlayer * stats->DistanceFromPlayer;
}

void StateController::Update() {
    // HungerControll uses stats and the character without testing them, so it relies on this
    // check.
    if (!ready_) return;
    HungerControll();
    // Starving gives the character back to its pool at once; a hidden character runs nothing.
    if (!gameObject().activeInHierarchy() || livingChacracter_->destroyed()) return;
    if (!stateOn_ || livingChacracter_->_jumpState != JumpingState::None) return;
    if (State* current = state) current->UpdateState(*this);
}

void StateController::TransitionToState(State* nextState) {
    // State::UpdateState passes a transition's states on unchecked, so an empty pointer has to
    // mean staying put.
    if (nextState && nextState != state) state = nextState;
}

void StateController::DelayState(float time) { StartCoroutine(Pause(time)); }

Routine StateController::Pause(float time) {
    stateOn_ = false;
    co_await Wait{time};
    stateOn_ = true;
}

void StateController::ResetValues() { Reset(true); }
void StateController::ResetWithoutHunger() { Reset(false); }

void StateController::Reset(bool withHunger) {
    stateOn_ = true;
    if (withHunger && stats) currHunger = stats->maxHunger;
    // A pause left running would later switch the machine on in the middle of a newer pause. A
    // stopped one never reaches its own switch-on, hence the explicit stateOn_ above.
    StopAllCoroutines();
    if (_target) {
        // The mark is cleared while the handle still leads to the target; afterwards nothing here
        // could find it.
        _target->Target(false);
        _target = nullptr;
    }
    if (startState_) state = startState_;
}

void StateController::PopulateHunger(int count) {
    if (!stats) return;
    currHunger = Math::Clamp(currHunger + stats->foodValue * static_cast<float>(count), 0.0f,
                             stats->maxHunger);
}

int StateController::GetHunger() const {
    if (!stats || stats->foodValue <= 0) return 0;
    // The cast drops the fraction: with max 100, food value 20 and satiety 30, 70 / 20 = 3.5 gives
    // 3, so whole units never overfill.
    return static_cast<int>((stats->maxHunger - currHunger) / stats->foodValue);
}

bool StateController::GetHungerValue() const {
    if (!stats || stats->maxHunger <= 0) return false;
    // With max 100 and a critical fraction of 0.3, hunger begins at a satiety of 30, that value
    // included.
    return currHunger / stats->maxHunger <= stats->criticalHunger;
}

void StateController::HungerControll() {
    if (stats->hungerDecreaseSpeed == 0 || !glStorage_ || stats->maxHunger <= 0 ||
        stats->foodValue <= 0)
        return;
    currHunger = Math::Clamp(currHunger - stats->hungerDecreaseSpeed * Time::deltaTime(), 0.0f,
                             stats->maxHunger);
    if (!GetHungerValue()) return;

    const TeamType team = livingChacracter_->team;
    if (!glStorage_->IsEnough(team, ResourceType::Meat, 1)) {
        if (_canvas) {
            if (!_canvas->activeSelf()) {
                _canvas->SetActive(true);
                // The bar spans only the hungry range: 0.3 x 100 gives a maximum of 30, so it
                // starts about full and empties as starvation nears.
                if (_slider) _slider->SetMaxValue(stats->criticalHunger * stats->maxHunger);
            }
            if (_slider) _slider->SetValue(currHunger);
        }
        // The exact comparison with 0 works because the clamp above returns its lower bound once
        // satiety would fall below it.
        if (currHunger == 0 && !livingChacracter_->destroyed()) livingChacracter_->OnValueEnd();
        return;
    }

    int count = 0;
    // From satiety 30 with max 100 and food value 20, three units lift it to 50, 70 and 90; the
    // missing 10 is less than a unit, so the loop ends with count 3. It also ends when the team's
    // meat runs out.
    while (GetHunger() > 0 && glStorage_->IsEnough(team, ResourceType::Meat, 1)) {
        const int taken = glStorage_->Take(team, ResourceType::Meat, 1);
        if (taken <= 0) break;  // a ledger that says yes and gives nothing would loop forever
        PopulateHunger(taken);
        ++count;
    }

    // Only Blue shows its refill, as meat flying in from a nearby teammate; other teams'
    // searches would find someone for nothing.
    if (team == TeamType::Blue && pallet_) {
        const auto hits = Physics::OverlapSphere(transform().position(), stats->overlapRadius,
                                                 stats->playerMask, true);
        if (LivingCharacter* mate = GetLivingPlayer(hits); mate && mate->_headPoint)
            pallet_->SpawnFeedBack(ResourceType::Meat, mate->_headPoint->position(),
                                   livingChacracter_->intersectionPoint, count, false, false,
                                   nullptr, Callback{}, nullptr);
    }
    // Reached only when the team had meat at the check above, so the bar shown during a shortage
    // goes away.
    if (_canvas && _canvas->activeSelf()) _canvas->SetActive(false);
}

LivingCharacter* StateController::GetLivingPlayer(const std::vector<Collider*>& colliders) const {
    if (!livingChacracter_) return nullptr;
    const Vector3 from = transform().position();
    LivingCharacter* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Collider* c : colliders) {
        if (!c) continue;
        auto* mate = c->gameObject().GetComponent<LivingCharacter>();
        if (!mate || mate->IsEmpty() || mate->team != livingChacracter_->team ||
            &mate->gameObject() == &gameObject())
            continue;
        if (mate->isTargeted() && !mate->multiTargeted) continue;
        // Squared distances rank the same as real ones. On a tie the strict comparison keeps the
        // collider listed first.
        const float d = Math::SqrMagnitude(mate->transform().position() - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = mate;
        }
    }
    return best;
}

void StateController::WireResets(LivingEntity& character) {
    // A second call would add the listeners again and run each reset twice per event.
    if (wired_) return;
    wired_ = true;
    // The listeners capture this, so they are tied to the controller's life token.
    character.onSpawn.AddListener(lifeToken(), [this] { ResetValues(); });
    character.onEntityReuse.AddListener(lifeToken(), [this] { ResetWithoutHunger(); });
    // Dying frees what the character had reserved (a deer, a mine) at once, rather than
    // when the pool next hands the character out.
    character.onDeath.AddListener(lifeToken(), [this] { ResetWithoutHunger(); });
}

std::optional<Vector3> StateController::IntersectionSpot(const Harvestable& target) {
    if (target.intersectionPoint) return target.intersectionPoint->position();
    if (!reportedSpot_) {
        reportedSpot_ = true;
        Log::Error("StateController on \"" + gameObject().name + "\": target \"" +
                   target.gameObject().name + "\" has no intersectionPoint; it is not approached");
    }
    return std::nullopt;
}
