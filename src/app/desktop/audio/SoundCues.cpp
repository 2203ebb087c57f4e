/*
 * Compares the scene as it stands after a frame with what was remembered from the look before, and
 * turns the differences into sounds with a gain. Observe does the comparing and refreshes the
 * remembered state in the same pass, even when it gives out no cues. The state is keyed by object
 * address, so Forget drops it when the scene's load count changes. The win and the loss arrive
 * differently: listeners set flags during play and the next look turns them into cues. Observe
 * belongs once after each frame, because arrows are judged by consecutive frame numbers.
 */
#include "app/desktop/audio/SoundCues.h"

#include <algorithm>

#include "economy/GlobalStorage.h"
#include "entities/Arrow.h"
#include "entities/LimitlessHarvester.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingDeer.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/GameManager.h"
#include "host/render/AnimationController.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "world/Island.h"

namespace {
constexpr const char* kStrokeTrigger = "Intersect";
constexpr std::size_t kBlue = static_cast<std::size_t>(TeamType::Blue);
// Columns of a team's row in the ledger. kGold is the larger index, so a row longer than kGold
// holds both.
constexpr std::size_t kMeat = 0, kGold = 1;
}  // namespace

// With the present limits a distance of 60 gives 30 / 60 = 0.5. Just short of 120 the gain is
// still about 0.25, and from there it drops straight to 0.
float SoundCues::GainAt(float distance) {
    if (distance >= kSilent) return 0;
    return distance <= kFullGain ? 1.0f : kFullGain / distance;
}

// After a reload a new object may sit at an old one's address, and a leftover entry would then be
// compared with the wrong thing. gold_ and meat_ are not reset here; the quiet look that follows
// overwrites them if it finds the ledger.
void SoundCues::Forget() {
    seen_.clear();
    arrowSeen_.clear();
    teams_.clear();
    pressed_.clear();
    won_ = lost_ = false;
    first_ = true;
}

