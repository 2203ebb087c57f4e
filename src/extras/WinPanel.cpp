/*
 * Fills the win screen in Show and animates it in Update from the one clock they share. Show
 * writes the texts and colours from the record, shrinks the stars to nothing and sets clock_ to 0;
 * before that Update returns at once. Afterwards star sizes and confetti places follow from clock_
 * alone, so another Show replays the whole sequence.
 */
#include "extras/WinPanel.h"

#include <cmath>

#include "extras/GameRecord.h"
#include "extras/LevelStrip.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace {
constexpr float kStarGap = 0.3f;  // seconds between stars
constexpr float kStarPop = 0.3f;  // seconds a star takes to pop in
const Color kConfetti[] = {{0.95f, 0.3f, 0.3f, 1},
                           {1.0f, 0.82f, 0.2f, 1},
                           {0.3f, 0.65f, 1.0f, 1},
                           {0.4f, 0.85f, 0.45f, 1},
                           {0.95f, 0.5f, 0.85f, 1}};

// Where piece i starts, from a fixed spread (the game's random source is left alone).
float Spread(std::size_t i, float k) { return std::fmod(static_cast<float>(i) * k, 1.0f); }
}  // namespace

std::string WinPanel::Clock(double seconds) {
    // Rounds before splitting into minutes and seconds, so 59.6 becomes 60 and reads "1:00", not
    // "0:60". A negative time reads "0:00".
    const long total = std::lround(seconds < 0 ? 0 : seconds);
    const long m = total / 60, s = total % 60;
    return std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

void WinPanel::Show() {
    if (!_record) return;
    const GameRecord& r = *_record;
    if (_title) _title->text = r.lastLevel() ? finale : victory;
    if (_time) {
        std::string line = "Time " + Clock(r.seconds());
        if (r.par() > 0) line += "   par " + Clock(r.par());
        _time->text = line;
    }
    if (_numbers)
        _numbers->text = "Islands taken " + std::to_string(r.islandsTaken()) +
                         "   Fighters bought " + std::to_string(r.fightersBought()) + "   lost " +
                         std::to_string(r.fightersLost());
    if (_note)
        _note->text = r.lastLevel() ? "Bonus levels follow: new archipelagos drawn at random"
                      : r.bonus()   ? "Bonus level " + std::to_string(r.level())
                                    : "";
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        if (!_stars[i]) continue;
        _stars[i]->color = static_cast<int>(i) < r.stars() ? starOn : starOff;
        // Stars rate the time against the par, so a level whose par is 0 hides them.
        _stars[i]->gameObject().SetActive(r.par() > 0);
        _stars[i]->transform().localScale = {0, 0, 1};
    }
    // The five colours repeat in order: piece 7 takes index 2, the blue. Entries of _confetti must
    // be set, because unlike the stars they are used without a null check.
    for (std::size_t i = 0; i < _confetti.size(); ++i)
        if (auto* image = _confetti[i]->GetComponent<Image>())
            image->color = kConfetti[i % std::size(kConfetti)];
    if (_levels) _levels->Refresh();
    clock_ = 0;
}

void WinPanel::Update() {
    if (clock_ < 0) return;
    clock_ += Time::deltaTime();
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        if (!_stars[i]) continue;
        // Star i starts i * 0.3 s after Show. At 0.45 s star 0 has its full size, star 1 is
        // halfway (t = 0.5) and star 2 is still held at 0 by the clamp.
        const float t = Math::Clamp01((clock_ - kStarGap * static_cast<float>(i)) / kStarPop);
        // Overshoots a little, then settles.
        const float s = t < 1 ? t * (1.25f - 0.25f * t) + 0.3f * std::sin(t * 3.14159f) : 1;
        _stars[i]->transform().localScale = {s, s, 1};
    }
    auto* area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->rect();
    const bool falling = clock_ < celebration;
    for (std::size_t i = 0; i < _confetti.size(); ++i) {
        RectTransform* piece = _confetti[i];
        // Once `celebration` has passed, this hides the pieces; a new Show sets the clock back and
        // they reappear.
        piece->gameObject().SetActive(falling);
        if (!falling) continue;
        const float speed = 0.35f + 0.35f * Spread(i, 0.754f);
        // Measured in panel heights from the lower edge: pieces start at 1.05 to 1.35, above the
        // top, and fall 0.35 to 0.7 a second. Piece 0 has a spread of 0, so it starts at 1.05 and
        // reaches the edge after 1.05 / 0.35 = 3 s.
        const float y = r.height * (1.05f + 0.3f * Spread(i, 0.377f) - speed * clock_);
        const float x =
            r.width * Spread(i, 0.618f) + 40 * std::sin(clock_ * 3 + static_cast<float>(i));
        piece->SetAnchoredPosition({x, y});
        piece->transform().SetLocalEulerAngles({0, 0, clock_ * 240 + static_cast<float>(i) * 37});
    }
}
