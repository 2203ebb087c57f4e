/*
 * Turns a running game into log lines, plot data and a closing summary. Attach hooks the events of
 * the game and its ledger; OnLoad then lists the islands and takes the first sample, and from
 * there AfterFrame polls for new owners, the hero's health and due reports. OnLedger and the
 * markets' spawn events add to a tally per team, which Interval prints and empties. These events
 * bring no time with them, so what they record is stamped with the time AfterFrame last stored.
 * Finish closes the last interval, phase and sample once the frames are over.
 */
#include "app/sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/sim/Flags.h"
#include "app/sim/ProgressBar.h"
#include "content/templates/EffectTemplates.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "entities/LivingPlayer.h"
#include "entities/Storage.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "presentation/Inputer.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
std::string Team(int team) { return TeamTypeName(static_cast<TeamType>(team)); }

}  // namespace

// The first report is due after one full interval, not at 0: with 30 the lines come at 30, 60 and
// 90 seconds.
SimReport::SimReport(std::FILE* out, ProgressBar& progress, double reportEvery)
    : out_(out), progress_(progress), reportEvery_(reportEvery), nextReport_(reportEvery) {}

// Drops the island pointers of an earlier build, so that AfterFrame compares nothing until OnLoad
// has filled the lists anew. The emptied ledger_ differs in size from a filled table, which makes
// OnLedger store the next table without counting it.
void SimReport::Attach(GameSceneParts& parts) {
    parts_ = parts;
    islands_.clear();
    teams_.clear();
    ledger_.clear();
    GameManager* game = parts.game;
    game->onGameLoad.AddListener(game->lifeToken(), [this] { OnLoad(); });
    game->onGameWin.AddListener(game->lifeToken(), [this] {
        won_ = true;
        Mark(now_, Event::Kind::Win, "win: Blue holds every island");
    });
    game->onGameLose.AddListener(game->lifeToken(), [this] {
        lost_ = true;
        Mark(now_, Event::Kind::Loss, "loss: the player character is gone");
    });
    parts.ledger->onValueChange.AddListener(parts.ledger->lifeToken(), [this] { OnLedger(); });
}

void SimReport::OnLoad() {
    Level* level = parts_.generator ? parts_.generator->level() : nullptr;
    IslandGenerator* archipelago = level ? level->_generator : nullptr;
    // Without a level islands_ stays empty, so AfterFrame finds no conquests and takes no samples,
    // and teamCount() is 0.
    if (!archipelago) {
        Line(now_, "start failed: no level was built");
        return;
    }
    islands_ = archipelago->islands();
    resumed_ = parts_.ledger->loaded;
    levelName_ = level->name();
    Mark(now_, Event::Kind::Start,
         "start: level " + std::to_string(this->level()) + " \"" + levelName_ + "\", " +
             (resumed_ ? "resumed" : "new game") + ", " + std::to_string(islands_.size()) +
             " islands");
    for (Island* island : islands_) {
        // Entry i of teams_ belongs to entry i of islands_; AfterFrame compares the two by index,
        // so neither list may be reordered alone.
        teams_.push_back(static_cast<int>(island->team));
        // The characters' list can hold null entries, which are left out. The others count as
        // fighters along with the troops: 1 character and 4 troops make 5.
        int leaders = 0;
        for (LivingCharacter* c : island->allyCharacters()) leaders += c ? 1 : 0;
        const std::string who = island->team == TeamType::Blue ? " (you)" : "";
        Line(now_,
             "  " + island->name() + ": " + Team(teams_.back()) + who + ", " +
                 Flags::Count(leaders + static_cast<int>(island->allyTroops().size()), "fighter") +
                 ", " + Flags::Count(static_cast<long long>(island->hunters().size()), "hunter") +
                 ", " + Flags::Count(static_cast<long long>(island->miners().size()), "miner") +
                 ", " + std::to_string(island->deers().size()) + " deer" +
                 (island->_ship() ? ", a ship" : ""));
        ownership_.push_back({island->name(), {{now_, teams_.back()}}});
        if (Market* market = island->_market()) {
            // The kind made is the list that grew.
            auto sizes = std::make_shared<std::array<std::size_t, 3>>(std::array<std::size_t, 3>{
                island->allyTroops().size(), island->hunters().size(), island->miners().size()});
            // The event does not say what was made, so the sizes of the three lists are kept from
            // one spawn to the next. They sit behind a shared pointer because the listener
            // outlives this loop and must update them.
            market->onNewSpawn.AddListener(market->lifeToken(), [this, market, island, sizes] {
                // The team is read when the spawn happens, so a market that has changed hands
                // counts for its holder at that time.
                tally_[static_cast<std::size_t>(market->team)].spawns += 1;
                const std::array<std::size_t, 3> now{
                    island->allyTroops().size(), island->hunters().size(), island->miners().size()};
                // Sizes going from {4, 2, 1} to {4, 3, 1} give kind 1, a hunter. The first list
                // that grew ends the search, so one event adds at most one purchase.
                for (int k = 0; k < 3; ++k)
                    if (now[static_cast<std::size_t>(k)] > (*sizes)[static_cast<std::size_t>(k)]) {
                        purchases_.push_back({now_, static_cast<int>(market->team), k});
                        break;
                    }
                *sizes = now;
            });
        }
    }
    // The ledger must be stored before the sample is taken, since TakeSample reads meat and gold
    // from ledger_ and not from the game.
    ledger_ = LedgerTable();
    TakeSample(now_);
    nextSample_ = now_ + kSampleEvery;
}