std::vector<SoundCues::Cue> SoundCues::Observe(Scene& scene) {
    if (scene.loadCount() != load_) {
        load_ = scene.loadCount();
        Forget();
        // The controller of this build; the listeners go with it at the next reload.
        if (auto* game = scene.FindObjectOfType<GameManager>()) {
            // Added only in this branch, so a controller gets one listener of each kind per load.
            // They capture `this`, so this object has to live as long as the controller can
            // signal.
            game->onGameWin.AddListener([this] { won_ = true; });
            game->onGameLose.AddListener([this] { lost_ = true; });
        }
    }
    std::vector<Cue> cues;
    // On a quiet look all the comparisons below still run and store their values; only the cues
    // are held back.
    const bool quiet = first_;
    first_ = false;
    Camera* camera = Camera::main();
    // Without a camera, distances are measured from the world's origin.
    const Vector3 ear = camera ? camera->transform().position() : Vector3{0, 0, 0};
    auto at = [&](Sound s, const Transform& where) {
        if (quiet) return;
        const float gain = GainAt(Math::Magnitude(where.position() - ear));
        if (gain > 0) cues.push_back({s, gain});
    };
    auto now = [&](Sound s) {
        if (!quiet) cues.push_back({s, 1.0f});
    };

    for (Harvestable* h : scene.FindObjectsOfType<Harvestable>()) {
        auto [entry, fresh] = seen_.try_emplace(h);
        Seen& seen = entry->second;
        const int value = h->currValue();
        // One coming into view (its island switched on, its pool handing it out) is news
        // only from its second look on.
        const bool known = !fresh && !quiet;
        // The old value has to be read before it is overwritten: 5 before and 3 now is a loss,
        // which the branches below turn into a sound.
        const int before = seen.value;
        seen.value = value;
        if (auto* character = dynamic_cast<LivingCharacter*>(h)) {
            if (auto* animator = character->gameObject().GetComponent<AnimationController>()) {
                const int strokes = animator->setCount(kStrokeTrigger);
                const Harvestable* target = character->currentTarget();
                // The trigger count is compared with the last look's, so several strokes within
                // one frame make one cue. A character sounds when its target is another character,
                // and a Player type also when it is a deer. With no target both casts give null
                // and nothing sounds.
                if (!fresh && strokes > seen.strokes &&
                    (dynamic_cast<const LivingCharacter*>(target) ||
                     (dynamic_cast<const LivingDeer*>(target) &&
                      character->_type == LivingType::Player)))
                    at(Sound::Stroke, character->transform());
                seen.strokes = strokes;
            }
            if (known && value < before) at(Sound::Hit, character->transform());
            if (dynamic_cast<LivingPlayer*>(character)) {
                // Only the crossing into or out of OnShip counts; staying in either state is
                // silent.
                const JumpingState was = seen.jump;
                seen.jump = character->_jumpState;
                if (was != JumpingState::OnShip && seen.jump == JumpingState::OnShip)
                    now(Sound::Board);
                if (was == JumpingState::OnShip && seen.jump != JumpingState::OnShip)
                    now(Sound::Land);
            }
        } else if (dynamic_cast<LivingDeer*>(h)) {
            // A drop from 3 to 1 is a Hit, a drop from 1 to 0 a DeerFall, never both.
            if (known && value < before)
                at(value == 0 ? Sound::DeerFall : Sound::Hit, h->transform());
        } else if (dynamic_cast<LimitlessHarvester*>(h)) {
            if (known && value < before) at(Sound::Mining, h->transform());
        } else if (dynamic_cast<Storage*>(h)) {
            if (known && value > before) at(Sound::CoinDepot, h->transform());
        }
    }
    // An arrow is shown while its pool has it out, from the shot to the arrival.
    const long long frame = scene.frameCount();
    for (Arrow* arrow : scene.FindObjectsOfType<Arrow>()) {
        // A pooled arrow keeps its address, so having an entry does not mean it was out just now.
        // Last noted in frame 10 and seen in 11, it is the same flight (10 < 10 fails); seen next
        // in 13, it is a new shot (10 < 12).
        auto [it, fresh] = arrowSeen_.try_emplace(arrow, frame);
        if (fresh || it->second < frame - 1) at(Sound::Arrow, arrow->transform());
        it->second = frame;
    }
    for (Island* island : scene.FindObjectsOfType<Island>()) {
        // The first sight of an island only records its team, since try_emplace leaves an existing
        // entry as it is.
        auto [it, fresh] = teams_.try_emplace(island, island->team);
        if (!fresh && it->second != island->team) now(Sound::Conquest);
        it->second = island->team;
    }
    // Both sizes are checked before any indexing; while the ledger is absent or too short, the
    // last known amounts stay.
    if (auto* ledger = scene.FindObjectOfType<GlobalStorage>();
        ledger && ledger->resourses.size() > kBlue && ledger->resourses[kBlue].size() > kGold) {
        const int gold = ledger->resourses[kBlue][kGold];
        const int meat = ledger->resourses[kBlue][kMeat];
        // Both cues can come from one look: gold going from 10 to 7 while meat goes from 2 to 3
        // sounds Buy and CoinCounter.
        if (gold < gold_) now(Sound::Buy);
        if (gold > gold_ || meat > meat_) now(Sound::CoinCounter);
        gold_ = gold;
        meat_ = meat;
    }
    for (Button* button : scene.FindObjectsOfType<Button>()) {
        // A button not seen before gets an entry of false, so one already down at its first sight
        // after the quiet look counts as a tap.
        bool& was = pressed_[button];
        if (button->isPressed() && !was) now(Sound::Tap);
        was = button->isPressed();
    }
    if (won_) now(Sound::Win);
    if (lost_) now(Sound::Loss);
    // Cleared after use, so that each signal sounds once and not on every later frame.
    won_ = lost_ = false;
    return cues;
}
