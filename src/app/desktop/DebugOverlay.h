#pragma once

#include <array>

class Scene;

// The F3 window (Dear ImGui): frame time, the active characters per team and kind, the
// agents in the crowd, the ledger, and the island the player stands nearest to. Reads the
// game through its controller (GameManager::instance()); shows what is missing instead.
class DebugOverlay {
public:
    bool visible = false;

    // Frame time of the last frame (seconds, as measured, before any clamp).
    void Measure(float frameSeconds);
    // Inside an ImGui frame.
    void Draw(Scene& scene, int drawnShapes, int drawnWidgets);

private:
    std::array<float, 120> frames_{};
    int next_ = 0;
    int filled_ = 0;
};