// Returns a copy, so that ledger_ keeps the old amounts to compare with while the game changes its
// own table.
std::vector<std::vector<int>> SimReport::LedgerTable() const {
    return parts_.ledger ? parts_.ledger->resourses : std::vector<std::vector<int>>{};
}

void SimReport::OnLedger() {
    std::vector<std::vector<int>> now = LedgerTable();
    // The first fill (starter values or a saved game) is no income.
    if (ledger_.size() == now.size()) {
        // The bounds cover both tables and the tally, so a row or column that only one side has is
        // skipped. Only resources 0 (meat) and 1 (gold) are counted.
        for (std::size_t t = 0; t < now.size() && t < tally_.size(); ++t) {
            for (std::size_t r = 0; r < now[t].size() && r < ledger_[t].size() && r < 2; ++r) {
                // The change since the last event goes to one side only: meat falling from 40 to
                // 33 adds 7 to meatOut, and gold rising from 10 to 15 adds 5 to goldIn. Both sums
                // thus stay positive.
                const int d = now[t][r] - ledger_[t][r];
                Tally& tally = tally_[t];
                int& in = r == 0 ? tally.meatIn : tally.goldIn;
                int& out = r == 0 ? tally.meatOut : tally.goldOut;
                (d >= 0 ? in : out) += d >= 0 ? d : -d;
            }
        }
    }
    ledger_ = std::move(now);
}

