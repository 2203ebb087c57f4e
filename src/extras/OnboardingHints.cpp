/*
 * Decides anew each frame which hints are up, from the hero's position, the island he is on and
 * the steps stored as learnt. LateUpdate runs in stages: the drag, the goal, the bookkeeping of
 * steps done, then one pointer. A pointer test that succeeds returns through Point, so the order
 * of the tests is their priority, and the code after the last one hides the pointer. GameStarted
 * must run first, since nothing shows until it sets active_.
 */
#include "extras/OnboardingHints.h"

#include <algorithm>
#include <cmath>

#include "core/ResourceType.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "economy/MarketMenu.h"
#include "economy/Ship.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "extras/GameRecord.h"
#include "extras/Progress.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"
#include "presentation/Inputer.h"
#include "presentation/Triggerer.h"
#include "world/Island.h"

namespace {
constexpr float kWalked = 2.0f;     // units the hero walks for the drag to count as learnt
constexpr float kHandCycle = 1.8f;  // seconds of one shown drag
const Vector2 kHandDrag{150, 190};  // canvas units the hand drags
constexpr float kAbove = 3.5f;      // units above its target the pointer points at
constexpr float kMargin = 0.12f;    // of the screen width, kept clear at the edges
constexpr float kBob = 18;          // canvas units the pointer bobs

// Gives 0 for a missing ledger or a table too small for the cell, which reads as low meat and as
// no gold.
int Cell(const GlobalStorage* ledger, ResourceType type) {
    if (!ledger) return 0;
    const auto& r = ledger->resourses;
    const auto blue = static_cast<std::size_t>(TeamType::Blue);
    const auto k = static_cast<std::size_t>(type);
    return r.size() > blue && r[blue].size() > k ? r[blue][k] : 0;
}

template <class T>
Vector3 ZoneOf(const T& thing) {
    return thing._triggerer ? thing._triggerer->transform().position()
                            : thing.transform().position();
}
}  // namespace

void OnboardingHints::GameStarted() {
    active_ = _record && _record->level() == 1 && !_record->resumed();
    // The start position is taken in the first frame that finds a hero, not here.
    haveStart_ = false;
    clock_ = 0;
    pointing_.clear();
    depot_ = nullptr;
    if (!active_) HideAll();
}

void OnboardingHints::Bought() {
    if (active_) Progress::Learn(Progress::kMarket);
}

bool OnboardingHints::handShown() const { return _hand && _hand->activeInHierarchy(); }

bool OnboardingHints::goalShown() const { return _goal && _goal->gameObject().activeInHierarchy(); }

void OnboardingHints::HideAll() {
    if (_hand) _hand->SetActive(false);
    if (_goal) _goal->gameObject().SetActive(false);
    if (_pointer) _pointer->SetActive(false);
    pointing_.clear();
}

