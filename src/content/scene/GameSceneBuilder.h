#pragma once

#include <functional>
#include <vector>

#include "content/scene/GameSceneParts.h"
#include "host/scene/Scene.h"

class GameContent;
class RectTransform;

// Builds the game's scene: everything the game controller's start-up reaches. In creation
// order (which is also the order things wake in):
// - the main camera with the camera rig, turned to the follow angle;
// - the object pooler with every pool the logic asks for ("Player", "PlayerFighter",
//   "Fighter", "Hunter", "Miner", "Deer", "Arrow", "Blood" + each team) and the feedback
//   pooler ("AnimatedMeat", "AnimatedGold", "AnimatedText");
// - the team palette at the world origin, with the four team colours and the health bar;
// - the pointer canvas, below the display, where screen-edge pointers gather;
// - the display ("HUD" canvas, 1080 x 1920 reference): the UI manager and the ledger, and its
//   four groups: the loading screen; the in-game display (the joystick's touch area and
//   graphic, the level number, the team counters and resource numbers, the strength bar, the
//   mini-map, the buy and sail menus); the loss screen with Restart; the win screen with
//   Next; the fade on top;
// - the level chooser with one template per level of the content (LevelTemplate);
// - the game controller with the haptics player and the analytics forwarding, made last, so
//   that its creation (the start-up) finds everything else built and awake.
// The display's wiring (SceneWiring::Hud) is made before the controller wakes.
//
// The services (store, haptics, analytics, log) and the engine systems are the caller's to
// install before loading; the levels come from `content`, which must outlive the scene.
class GameSceneBuilder {
public:
    struct Hooks {
        // Runs at the end of every build, once every object exists and before any of them
        // wakes: the controller's start-up has not run yet (a listener on its onGameLoad
        // sees the level just built).
        std::function<void(GameSceneParts&)> beforeStart;
    };

    // A builder for Scene::Load (kept by the scene for its reloads). `parts`, when given, is
    // rewritten at every build and must outlive the scene.
    static Scene::Builder Builder(GameContent& content, GameSceneParts* parts = nullptr,
                                  Hooks hooks = {});
    static void Build(Scene& scene, GameContent& content, GameSceneParts& parts,
                      const Hooks& hooks = {});
    // The in-game display's pieces that nothing may cover: the counters, the resource
    // numbers, the level number, the strength bar and its legend, the mini-map and the two
    // menus. The screen-edge pointers keep off them, the mini-map off all the others.
    static std::vector<RectTransform*> HudPieces(const GameSceneParts& parts);
};