void SimReport::AfterFrame(double time) {
    // Stored before anything else, as the event listeners use it for what happens until the next
    // call.
    now_ = time;
    for (std::size_t i = 0; i < islands_.size() && i < teams_.size(); ++i) {
        const int team = static_cast<int>(islands_[i]->team);
        // An owner is noticed by comparing with the last frame, so a change made and undone
        // between two calls leaves no mark. teams_[i] is overwritten last, because the lines
        // before it still need the old owner.
        if (team == teams_[i]) continue;
        Mark(time, Event::Kind::Conquest,
             "conquest: " + islands_[i]->name() + " passes from " + Team(teams_[i]) + " to " +
                 Team(team),
             team);
        conquestList_.push_back({time, islands_[i]->name(), Team(teams_[i]), Team(team)});
        if (i < ownership_.size()) ownership_[i].owners.push_back({time, team});
        teams_[i] = team;
    }
    const LivingPlayer* hero = parts_.joystick ? parts_.joystick->_player : nullptr;
    // A fullValue of 0 would make the division below meaningless, and a destroyed hero has no
    // health to follow.
    if (hero && !hero->destroyed() && hero->fullValue > 0) {
        const double health = static_cast<double>(hero->currValue()) / hero->fullValue;
        // -1 stands for no reading yet, so the first one replaces it; a plain minimum would keep
        // -1 for good.
        heroLow_ = heroLow_ < 0 ? health : std::min(heroLow_, health);
        // Two thresholds keep a hero that hovers around 20% from filling the timeline. With health
        // going 0.25, 0.18, 0.30, 0.15, 0.55, 0.19, events come at 0.18 and 0.19 only: 0.15 is
        // still the same scare, and 0.55 ends it. At 0 the hero is past nearly dead, so no event
        // is made.
        if (!nearDead_ && health < kNearDeath && health > 0) {
            nearDead_ = true;
            char text[64];
            std::snprintf(text, sizeof text, "near-death: the hero is down to %d%% health",
                          static_cast<int>(std::lround(health * 100)));
            // Added to events_ directly, since Mark would also print a line to the log.
            events_.push_back({time, Event::Kind::NearDeath, text, 0});
        }
        if (health > kRecovered) nearDead_ = false;
    }
    // Frame times are sums of small steps and can end a hair under a round second; the 1e-6 lets
    // 4.9999999 count as 5. Adding the fixed interval to nextSample_, rather than to the frame's
    // time, keeps small delays from piling up.
    if (!islands_.empty() && time + 1e-6 >= nextSample_) {
        TakeSample(time);
        nextSample_ += kSampleEvery;
    }
    // An interval of 0 switches the regular reports off; without this test one would be due on
    // each frame.
    if (reportEvery_ > 0 && time + 1e-6 >= nextReport_) {
        Interval(time);
        nextReport_ += reportEvery_;
    }
}

// Reads the numbers from the game's own counters. A counter that is absent or has no entry for the
// team gives 0, so this can be called for team numbers the level does not use.
int SimReport::Population(int team, int kind) const {
    const CountDisplay* counter = kind == 0   ? parts_.fighterCounter
                                  : kind == 1 ? parts_.hunterCounter
                                              : parts_.minerCounter;
    if (!counter || static_cast<std::size_t>(team) >= counter->counts.size()) return 0;
    return counter->counts[static_cast<std::size_t>(team)];
}

// Goes by each depot's own team and not by its island's, over all islands. This is what lies in
// the depots, as opposed to Ledger, which gives the team's account.
int SimReport::Stock(int team, int resource) const {
    int n = 0;
    for (Island* island : islands_)
        for (Storage* depot : island->storages())
            if (static_cast<int>(depot->team) == team && static_cast<int>(depot->_type) == resource)
                n += depot->currValue();
    return n;
}

int SimReport::IslandsOf(int team) const {
    int n = 0;
    for (Island* island : islands_) n += static_cast<int>(island->team) == team ? 1 : 0;
    return n;
}

// The texts must match the bot's wording exactly. Any text not listed here falls to "home", so a
// reworded or new one changes the plotted phase without an error.
std::string SimReport::PhaseOf(const std::string& doing) {
    if (doing == "sailing" || doing == "waiting for the crew" || doing == "landing" ||
        doing == "adrift" || doing == "jumping")
        return "sail";
    if (doing == "fighting" || doing == "waiting for the island") return "fight";
    if (doing == "stepping back" || doing == "falling back to the ship") return "retreat";
    if (doing == "pressing Next" || doing == "pressing Restart") return "end";
    return "home";
}

void SimReport::BotDoing(double time, const std::string& doing) {
    const std::string phase = PhaseOf(doing);
    // A doing of the same phase only stretches the last entry. "sailing" at 10, "landing" at 12
    // and "fighting" at 15 give sail from 10 to 15 and fight from 15, with no gap between them.
    if (!phases_.empty() && phases_.back().name == phase) {
        phases_.back().to = time;
        return;
    }
    if (!phases_.empty()) phases_.back().to = time;
    phases_.push_back({time, time, phase});
}

