#pragma once

#include <vector>

#include "core/Signal.h"
#include "core/Singleton.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Scene.h"  // Singleton::instance() needs FindObjectOfType's body

class CamController;
class Generator;
class Hapticer;
class Inputer;
class Level;
class ObjectPooler;
class UIManager;

// The entry of the game and the owner of its moments: load, start, win, loss, next and
// restart. The whole start-up runs when the controller is created; afterwards the
// archipelago (Win) and the joystick (Lose) call back in. The references are scene-set and
// required; the Hapticer sits on the controller's own object.
class GameManager : public Behaviour, public Singleton<GameManager> {
public:
    bool showEvents = false;  // editor display only
    Signal onGameLoad;        // level built, player handed out
    Signal onGameStart;
    Signal onGameLose;
    Signal onGameWin;
    Signal onGameExit;  // the app quit during a game, after saving
    Signal onNext;      // just before the reload for the next level
    Signal onRestart;   // just before the reload that repeats the level
    UIManager* _ui = nullptr;
    CamController* _camera = nullptr;
    Inputer* _inputer = nullptr;
    Generator* _generator = nullptr;
    ObjectPooler* _pooler = nullptr;

    // True between game start and the first win or loss.
    bool gameOn() const { return gameOn_; }

    void Load();
    void GameStart();
    // Each takes effect at most once per game; later calls are ignored.
    void Lose();
    void Win();
    // Both reload the scene; the level number is left alone.
    void Next();
    void Restart();
    // Islands, ledger, fighter counts, then "load" = 1 and a flush.
    void SaveGame();
    void LoadGame();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void Awake() override { Load(); }

private:
    bool HasReferences() const;
    // Fills the ledger (a new game) and counts the armies, so a save from here on is whole.
    void ReadyWhatASaveWrites(Level& level);
    void EndGame(bool won);

    Hapticer* _hapticer = nullptr;
    bool gameOn_ = false;
};
