/*
 * Follows the rivals' list of landings with an index and shows the latest one as a banner.
 * LateUpdate first checks whose list it is, then hands each unread landing to Show, then ages the
 * banner that is up. Show only sets the state, texts and starting size; the growth and the taking
 * down happen in LateUpdate, so a new landing restarts both.
 */
#include "extras/LandingBanner.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/ui/Text.h"
#include "presentation/PalletManger.h"
#include "rivals/Rivals.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
constexpr float kPop = 0.25f;  // seconds the banner takes to grow in
}  // namespace

const Rivals* LandingBanner::FindRivals() const {
    GameManager* game = GameManager::instance();
    Level* level = game && game->_generator ? game->_generator->level() : nullptr;
    if (!level || !level->_generator) return nullptr;
    return level->_generator->GetComponent<Rivals>();
}

void LandingBanner::LateUpdate() {
    // A new level (a reload) brings new rivals, whose landings count from none.
    if (const Rivals* now = FindRivals(); now != rivals_) {
        rivals_ = now;
        seen_ = 0;
    }
    GameManager* game = GameManager::instance();
    if (rivals_) {
        const auto& landings = rivals_->landings();
        // The index moves on even when a landing is not shown, so one met while the game is off is
        // dropped, not shown later. With two in one frame both count in warnings_, but the later
        // one stays up.
        for (; seen_ < landings.size(); ++seen_) {
            const Rivals::Landing& l = landings[seen_];
            if (l.island && game && game->gameOn()) Show(l.team, *l.island);
        }
    }
    if (!shown_) return;
    shownFor_ += Time::deltaTime();
    const float grow = Math::Clamp01(shownFor_ / kPop);
    // Overshoots before settling: 0.6 at the start, 0.94 halfway, close to 1.08 at the end of the
    // growth, then 1.
    const float s = 0.6f + 0.4f * (1 - (1 - grow) * (1 - grow)) + 0.08f * (grow < 1 ? grow : 0);
    if (_banner) _banner->transform().localScale = {s, s, 1};
    // Down at its time, or at once when the game ends (the end screens come up).
    if (shownFor_ >= showTime || !game || !game->gameOn()) {
        shown_ = nullptr;
        if (_banner) _banner->SetActive(false);
    }
}

void LandingBanner::Show(TeamType team, const Island& island) {
    shown_ = &island;
    team_ = team;
    shownFor_ = 0;
    ++warnings_;
    if (_title) {
        _title->text = std::string(TeamTypeName(team)) + " lands on " + island.name() + "!";
        GameManager* game = GameManager::instance();
        PalletManger* pallet = game && game->_ui ? game->_ui->_pallet : nullptr;
        const auto t = static_cast<std::size_t>(team);
        if (pallet && pallet->uiColors.size() > t) _title->color = pallet->uiColors[t];
    }
    if (_line) _line->text = "Defend your island!";
    if (_banner) {
        _banner->transform().localScale = {0.6f, 0.6f, 1};
        _banner->SetActive(true);
    }
}
