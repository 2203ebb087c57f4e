#pragma once

#include <array>
#include <string>

#include "content/scene/GameSceneParts.h"
#include "host/math/Math.h"

class Bot;
class Scene;

// What the bot did in a desktop game, for the line `islands play --bot` prints at the end:
// Blue's fighters, hunters and miners (the counters' numbers, the hero among the fighters)
// at the first frame and now, and how far the hero travelled over the ground and the sea.
// A new build of the scene (Next, Restart) starts the count again.
class BotSummary {
public:
    explicit BotSummary(const Bot& bot) : bot_(bot) {}

    void Attach(const GameSceneParts& parts);
    // Between frames (before each one, and once at the end).
    void Measure(const Scene& scene);
    // One line, without a line break.
    std::string Line() const;

private:
    std::array<int, 3> Count() const;

    const Bot& bot_;
    GameSceneParts parts_;
    // Blue's fighters, hunters and miners; -1 before the first count.
    std::array<int, 3> first_{-1, -1, -1};
    std::array<int, 3> now_{-1, -1, -1};
    bool hasLast_ = false;
    Vector3 last_{0, 0, 0};
    float travelled_ = 0;  // units, across (y ignored)
    long long frames_ = 0;
    double time_ = 0;
};
