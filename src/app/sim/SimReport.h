#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "content/scene/GameSceneParts.h"
#include "host/services/Log.h"

class Island;
class ProgressBar;

// Watches one simulated game and tells what happens in it: the start (level, islands, who
// holds them, their people), every conquest and the win or loss as they come, and, every
// `reportEvery` seconds of game time, one line per team that still plays: its spawns, the
// meat and gold paid into its ledger (deliveries, the hero's own mining and hunting) and
// taken out (meat eaten, gold spent), its people and its depots' stock. Ends with a summary
// table.
//
// Attach it in the scene builder's beforeStart hook (every build, so a reload is followed)
// and call AfterFrame after every frame.
class SimReport {
public:
    SimReport(std::FILE* out, ProgressBar& progress, double reportEvery);

    void Attach(GameSceneParts& parts);
    void AfterFrame(double time);
    // The teams' lines for the time since the last ones, if any has passed.
    void Finish(double time);
    // The closing table; `save` says where the game was saved (empty: not saved).
    void Summary(double time, const std::string& save) const;

    bool ended() const { return won_ || lost_; }
    bool won() const { return won_; }
    bool lost() const { return lost_; }
    int conquests() const { return conquests_; }

private:
    struct Tally {
        int spawns = 0;
        int meatIn = 0, meatOut = 0, goldIn = 0, goldOut = 0;
    };
    static constexpr int kTeams = 4;

    void OnLoad();
    void OnLedger();
    void Interval(double time);
    void Line(double time, const std::string& text) const;
    std::vector<std::vector<int>> LedgerTable() const;
    int Population(int team, int kind) const;  // kind 0 fighters, 1 hunters, 2 miners
    int Stock(int team, int resource) const;
    int IslandsOf(int team) const;

    std::FILE* out_;
    ProgressBar& progress_;
    double reportEvery_;
    double nextReport_;
    double lastReport_ = 0;
    double now_ = 0;
    GameSceneParts parts_;
    std::vector<Island*> islands_;
    std::vector<int> teams_;  // each island's team as last seen
    std::vector<std::vector<int>> ledger_;
    std::array<Tally, kTeams> tally_{};
    bool resumed_ = false;
    bool won_ = false;
    bool lost_ = false;
    int conquests_ = 0;
};

// Writes the game's log to stderr (clearing the progress bar's line first) and counts it.
class SimLogSink : public LogSink {
public:
    explicit SimLogSink(ProgressBar& progress) : progress_(progress) {}
    void Write(Level level, const std::string& text) override;
    int errors = 0;
    int warnings = 0;

private:
    ProgressBar& progress_;
    StderrLogSink stderr_;
};
