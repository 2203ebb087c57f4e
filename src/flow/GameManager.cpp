/*
 * Runs a game from start-up to the scene reload, with gameOn_ deciding what may happen. Load has
 * the Generator build the level, hands its player to the input and the camera, then starts the
 * game. Win and Lose meet in EndGame, which closes the game and clears the "load" flag. While
 * gameOn_ is true, pausing and quitting save and set that flag, and the next Load resumes from it.
 */
#include "flow/GameManager.h"

#include <string>

#include "core/GameTime.h"
#include "economy/GlobalStorage.h"
#include "flow/CountDisplay.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Time.h"
#include "host/services/Log.h"
#include "host/services/Store.h"
#include "host/tween/Tweens.h"
#include "presentation/CamController.h"
#include "presentation/Hapticer.h"
#include "presentation/Inputer.h"
#include "presentation/ObjectPooler.h"

namespace {
const std::string kLoadKey = "load";  // 1: a saved game waits to be resumed
constexpr int kTargetFrameRate = 60;
constexpr int kSuccessPulse = 1;
constexpr int kFailurePulse = 3;
}  // namespace

bool GameManager::HasReferences() const {
    const std::string where = "GameManager '" + name() + "': ";
    const char* missing = nullptr;
    // The order matters: _ui is tested before its own members are read further down. Only the
    // first gap found is reported.
    if (!_ui)
        missing = "`_ui` (UIManager) is not set";
    else if (!_generator)
        missing = "`_generator` (Generator) is not set";
    else if (!_pooler)
        missing = "`_pooler` (ObjectPooler) is not set";
    else if (!_inputer)
        missing = "`_inputer` (Inputer) is not set";
    else if (!_camera)
        missing = "`_camera` (CamController) is not set";
    else if (!_ui->_globalStorage)
        missing = "the UIManager's `_globalStorage` (GlobalStorage) is not set";
    else if (!_ui->_fighterDisplay)
        missing = "the UIManager's `_fighterDisplay` (CountDisplay) is not set";
    if (!missing) return true;
    Log::Error(where + missing + "; the game cannot start");
    return false;
}

void GameManager::Load() {
    Tweens::KillAll(false);
    Time::SetTargetFrameRate(kTargetFrameRate);
    _hapticer = GetComponent<Hapticer>();
    if (!HasReferences()) return;
    if (!_hapticer)
        Log::Error("GameManager '" + name() +
                   "': no Hapticer on the controller's object; wins and losses play no pulse");
    // Comes before the level is built, because the player the level supplies is a pooled object.
    _pooler->CustumAwake();
    _ui->RenewUI(GameTime::Load);
    if (Store::GetInt(kLoadKey, 0) == 1) {
        // A resumed game returns by two routes: islands and fighter counts through the Generator,
        // the ledger through LoadGame.
        _generator->Load(true, _ui->_fighterDisplay->GetLoad());
        LoadGame();
    } else {
        _generator->Load(false, {});
    }
    Level* level = _generator->level();
    // The pointer alone proves nothing: the Generator keeps it even when Level::Initialize gives
    // up halfway, and only created() tells that the build was completed.
    if (!level || !level->created()) {
        // Generator or Level said what was missing; without a level there is no player.
        Log::Error("GameManager '" + name() + "': no level was built; the game cannot start");
        return;
    }
    if (!level->_player) {
        Log::Error("GameManager '" + name() +
                   "': the level built no player character; the game cannot start");
        return;
    }
    _inputer->Initialize(level->_player);
    _camera->Initialize(level->_player);
    // Has to precede GameStart, since from then on a pause or quit saves.
    ReadyWhatASaveWrites(*level);
    onGameLoad();
    gameOn_ = false;
    GameStart();
}

void GameManager::ReadyWhatASaveWrites(Level& level) {
    // The ledger and the counters would fill on their first frame, but the host may pause or
    // quit the app before that frame (a window event while the level loads), and the save
    // would then write no ledger rows and no armies.
    _ui->_globalStorage->CustumAwake();
    if (level._generator) _ui->_fighterDisplay->Recalculate(*level._generator);
}

void GameManager::GameStart() {
    if (!_ui) return;
    _ui->RenewUI(GameTime::Start);
    onGameStart();
    // Set last, so while the onGameStart listeners run, Win and Lose are still ignored and a pause
    // saves nothing.
    gameOn_ = true;
}

void GameManager::Lose() { EndGame(false); }

void GameManager::Win() { EndGame(true); }

void GameManager::EndGame(bool won) {
    if (!gameOn_) return;
    _ui->RenewUI(won ? GameTime::Win : GameTime::Lose);
    if (won)
        onGameWin();
    else
        onGameLose();
    _inputer->on = false;
    if (_hapticer) _hapticer->PlaySimple(won ? kSuccessPulse : kFailurePulse);
    // Without this the next Load would resume a game that is already decided. With gameOn_ false
    // below, a later pause or quit cannot save and put the 1 back.
    Store::SetInt(kLoadKey, 0);  // flushed with the next save or by the host on quit
    gameOn_ = false;
}

void GameManager::Next() {
    Tweens::KillAll(false);
    onNext();
    scene().RequestReload();
}

void GameManager::Restart() {
    Tweens::KillAll(false);
    onRestart();
    scene().RequestReload();
}

void GameManager::SaveGame() {
    Level* level = _generator ? _generator->level() : nullptr;
    // Everything is checked before the first write, so a missing part leaves the previous save as
    // it was instead of half replaced.
    if (!level || !_ui || !_ui->_globalStorage || !_ui->_fighterDisplay) {
        Log::Error("GameManager '" + name() +
                   "': nothing saved: the level, ledger or fighter counter is missing");
        return;
    }
    level->SaveLevel();
    _ui->_globalStorage->Save();
    _ui->_fighterDisplay->Save();
    // Marks the save as resumable only after its parts are in the store; the one flush then covers
    // data and flag together.
    Store::SetInt(kLoadKey, 1);
    if (!Store::Flush())
        Log::Error("GameManager '" + name() + "': the saved game could not be written");
}

void GameManager::LoadGame() {
    if (_ui && _ui->_globalStorage) _ui->_globalStorage->Load();
}

void GameManager::OnApplicationPause(bool /*paused*/) {
    // Going to the background and coming back both save.
    if (gameOn_) SaveGame();
}

void GameManager::OnApplicationQuit() {
    // After a win, a loss or a failed start, quitting neither saves nor raises onGameExit.
    if (!gameOn_) return;
    SaveGame();
    onGameExit();
}
