/*
 * Switches the display between widget groups as the game moves on, and keeps the level number in
 * step with the store. RenewUI is the entry: each moment picks a group for ActiveComponents, while
 * Load, Restart and Next go through LoadState, which also restarts the fade and rereads the level.
 * The text and slider setters address a widget by group and position, and quietly do nothing when
 * there is none.
 */
#include "flow/UIManager.h"

#include <limits>
#include <string>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/services/Store.h"
#include "host/tween/Tweens.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace {
const std::string kLevelKey = "_level";
const std::string kLevelLabel = "Level ";
const std::string kBadMoment = "Something Went Wrong in UI";
// Positions in `_components`, so they must follow the order in which that list is filled; loss
// comes before win.
constexpr int kLoadGroup = 0, kStartGroup = 1, kLoseGroup = 2, kWinGroup = 3;

// Empty entries are skipped, so a group may have unfilled slots.
void Show(const UIStruct& group, bool show) {
    for (Slider* s : group.sliders)
        if (s) s->gameObject().SetActive(show);
    for (Text* t : group.texts)
        if (t) t->gameObject().SetActive(show);
    for (GameObject* b : group.buttons)
        if (b) b->SetActive(show);
}
}  // namespace

void UIManager::RenewUI(GameTime gameTime) {
    switch (gameTime) {
        case GameTime::Load:
        case GameTime::Restart:
            LoadState();
            return;
        case GameTime::Start:
            ActiveComponents(kStartGroup);
            ChangeText({kStartGroup, 0}, kLevelLabel + std::to_string(level_));
            return;
        case GameTime::Win:
            ActiveComponents(kWinGroup);
            return;
        case GameTime::Lose:
            ActiveComponents(kLoseGroup);
            return;
        case GameTime::Next:
            // Only a damaged store holds the last number there is; going past it would wrap.
            if (level_ == std::numeric_limits<int>::max())
                Log::Warning("UIManager '" + name() + "': the level number " +
                             std::to_string(level_) +
                             " (damaged save) is the largest there is; it stays");
            else
                ++level_;
            // Must be stored before LoadState, which overwrites `level_` from the store: level 4
            // becomes 5, is saved, and is read back as 5.
            Store::SetInt(kLevelKey, level_);
            LoadState();
            return;
    }
    // Reached only by a moment that has no case above, since every case returns.
    Log::Error(kBadMoment);
    Log::Break();
}

void UIManager::LoadState() {
    Fade();
    ActiveComponents(kLoadGroup);
    level_ = Store::GetInt(kLevelKey, 1);
}

void UIManager::Fade() {
    if (!fadeImage) return;
    // A finished fade leaves the image transparent, so it is made opaque again before the next one
    // starts.
    if (fadeImage->color.a != 1.0f) fadeImage->color.a = 1.0f;
    Tweens::Fade(*fadeImage, 0.0f, fadeTime);
}

// Hides the other groups first and shows group `a` last, so a widget listed in two groups ends up
// visible. An `a` outside the list hides everything.
void UIManager::ActiveComponents(int a) {
    if (_components.empty()) return;
    for (int i = 0; i < static_cast<int>(_components.size()); ++i)
        if (i != a) Show(_components[static_cast<std::size_t>(i)], false);
    if (a >= 0 && a < static_cast<int>(_components.size()))
        Show(_components[static_cast<std::size_t>(a)], true);
}

void UIManager::ChangeText(Vector2Int dualIndex, const std::string& text) {
    if (dualIndex.x < 0 || dualIndex.y < 0) return;
    const auto x = static_cast<std::size_t>(dualIndex.x), y = static_cast<std::size_t>(dualIndex.y);
    // The group is checked first because the second test already indexes with x.
    if (x >= _components.size() || y >= _components[x].texts.size()) return;
    if (Text* label = _components[x].texts[y]) label->text = text;
}

// Null for an address outside the lists and also for an empty slot, so callers need just one test.
Slider* UIManager::SliderAt(Vector2Int dualIndex) const {
    if (dualIndex.x < 0 || dualIndex.y < 0) return nullptr;
    const auto x = static_cast<std::size_t>(dualIndex.x), y = static_cast<std::size_t>(dualIndex.y);
    if (x >= _components.size() || y >= _components[x].sliders.size()) return nullptr;
    return _components[x].sliders[y];
}

void UIManager::ChangeSliderMaxValue(Vector2Int dualIndex, float value) {
    if (Slider* slider = SliderAt(dualIndex)) slider->SetMaxValue(value);
}

void UIManager::ChangeSliderValue(Vector2Int dualIndex, float value) {
    if (Slider* slider = SliderAt(dualIndex)) slider->SetValue(value);
}
