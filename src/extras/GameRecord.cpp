/*
 * Keeps one game's tallies between GameStarted, which clears them, and GameEnded, which freezes
 * the clock and settles the stars. The counting calls do nothing outside that span. Played time is
 * worked out from timestamps rather than summed each frame, so only its value at a pause or quit
 * needs saving. A chosen level takes over both of those hooks: once chosen_ is set they store the
 * choice again instead of the time.
 */
#include "extras/GameRecord.h"

#include "economy/GlobalStorage.h"
#include "entities/LivingPlayer.h"
#include "extras/LevelFacts.h"
#include "extras/Progress.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Time.h"
#include "host/services/Profile.h"
#include "host/services/Store.h"
#include "presentation/Inputer.h"
#include "world/Island.h"

namespace {
const std::string kPlayedKey = "game.seconds";  // game time of the saved game, in the Profile
const std::string kLevelKey = "_level";
const std::string kLoadKey = "load";
constexpr double kTwoStars = 1.5;  // times the par
}  // namespace

int GameRecord::Stars(double seconds, float par) {
    // Written so that a NaN par gives no stars too. With a par of 100, 100 s earns 3, 150 s earns
    // 2 and 151 s earns 1.
    if (!(par > 0)) return 0;
    if (seconds <= par) return 3;
    if (seconds <= par * kTwoStars) return 2;
    return 1;
}

double GameRecord::seconds() const {
    if (!started_) return 0;
    // With 120 s carried over, a start at 10 and the clock now at 40, this gives 150; after the
    // end endedAt_ replaces the clock, so it stands still.
    return before_ + ((ended_ ? endedAt_ : Time::timeAsDouble()) - startedAt_);
}

void GameRecord::GameStarted() {
    started_ = true;
    ended_ = won_ = false;
    islandsTaken_ = fightersBought_ = fightersLost_ = stars_ = 0;
    fellOn_.clear();
    level_ = _ui ? _ui->level() : 1;
    resumed_ = _ledger && _ledger->loaded;
    // A new game counts from 0 even if an older time is still in the Profile.
    before_ = resumed_ ? Profile::GetFloat(kPlayedKey, 0) : 0;
    if (before_ < 0) before_ = 0;
    startedAt_ = Time::timeAsDouble();
    par_ = 0;
    if (_game && _game->_generator)
        if (Level* l = _game->_generator->level())
            if (auto* facts = l->GetComponent<LevelFacts>()) par_ = facts->par;
    Progress::Reach(level_);
}

void GameRecord::GameEnded(bool won) {
    if (!playing()) return;
    endedAt_ = Time::timeAsDouble();
    ended_ = true;
    won_ = won;
    if (won) {
        // seconds() already stands still here, because endedAt_ and ended_ are set above.
        stars_ = Stars(seconds(), par_);
        if (!bonus()) Progress::Award(level_, stars_);
        Progress::Reach(level_ + 1);
    } else if (_game && _game->_inputer) {
        LivingPlayer* hero = _game->_inputer->_player;
        if (hero && hero->currIsland()) fellOn_ = hero->currIsland()->name();
    }
    Profile::Flush();
    onEnd();
}

void GameRecord::FighterBought() {
    if (playing()) ++fightersBought_;
}

void GameRecord::FighterLost() {
    if (playing()) ++fightersLost_;
}

void GameRecord::IslandTaken() {
    if (playing()) ++islandsTaken_;
}

void GameRecord::ChooseLevel(int level) {
    if (level < 1) return;
    chosen_ = level;
    KeepChoice();
    Store::Flush();
    if (_game) _game->Restart();
}

void GameRecord::KeepChoice() {
    Store::SetInt(kLevelKey, chosen_);
    Store::SetInt(kLoadKey, 0);  // the game left behind is not resumed
}

void GameRecord::OnApplicationPause(bool /*paused*/) {
    if (chosen_ > 0) {
        KeepChoice();
        Store::Flush();
        return;
    }
    if (!playing() || !(_game && _game->gameOn())) return;
    Profile::SetFloat(kPlayedKey, static_cast<float>(seconds()));
    Profile::Flush();
}

void GameRecord::OnApplicationQuit() {
    if (chosen_ > 0) {
        KeepChoice();  // the host flushes the store after the quit
        return;
    }
    if (!playing() || !(_game && _game->gameOn())) return;
    Profile::SetFloat(kPlayedKey, static_cast<float>(seconds()));
    Profile::Flush();
}
