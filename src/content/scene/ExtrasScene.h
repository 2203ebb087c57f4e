#pragma once

class GameContent;
class Scene;
struct GameSceneParts;

// What a player sees around the game's rules (src/extras): the first-minute hints, the
// conquest banner and the bonus badge in the in-game display, the win and loss panels with
// the level strip on the end screens, the pause screen's level strip on a canvas of its own
// (shown by the desktop while paused), and the game's record.
class ExtrasScene {
public:
    // After the display is made, before the level chooser: widgets on the display's screens.
    static void Display(Scene& s, const GameContent& content, GameSceneParts& p);
    // After the game controller, so that the record's pause and quit follow the controller's.
    static void Record(Scene& s, const GameContent& content, GameSceneParts& p);
};
