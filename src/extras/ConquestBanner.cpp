/*
 * Announces islands that turn Blue and sends the workers gained flying to their counters. It works
 * in two steps: LateUpdate notices the new team by comparing it with the remembered one and calls
 * Show, which counts the workers and marks the entry pending; the island's onTeamChange later
 * calls Arrived, which launches the numbers. The counts wait in watched_ between the two, while
 * the banner's own timer runs in LateUpdate.
 */
#include "extras/ConquestBanner.h"

#include <string>

#include "entities/LivingCharacter.h"
#include "extras/FlyingNumber.h"
#include "extras/GameRecord.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "presentation/PalletManger.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
constexpr float kPop = 0.25f;  // seconds the banner takes to grow in

int Alive(const std::vector<LivingCharacter*>& list) {
    int n = 0;
    for (const LivingCharacter* c : list)
        if (c && !c->destroyed()) ++n;
    return n;
}

// A widget's centre in the canvas units of a lower-left-anchored child of `parent`.
Vector2 CentreIn(RectTransform& widget, RectTransform& parent) {
    // Screen pixels are measured from the parent's lower-left corner and divided by the canvas
    // scale: a centre at 300, a parent at 100 and a scale of 2 give 100. A missing or zero scale
    // counts as 1.
    const Rect w = widget.screenRect(), p = parent.screenRect();
    Canvas* canvas = parent.canvas();
    const float scale = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
    return {(w.center().x - p.x) / scale, (w.center().y - p.y) / scale};
}
}  // namespace

void ConquestBanner::Watch(const std::vector<Island*>& islands) {
    watched_.clear();
    for (Island* island : islands) {
        // The present team is stored as the starting point, so islands that are Blue already are
        // not announced.
        watched_.push_back({island, island->team});
        island->onTeamChange.AddListener(lifeToken(), [this, island] { Arrived(*island); });
    }
}

void ConquestBanner::LateUpdate() {
    GameManager* game = GameManager::instance();
    Level* level = game && game->_generator ? game->_generator->level() : nullptr;
    if (!level || !level->_generator) return;
    const std::vector<Island*>& islands = level->_generator->islands();
    // On the first pass watched_ is empty, so this is also what subscribes to the islands.
    if (watched_.size() != islands.size()) Watch(islands);
    for (Watched& w : watched_) {
        if (w.island->team == w.team) continue;
        // Updated even when nothing is shown, so a change made while the game is off is not
        // announced later.
        w.team = w.island->team;
        if (w.team == TeamType::Blue && game->gameOn()) Show(w);
    }
    if (!shown_) return;
    shownFor_ += Time::deltaTime();
    const float grow = Math::Clamp01(shownFor_ / kPop);
    // Grows from 0.6 with a slight overshoot: 0.94 halfway, almost 1.08 just before the end, then
    // exactly 1 once the extra term drops out.
    const float s = 0.6f + 0.4f * (1 - (1 - grow) * (1 - grow)) + 0.08f * (grow < 1 ? grow : 0);
    if (_banner) _banner->transform().localScale = {s, s, 1};
    if (shownFor_ >= showTime) {
        shown_ = nullptr;
        if (_banner) _banner->SetActive(false);
    }
}

void ConquestBanner::Show(Watched& w) {
    // The old owner's workers stay on the island and turn Blue when the conquest ends.
    w.hunters = Alive(w.island->hunters());
    w.miners = Alive(w.island->miners());
    // Tells Arrived that these counts are fresh; team changes that Show did not announce find it
    // false and send nothing.
    w.pending = true;
    if (_record) _record->IslandTaken();
    // There is one banner, so a second conquest replaces the first and restarts the time, while
    // each island keeps its own pending numbers.
    shown_ = w.island;
    shownFor_ = 0;
    if (_name) {
        _name->text = w.island->name();
        GameManager* game = GameManager::instance();
        PalletManger* pallet = game && game->_ui ? game->_ui->_pallet : nullptr;
        const auto blue = static_cast<std::size_t>(TeamType::Blue);
        if (pallet && pallet->uiColors.size() > blue) _name->color = pallet->uiColors[blue];
    }
    if (_line) {
        std::string line = "is yours!";
        if (w.hunters + w.miners > 0)
            line += "  +" + std::to_string(w.hunters) + " hunters  +" + std::to_string(w.miners) +
                    " miners";
        _line->text = line;
    }
    if (_banner) {
        _banner->transform().localScale = {0.6f, 0.6f, 1};
        _banner->SetActive(true);
    }
}

void ConquestBanner::Arrived(Island& island) {
    for (Watched& w : watched_) {
        if (w.island != &island || !w.pending) continue;
        w.pending = false;
        if (island.team != TeamType::Blue) return;  // taken back within the delay
        Fly(w.hunters, "hunters", _huntersTarget, 0);
        Fly(w.miners, "miners", _minersTarget, 0.15f);
    }
}

void ConquestBanner::Fly(int count, const char* what, RectTransform* target, float delay) {
    auto* here = GetComponent<RectTransform>();
    // With no workers of this kind, or a widget missing, no number is made.
    if (count <= 0 || !target || !here || !_flyingNumber || !gameObject().activeInHierarchy())
        return;
    GameObject& o = scene().Instantiate(_flyingNumber, &transform());
    o.name = std::string("Flying ") + what;
    if (auto* label = o.GetComponent<Text>()) label->text = "+" + std::to_string(count);
    auto* flight = o.GetComponent<FlyingNumber>();
    if (!flight) return;
    // Numbers start from the banner's line, or from the centre of this widget when there is no
    // line.
    RectTransform* start = _line ? _line->GetComponent<RectTransform>() : nullptr;
    flight->from = start ? CentreIn(*start, *here) : CentreIn(*here, *here);
    flight->to = CentreIn(*target, *here);
    flight->delay = delay;
    if (auto* rect = o.GetComponent<RectTransform>()) rect->SetAnchoredPosition(flight->from);
    ++numbersSent_;
}