void OnboardingHints::LateUpdate() {
    if (!active_) return HideAll();
    LivingPlayer* hero = _joystick ? _joystick->_player : nullptr;
    if (!hero || hero->destroyed()) return HideAll();
    clock_ += Time::deltaTime();
    const Vector3 at = hero->transform().position();
    if (!haveStart_) {
        heroStart_ = at;
        haveStart_ = true;
    }

    // The drag.
    if (!Progress::Learnt(Progress::kDrag)) {
        Vector3 walked = at - heroStart_;
        // Height is dropped, so going up or down alone teaches nothing.
        walked.y = 0;
        if (Math::SqrMagnitude(walked) >= kWalked * kWalked) Progress::Learn(Progress::kDrag);
    }
    const bool dragging = !Progress::Learnt(Progress::kDrag);
    if (_hand) {
        // Out of the way of the finger while it drags.
        _hand->SetActive(dragging && !_joystick->active());
        if (dragging)
            if (RectTransform* rect = _finger) {
                // Read once, before the first move; a later reading would take a displaced hand
                // for its home and the drag would creep.
                if (!haveHome_) {
                    handHome_ = rect->anchoredPosition();
                    haveHome_ = true;
                }
                // Press, drag up and to the right, hold, lift; again.
                const float t = std::fmod(clock_, kHandCycle) / kHandCycle;
                // The drag fills t from 0.15 to 0.65 and then holds. At t = 0.4 both drag and
                // eased are 0.5, so the hand is (75, 95) from home.
                const float drag = Math::Clamp01((t - 0.15f) / 0.5f);
                const float eased = drag * drag * (3 - 2 * drag);
                rect->SetAnchoredPosition(handHome_ + kHandDrag * eased);
                // Shrinks from 1.1 to 0.95 as it presses, without a jump at 0.15, and springs back
                // after 0.8 for the lift.
                const float press = t < 0.15f ? 1.1f - t : (t > 0.8f ? 1.1f : 0.95f);
                rect->transform().localScale = {press, press, 1};
            }
    }

    // The goal.
    if (!Progress::Learnt(Progress::kGoal) && _record && _record->islandsTaken() > 0)
        Progress::Learn(Progress::kGoal);
    if (_goal) _goal->gameObject().SetActive(!Progress::Learnt(Progress::kGoal));

    // One pointer, once the hero walks.
    Island* island = hero->currIsland();
    const bool home = island && island->team == TeamType::Blue && !hero->ship();
    if (hero->ship()) Progress::Learn(Progress::kShip);
    if (depot_) {
        // Stays true unless the depot is found here with something in it. Away from home the depot
        // is forgotten but the step is not learnt. depot_ is only compared, never read through, so
        // it may outlive its object.
        bool emptied = true;
        if (home)
            for (Storage* s : island->storages())
                if (s == depot_ && s->GetValue() > 0) emptied = false;
        if (emptied && home) Progress::Learn(Progress::kDepots);
        if (emptied) depot_ = nullptr;
    }
    // Placed after the bookkeeping above, so boarding a ship is learnt even though a hero on board
    // does not count as home.
    if (dragging || !home) {
        if (_pointer) _pointer->SetActive(false);
        pointing_.clear();
        return;
    }
    if (!Progress::Learnt(Progress::kDepots) && Cell(_ledger, ResourceType::Meat) <= lowMeat) {
        Storage* fullest = nullptr;
        for (Storage* s : island->storages())
            if (s->_type == ResourceType::Meat && s->team == TeamType::Blue &&
                s->GetValue() >= fullDepot && (!fullest || s->GetValue() > fullest->GetValue()))
                fullest = s;
        if (fullest) {
            // Remembered for the check above in later frames, which learns the step; it stays set
            // when the meat rises above lowMeat and the pointer goes.
            depot_ = fullest;
            return Point(Progress::kDepots, ZoneOf(*fullest), "Your meat waits here: walk in");
        }
    }
    Ship* ship = island->_ship();
    if (!Progress::Learnt(Progress::kShip) && _record && _record->fightersBought() > 0 && ship &&
        ship->team == TeamType::Blue)
        return Point(Progress::kShip, ZoneOf(*ship), "Board with your army");
    Market* market = island->_market();
    const bool menuOpen = _menu && _menu->gameObject().activeInHierarchy();
    if (!Progress::Learnt(Progress::kMarket) && market && market->team == TeamType::Blue &&
        !menuOpen && Cell(_ledger, ResourceType::Gold) >= cheapestUnit)
        return Point(Progress::kMarket, ZoneOf(*market), "Buy fighters here");
    if (_pointer) _pointer->SetActive(false);
    pointing_.clear();
}

void OnboardingHints::Point(const std::string& step, Vector3 world, const std::string& text) {
    // Set before the widget check, so pointing() reports the step even without a pointer.
    pointing_ = step;
    if (!_pointer) return;
    _pointer->SetActive(true);
    if (_pointerText) _pointerText->text = text;
    Camera* camera = Camera::main();
    auto* rect = _pointer->GetComponent<RectTransform>();
    auto* here = GetComponent<RectTransform>();
    if (!camera || !rect || !here) return;
    Canvas* canvas = here->canvas();
    const float scale = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Vector3 s = camera->WorldToScreenPoint(world + Vector3{0, kAbove, 0});
    // The projection is mirrored there, so x is flipped back; -h lies below the margin, so the
    // clamp lands on the bottom edge.
    if (s.z < 0) s = {w - s.x, -h, s.z};  // behind the camera: toward the bottom edge
    const float margin = kMargin * w;
    const Vector2 c{std::clamp(s.x, margin, w - margin), std::clamp(s.y, margin, h - margin)};
    // clamp returns an in-range value unchanged, so exact comparison is right.
    const bool inside = c.x == s.x && c.y == s.y;
    // The arrow points down at the target on screen, and toward it from the edge.
    Vector2 d = inside ? Vector2{0, -1} : Vector2{s.x - c.x, s.y - c.y};
    // Degrees from straight up, counter-clockwise: down gives a half turn, right gives -90.
    const float angle = std::atan2(-d.x, d.y) * 57.29578f;
    if (_arrow) _arrow->SetLocalEulerAngles({0, 0, angle});
    const float bob = kBob * std::sin(clock_ * 6.0f);
    const Rect area = here->screenRect();
    // Screen pixels become canvas units from this widget's lower-left corner: c.x = 880 with
    // area.x = 0 and a scale of 2 gives 440.
    rect->SetAnchoredPosition({(c.x - area.x) / scale, (c.y - area.y) / scale + bob});
}