void SimReport::Finish(double time) {
    // The maximum keeps a phase from being cut back if the bot reported later than `time`.
    if (!phases_.empty()) phases_.back().to = std::max(phases_.back().to, time);
    // Prints what the regular reports did not reach: after lines at 30 and 60, a game that ends at
    // 72 gets one more set for the last 12 seconds. If a report fell on the very last frame,
    // nothing is printed twice.
    if (time > lastReport_ + 1e-6) Interval(time);
    if (!islands_.empty() && (samples_.empty() || time > samples_.back().time + 1e-6))
        TakeSample(time);
}

void SimReport::TakeSample(double time) {
    Sample sample;
    sample.time = time;
    // Fills all four places even on a smaller level; teams without a counter, ledger row or island
    // get 0.
    for (int t = 0; t < kTeams; ++t) {
        const auto tt = static_cast<std::size_t>(t);
        sample.fighters[tt] = Population(t, 0);
        sample.meat[tt] = Ledger(t, 0);
        sample.gold[tt] = Ledger(t, 1);
        sample.islands[tt] = IslandsOf(t);
    }
    sample.hero = heroLow_;
    // Starts the next window, so each sample holds the lowest health of its own stretch and not of
    // the whole game.
    heroLow_ = -1;
    samples_.push_back(sample);
}

// Returns 0 for what the table does not have. A negative index turns into a huge unsigned number
// and fails the same test.
int SimReport::Ledger(int team, int resource) const {
    const auto t = static_cast<std::size_t>(team), r = static_cast<std::size_t>(resource);
    return t < ledger_.size() && r < ledger_[t].size() ? ledger_[t][r] : 0;
}

// Relies on teams being numbered from 0: a level with 3 islands reports on teams 0, 1 and 2. The
// upper limit is the size of the tally and sample arrays.
int SimReport::teamCount() const { return std::min(kTeams, static_cast<int>(islands_.size())); }

int SimReport::level() const { return parts_.ui ? parts_.ui->level() : 0; }

std::string SimReport::Result() const { return won_ ? "won" : lost_ ? "lost" : "undecided"; }

