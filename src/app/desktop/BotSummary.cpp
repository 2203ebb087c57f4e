/*
 * Counts Blue's units and the hero's path between frames, then words them as one sentence. Attach
 * starts a fresh count for a newly built scene, Measure updates the figures, and Line only formats
 * what the last Measure left.
 */
#include "app/desktop/BotSummary.h"

#include <cmath>
#include <cstdio>

#include "app/bot/Bot.h"
#include "app/sim/Flags.h"
#include "core/TeamType.h"
#include "entities/LivingPlayer.h"
#include "flow/CountDisplay.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "presentation/Inputer.h"

void BotSummary::Attach(const GameSceneParts& parts) {
    parts_ = parts;
    first_ = now_ = {-1, -1, -1};
    hasLast_ = false;
    travelled_ = 0;
}

std::array<int, 3> BotSummary::Count() const {
    const CountDisplay* counters[] = {parts_.fighterCounter, parts_.hunterCounter,
                                      parts_.minerCounter};
    std::array<int, 3> n{-1, -1, -1};
    const auto blue = static_cast<std::size_t>(TeamType::Blue);
    // A missing counter, or one whose list does not reach Blue's index, leaves -1, so "unknown"
    // stays distinct from 0.
    for (std::size_t i = 0; i < n.size(); ++i)
        if (counters[i] && counters[i]->counts.size() > blue) n[i] = counters[i]->counts[blue];
    return n;
}

void BotSummary::Measure(const Scene& scene) {
    frames_ = scene.frameCount();
    time_ = scene.time();
    now_ = Count();
    // While the fighter count is unknown, each call tries again; after that the starting numbers
    // stay fixed.
    if (first_[0] < 0) first_ = now_;
    const LivingPlayer* hero = parts_.joystick ? parts_.joystick->_player : nullptr;
    if (!hero) return;
    const Vector3 at = hero->transform().position();
    // The first position after Attach only sets the start, otherwise the distance from the origin
    // would be added. Moving 3 in x and 4 in z adds 5.
    if (hasLast_) travelled_ += std::hypot(at.x - last_.x, at.z - last_.z);
    last_ = at;
    hasLast_ = true;
}

std::string BotSummary::Line() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  " (%d, %d and %d at the start); the hero travelled %.1f units; last %s",
                  first_[0], first_[1], first_[2], static_cast<double>(travelled_), bot_.doing());
    char head[96];
    std::snprintf(head, sizeof head, "the bot played %s (%.1f s of game): Blue has ",
                  Flags::Count(frames_, "frame").c_str(), time_);
    return head + Flags::Count(now_[0], "fighter") + ", " + Flags::Count(now_[1], "hunter") +
           " and " + Flags::Count(now_[2], "miner") + text;
}
