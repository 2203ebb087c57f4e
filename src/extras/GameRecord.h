#pragma once

#include <string>

#include "core/Signal.h"
#include "host/scene/Behaviour.h"

class GameManager;
class GlobalStorage;
class LivingPlayer;
class UIManager;

// The facts of the game being played, as its end screens tell them: the level and whether
// it is a bonus level, the game time, the islands Blue took, the fighters the player bought
// and lost, the stars of a win and where the hero fell. The scene wires the game's moments,
// purchases, deaths and conquests to it; it changes nothing in the game.
//
// It also keeps what lives beside the saved game: the level reached and the stars (Progress)
// at the end of a game, and the game time played so far at every save, so that a resumed
// game goes on counting. A level chosen on a level strip (ChooseLevel) starts a new game of
// that level; the choice holds even when the app pauses or quits before the reload (so this
// must be made after the game controller, whose saves it follows).
class GameRecord : public Behaviour {
public:
    GameManager* _game = nullptr;
    UIManager* _ui = nullptr;
    GlobalStorage* _ledger = nullptr;  // filled from a saved game: a resumed game
    int levelCount = 0;                // levels the game ships; later numbers are bonus levels
    Signal onEnd;                      // the game just ended and the record is complete

    void GameStarted();
    void GameEnded(bool won);
    // Counted while a game is on only.
    void FighterBought();
    void FighterLost();
    void IslandTaken();

    // A new game of `level` (from 1): stores it as the level number with no saved game to
    // resume, and reloads.
    void ChooseLevel(int level);
    int chosenLevel() const { return chosen_; }  // 0 until ChooseLevel

    int level() const { return level_; }
    bool bonus() const { return levelCount > 0 && level_ > levelCount; }
    bool lastLevel() const { return level_ == levelCount; }
    bool resumed() const { return resumed_; }
    bool started() const { return started_; }
    bool ended() const { return ended_; }
    bool won() const { return won_; }
    // Game time played in this game, seconds (up to its end once it has ended); a resumed
    // game counts what was played before the save.
    double seconds() const;
    int islandsTaken() const { return islandsTaken_; }
    int fightersBought() const { return fightersBought_; }
    int fightersLost() const { return fightersLost_; }
    float par() const { return par_; }
    int stars() const { return stars_; }                   // of a win; 0 otherwise
    const std::string& fellOn() const { return fellOn_; }  // the island, or "" at sea

    // Stars of a win in `seconds` against `par`: 3 within par, 2 within half as long again,
    // else 1; none without a par.
    static int Stars(double seconds, float par);

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    bool playing() const { return started_ && !ended_; }
    void KeepChoice();

    int level_ = 1;
    bool started_ = false;
    bool ended_ = false;
    bool won_ = false;
    bool resumed_ = false;
    double startedAt_ = 0;
    double endedAt_ = 0;
    double before_ = 0;  // played before a resume
    int islandsTaken_ = 0;
    int fightersBought_ = 0;
    int fightersLost_ = 0;
    float par_ = 0;
    int stars_ = 0;
    std::string fellOn_;
    int chosen_ = 0;
};
