/*
 * Spawns the game's visual feedback in team colours and reports palette arrays that lack a team.
 * Blood comes from the object pooler, icons and labels from the particle pooler, and health bars
 * are instantiated directly from a template. Awake looks both poolers up once, and a spawner whose
 * pooler is missing does nothing. An icon's landing can lead back into SpawnFeedBackUp, which
 * makes the label.
 */
#include "presentation/PalletManger.h"

#include <string>

#include "entities/HealthBar.h"
#include "entities/LivingCharacter.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/BillBoard.h"
#include "presentation/ObjectPooler.h"
#include "presentation/ParticlePooler.h"

namespace {
const std::string kBloodPool = "Blood";
const std::string kIconPool = "Animated";
const std::string kTextPool = "AnimatedText";
const Vector3 kBloodLift{0, 0.5f, 0};
const Vector3 kLabelLift{0, 0.3f, 0};

}  // namespace

void PalletManger::Awake() {
    _pooler = ParticlePooler::instance();
    _objPooler = ObjectPooler::instance();
    const std::string where = "PalletManger on '" + gameObject().name + "': ";
    if (!_pooler) Log::Error(where + "the scene has no ParticlePooler; no icons or labels");
    if (!_objPooler) Log::Error(where + "the scene has no ObjectPooler; no blood");
}

// Has calls this when the team's index is not below the size: with 3 entries, Pink (3) fails the
// test 3 < 3.
void PalletManger::ReportMissing(const char* what, TeamType team, std::size_t size) const {
    Log::Error("PalletManger on '" + gameObject().name + "': " + what + " has " +
               std::to_string(size) + " entries, none for team " + TeamTypeName(team));
}

void PalletManger::SpawnBlood(Vector3 _position, TeamType _team) {
    if (!_objPooler) return;  // reported at creation
    _objPooler->SpawnFromPool(kBloodPool + TeamTypeName(_team), _position + kBloodLift,
                              Math::Identity(), &transform());
}

void PalletManger::SpawnFeedBack(ResourceType _type, Vector3 spawnPos, Transform* _parent,
                                 int count, bool withText, bool textWithOffset,
                                 Transform* startParent, Callback _callback, Signal* onValueEmty) {
    if (!_pooler) return;  // reported at creation
    Transform* destination = _parent ? _parent : &transform();
    OnFeedBackEnd landing;
    // Filled in only when the label belongs at the destination; otherwise landing stays empty and
    // the flight ends without a label.
    if (withText && !startParent)
        landing = [this](Transform& p, int c, bool o) { SpawnFeedBackUp(&p, c, o); };
    AnimatedFeedBack* icon = _pooler->SpawnFromPool(kIconPool + ResourceTypeName(_type), spawnPos,
                                                    Random::rotationUniform(), &transform());
    // This exit skips the label as well and never runs _callback, so callers cannot count on
    // _callback when no icon is available.
    if (!icon) return;  // the pooler said which pool is missing
    icon->MoveOnWorld(std::move(landing), jumpTime, jumpPower, destination, count, textWithOffset,
                      std::move(_callback), onValueEmty, false);
    // Excludes the landing label above, so one call gives at most one label: a count of 5 shows as
    // -5 here or as +5 on landing.
    if (withText && startParent) SpawnFeedBackUp(startParent, -count, textWithOffset);
}

void PalletManger::SpawnFeedBackUp(Transform* _parent, int count, bool withOffset) {
    if (!_pooler) return;
    if (!_parent) {
        Log::Error("PalletManger.SpawnFeedBackUp: no transform to show " +
                   AnimatedFeedBack::SignedLabel(count) + " at");
        return;
    }
    AnimatedFeedBack* label = _pooler->SpawnFromPool(kTextPool, _parent->position() + kLabelLift,
                                                     Math::Identity(), &transform());
    if (!label) return;
    // The null first argument means a label's own landing raises no further label.
    label->MoveOnLocal(nullptr, _parent, jumpTime, jumpPower, nullptr, count, false, withOffset);
}

void PalletManger::SpawnHealthBar(LivingCharacter& _caller, Transform* _bindTransform) {
    const std::string where =
        "PalletManger.SpawnHealthBar for '" + _caller.gameObject().name + "': ";
    if (!_bindTransform) {
        Log::Error(where + "no transform to bind the bar to (is `_headPoint` set?)");
        return;
    }
    if (!_healthBar) {
        Log::Error(where + "the palette has no `_healthBar` template");
        return;
    }
    GameObject& copy =
        scene().Instantiate(_healthBar, _bindTransform->position(), Math::Identity(), &transform());
    auto* billboard = copy.GetComponentInChildren<BillBoard>(true);
    // The search starts at the billboard, not at the copy's root, so a HealthBar outside the
    // billboard's branch counts as missing.
    auto* bar = billboard ? billboard->GetComponentInChildren<HealthBar>(true) : nullptr;
    if (!bar) {
        Log::Error(where + "the template '" + _healthBar.name + "' has no " +
                   (billboard ? "HealthBar under its BillBoard" : "BillBoard") +
                   "; the copy is destroyed");
        scene().Destroy(copy);
        return;
    }
    // The references are set before the listeners are added, so no signal reaches a half-connected
    // bar.
    billboard->_bindTransform = _bindTransform;
    // This is the copy's root, which differs from the billboard's own object when the template
    // keeps its BillBoard lower down.
    billboard->_parentTransform = &copy.transform();
    bar->_character = &_caller;
    // Both listen with the bar's liveness: a bar removed at a death no longer hears the
    // character in its next life.
    _caller.onValueChange.AddListener(bar->lifeToken(), [bar] { bar->Recolor(); });
    _caller.onValueEnd.AddListener(billboard->lifeToken(),
                                   [billboard] { billboard->DestroyObject(); });
}
