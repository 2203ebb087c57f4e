#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "content/scene/GameSceneParts.h"

class Island;
class ProgressBar;

// Watches one simulated game and tells what happens in it: the start (level, islands, who
// holds them, their people), every conquest and the win or loss as they come, and, every
// `reportEvery` seconds of game time, one line per team that still plays: its spawns, the
// meat and gold paid into its ledger (deliveries, the hero's own mining and hunting) and
// taken out (meat eaten, gold spent), its people and its depots' stock. Ends with a summary
// table (or one JSON object). It also keeps what a report page plots: the conquests, the
// start and end, and every kSampleEvery seconds each team's fighters, meat and gold.
//
// Every line it prints carries game time only, so that a seed's event log replays exactly.
//
// Attach it in the scene builder's beforeStart hook (every build, so a reload is followed)
// and call AfterFrame after every frame.
class SimReport {
public:
    static constexpr int kTeams = 4;
    static constexpr double kSampleEvery = 5;  // seconds of game time between samples

    struct Conquest {
        double time = 0;  // seconds of game time
        std::string island, from, to;
    };
    struct Event {  // a mark on the timeline
        // A near-death is kept for the page only: the log's lines stay as they were.
        enum class Kind { Start, Conquest, Win, Loss, NearDeath };
        double time = 0;
        Kind kind = Kind::Start;
        std::string text;
        int team = -1;  // a conquest's new owner
    };
    struct Sample {
        double time = 0;
        std::array<int, kTeams> fighters{}, meat{}, gold{};  // meat and gold in the ledger
        std::array<int, kTeams> islands{};                   // islands held
        double hero = -1;  // the hero's lowest health since the last sample, 0..1; -1: none
    };
    struct Purchase {  // a character a market made
        double time = 0;
        int team = 0;
        int kind = 0;  // 0 fighter, 1 hunter, 2 miner
    };
    struct Ownership {  // an island's owners: from each time on, a team
        std::string island;
        std::vector<std::pair<double, int>> owners;
    };
    struct Phase {  // what the bot was about, from `from` to `to`
        double from = 0, to = 0;
        std::string name;  // "home", "sail", "fight", "retreat", "end"
    };
    // Below this share of its health the hero counts as nearly dead (once until it recovers
    // above kRecovered).
    static constexpr double kNearDeath = 0.2;
    static constexpr double kRecovered = 0.5;
    // What the run knows beyond the game itself, for the closing summary.
    struct Facts {
        std::uint64_t seed = 0;
        double speed = 0;  // game time over wall time; a measurement, shown in the summary only
        int errors = 0, warnings = 0;
        std::string save;       // where the game was saved; empty: not saved
        std::string saveError;  // why the game could not be saved to its file; empty: it was
        std::string stopped;    // the signal that ended the run early ("SIGTERM"); empty: none
        std::string botSkill;   // the bot's profile ("expert"); empty: nobody steered Blue
    };

    SimReport(std::FILE* out, ProgressBar& progress, double reportEvery);

    void Attach(GameSceneParts& parts);
    void AfterFrame(double time);
    // What the bot is doing now (Bot::doing()), for the phases on the page's timeline.
    void BotDoing(double time, const std::string& doing);
    // The phase a bot's doing belongs to.
    static std::string PhaseOf(const std::string& doing);
    // The teams' lines for the time since the last ones, if any has passed.
    void Finish(double time);
    // An event line of the run's own (a pause, say), not marked on the timeline.
    void Note(double time, const std::string& text) const { Line(time, text); }
    // The closing table, on the event lines' stream.
    void Summary(double time, const Facts& facts) const;
    // The closing summary as one JSON object (no line break inside).
    std::string SummaryJson(double time, const Facts& facts) const;

    bool ended() const { return won_ || lost_; }
    bool won() const { return won_; }
    bool lost() const { return lost_; }
    int conquests() const { return static_cast<int>(conquestList_.size()); }
    const std::vector<Conquest>& conquestList() const { return conquestList_; }
    // Islands Blue lost to another team, and islands one computer team took from another.
    int blueIslandsLost() const;
    int rivalConquests() const;
    const std::vector<Event>& events() const { return events_; }
    const std::vector<Sample>& samples() const { return samples_; }
    const std::vector<Purchase>& purchases() const { return purchases_; }
    const std::vector<Ownership>& ownership() const { return ownership_; }
    const std::vector<Phase>& phases() const { return phases_; }
    // The teams the summary and plots speak of: as many as the level has islands.
    int teamCount() const;
    int level() const;  // the level played, from 1; 0 before the start
    const std::string& levelName() const { return levelName_; }
    std::string Result() const;  // "won", "lost" or "undecided"

    // Game time as m:ss, in whole seconds gone by.
    static std::string Clock(double seconds);

private:
    struct Tally {
        int spawns = 0;
        int meatIn = 0, meatOut = 0, goldIn = 0, goldOut = 0;
    };
    void OnLoad();
    void OnLedger();
    void Interval(double time);
    void Line(double time, const std::string& text) const;
    // A line that is also on the timeline.
    void Mark(double time, Event::Kind kind, const std::string& text, int team = -1);
    void TakeSample(double time);
    int Ledger(int team, int resource) const;  // resource 0 meat, 1 gold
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
    double nextSample_ = 0;
    GameSceneParts parts_;
    std::vector<Island*> islands_;
    std::vector<int> teams_;  // each island's team as last seen
    std::vector<std::vector<int>> ledger_;
    std::array<Tally, kTeams> tally_{};
    bool resumed_ = false;
    bool won_ = false;
    bool lost_ = false;
    std::string levelName_;
    std::vector<Conquest> conquestList_;
    std::vector<Event> events_;
    std::vector<Sample> samples_;
    std::vector<Purchase> purchases_;
    std::vector<Ownership> ownership_;
    std::vector<Phase> phases_;
    double heroLow_ = -1;
    bool nearDead_ = false;
};
