/*
 * Connects the game's events and the buttons to the record, hints, badge, army watch, end panels
 * and level strips. Start, win and loss go from GameManager to GameRecord, and the record's own
 * onEnd then brings up the matching panel. Connect only adds listeners; the work happens later,
 * when the events fire.
 */
#include "content/wiring/ExtrasWiring.h"

#include "content/scene/GameSceneParts.h"
#include "economy/Market.h"
#include "extras/ArmyWatch.h"
#include "extras/BonusBadge.h"
#include "extras/GameRecord.h"
#include "extras/LevelStrip.h"
#include "extras/LossPanel.h"
#include "extras/OnboardingHints.h"
#include "extras/WinPanel.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "host/scene/GameObject.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "world/IslandGenerator.h"

namespace {
void Tiles(LevelStrip* strip) {
    if (!strip) return;
    // Each listener keeps the tile's index, not the tile. Tiles must be in the strip before this
    // runs, as one added later gets no listener here.
    for (std::size_t i = 0; i < strip->tiles.size(); ++i)
        if (Button* b = strip->tiles[i].button)
            b->onClick.AddListener(strip->lifeToken(), [strip, i] { strip->Pick(i); });
}
}  // namespace

void ExtrasWiring::Connect(const GameSceneParts& p) {
    GameManager* game = p.game;
    GameRecord* record = p.record;
    if (!game || !record) return;
    OnboardingHints* hints = p.hints;
    BonusBadge* badge = p.bonusBadge;
    ArmyWatch* army = p.armyWatch;
    WinPanel* win = p.winPanel;
    LossPanel* loss = p.lossPanel;
    Canvas* pointers = p.pointerCanvas;
    Generator* generator = p.generator;

    // The level and its markets are looked up when the load event fires, not while Connect runs.
    game->onGameLoad.AddListener(army->lifeToken(), [army, generator] {
        army->Watch();
        // A spawn may have grown a pool.
        Level* level = generator ? generator->level() : nullptr;
        if (!level || !level->_generator) return;
        for (Market* m : level->_generator->GetMarkets())
            if (m) m->onNewSpawn.AddListener(army->lifeToken(), [army] { army->Watch(); });
    });
    game->onGameStart.AddListener(record->lifeToken(), [record] { record->GameStarted(); });
    if (hints) game->onGameStart.AddListener(hints->lifeToken(), [hints] { hints->GameStarted(); });
    if (badge) game->onGameStart.AddListener(badge->lifeToken(), [badge] { badge->GameStarted(); });
    game->onGameWin.AddListener(record->lifeToken(), [record] { record->GameEnded(true); });
    game->onGameLose.AddListener(record->lifeToken(), [record] { record->GameEnded(false); });
    // The panel is picked by won(), so the record must hold the result before it raises onEnd.
    record->onEnd.AddListener(record->lifeToken(), [record, win, loss, pointers] {
        // The screen-edge markers stay out of the end screens.
        if (pointers) pointers->SetEnabled(false);
        if (record->won() && win) win->Show();
        if (!record->won() && loss) loss->Show();
    });

    // Only the first buy button counts as a fighter for the record; the hints hear of all of them.
    if (p.buyButtons[0])
        p.buyButtons[0]->onClick.AddListener(record->lifeToken(),
                                             [record] { record->FighterBought(); });
    if (hints)
        for (Button* b : p.buyButtons)
            if (b) b->onClick.AddListener(hints->lifeToken(), [hints] { hints->Bought(); });
    Tiles(p.winLevels);
    Tiles(p.pauseLevels);
}