// Rounds down, so 59.9 reads 0:59 and 125.9 reads 2:05. There is no hour field: 3725 seconds read
// 62:05.
std::string SimReport::Clock(double seconds) {
    const long total = std::lround(std::floor(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

void SimReport::Mark(double time, Event::Kind kind, const std::string& text, int team) {
    events_.push_back({time, kind, text, team});
    Line(time, text);
}

void SimReport::Interval(double time) {
    lastReport_ = time;
    for (int t = 0; t < teamCount(); ++t) {
        Tally& tally = tally_[static_cast<std::size_t>(t)];
        const int people = Population(t, 0) + Population(t, 1) + Population(t, 2);
        // A team without islands still gets its line while it has people or has spawned since the
        // last one. A skipped team's tally is not emptied.
        if (IslandsOf(t) == 0 && people == 0 && tally.spawns == 0) continue;
        Line(time, Team(t) + ": " + Flags::Count(tally.spawns, "spawn") + "; meat +" +
                       std::to_string(tally.meatIn) + " in, " + std::to_string(tally.meatOut) +
                       " eaten; gold +" + std::to_string(tally.goldIn) + " in, " +
                       std::to_string(tally.goldOut) + " spent; " +
                       Flags::Count(Population(t, 0), "fighter") + " " +
                       Flags::Count(Population(t, 1), "hunter") + " " +
                       Flags::Count(Population(t, 2), "miner") + "; depots " +
                       std::to_string(Stock(t, 0)) + " meat " + std::to_string(Stock(t, 1)) +
                       " gold");
        // Emptied only after printing, so that the next line covers its own interval alone.
        tally = Tally{};
    }
}

// The progress bar is wiped first, since both may share a terminal and the text would run into it.
// Flushing puts each line out at once, in order with what goes to other streams.
void SimReport::Line(double time, const std::string& text) const {
    progress_.Clear();
    std::fprintf(out_, "[%6s] %s\n", Clock(time).c_str(), text.c_str());
    std::fflush(out_);
}

void SimReport::Summary(double time, const Facts& facts) const {
    progress_.Clear();
    const std::string result = won_ ? "won" : lost_ ? "lost" : "undecided (the game is still on)";
    std::fprintf(out_, "== summary\nresult: %s after %s of game time\nconquests: %d\n",
                 result.c_str(), Clock(time).c_str(), conquests());
    std::fprintf(out_, "%-8s %7s %8s %7s %6s %6s %6s\n", "team", "islands", "fighters", "hunters",
                 "miners", "meat", "gold");
    for (int t = 0; t < teamCount(); ++t)
        std::fprintf(out_, "%-8s %7d %8d %7d %6d %6d %6d\n", Team(t).c_str(), IslandsOf(t),
                     Population(t, 0), Population(t, 1), Population(t, 2), Ledger(t, 0),
                     Ledger(t, 1));
    if (!facts.stopped.empty())
        std::fprintf(out_, "stopped: by %s, before the time asked for\n", facts.stopped.c_str());
    // A file name wins over an error; with both empty the game was kept in memory only.
    if (!facts.save.empty())
        std::fprintf(out_, "saved to %s\n", facts.save.c_str());
    else if (!facts.saveError.empty())
        std::fprintf(out_, "not saved: %s\n", facts.saveError.c_str());
    else
        std::fprintf(out_, "not saved (the saved game lived in memory)\n");
    // Measured against the wall clock, so it differs between runs of the same seed and must stay
    // out of the event lines.
    std::fprintf(out_, "speed: %.0fx real time\n", facts.speed);
    std::fprintf(out_, "log: %s, %s\n", Flags::Count(facts.errors, "error").c_str(),
                 Flags::Count(facts.warnings, "warning").c_str());
    std::fflush(out_);
}

// Compares names and not team numbers, so it depends on TeamTypeName giving exactly "Blue".
int SimReport::blueIslandsLost() const {
    return static_cast<int>(std::count_if(conquestList_.begin(), conquestList_.end(),
                                          [](const Conquest& c) { return c.from == "Blue"; }));
}

// With one island won by Blue, one lost by Blue and one passed between computer teams, conquests()
// is 3 while this and blueIslandsLost() are 1 each.
int SimReport::rivalConquests() const {
    return static_cast<int>(
        std::count_if(conquestList_.begin(), conquestList_.end(),
                      [](const Conquest& c) { return c.from != "Blue" && c.to != "Blue"; }));
}

std::string SimReport::SummaryJson(double time, const Facts& facts) const {
    // The ordered type writes the keys as they are added here; the plain one would sort them by
    // name.
    nlohmann::ordered_json j;
    j["result"] = Result();
    j["level"] = level();
    j["levelName"] = levelName_;
    j["resumed"] = resumed_;
    j["seed"] = facts.seed;
    j["gameSeconds"] = time;
    // Within this method the local array hides the member function conquests().
    nlohmann::ordered_json conquests = nlohmann::ordered_json::array();
    for (const Conquest& c : conquestList_)
        conquests.push_back(
            {{"time", c.time}, {"island", c.island}, {"from", c.from}, {"to", c.to}});
    j["conquests"] = std::move(conquests);
    j["blueIslandsLost"] = blueIslandsLost();
    j["rivalConquests"] = rivalConquests();
    // A default-made value is JSON null, so the key is there even when nobody steered Blue.
    // "saved" works the same way, while "saveError" and "stopped" are left out when empty.
    j["botSkill"] =
        facts.botSkill.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(facts.botSkill);
    j["speed"] = facts.speed;
    nlohmann::ordered_json teams = nlohmann::ordered_json::array();
    for (int t = 0; t < teamCount(); ++t)
        teams.push_back({{"team", Team(t)},
                         {"islands", IslandsOf(t)},
                         {"fighters", Population(t, 0)},
                         {"hunters", Population(t, 1)},
                         {"miners", Population(t, 2)},
                         {"meat", Ledger(t, 0)},
                         {"gold", Ledger(t, 1)}});
    j["teams"] = std::move(teams);
    j["log"] = {{"errors", facts.errors}, {"warnings", facts.warnings}};
    j["saved"] = facts.save.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(facts.save);
    if (!facts.saveError.empty()) j["saveError"] = facts.saveError;
    if (!facts.stopped.empty()) j["stopped"] = facts.stopped;
    return j.dump();
}
