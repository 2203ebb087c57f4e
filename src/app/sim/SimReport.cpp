#include "app/sim/SimReport.h"

#include <cmath>

#include "app/sim/ProgressBar.h"
#include "content/templates/EffectTemplates.h"
#include "economy/GlobalStorage.h"
#include "economy/Market.h"
#include "entities/Storage.h"
#include "flow/CountDisplay.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {
std::string Clock(double seconds) {
    const long total = std::lround(std::floor(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string Team(int team) { return TeamTypeName(static_cast<TeamType>(team)); }

}  // namespace

SimReport::SimReport(std::FILE* out, ProgressBar& progress, double reportEvery)
    : out_(out), progress_(progress), reportEvery_(reportEvery), nextReport_(reportEvery) {}

void SimReport::Attach(GameSceneParts& parts) {
    parts_ = parts;
    islands_.clear();
    teams_.clear();
    ledger_.clear();
    GameManager* game = parts.game;
    game->onGameLoad.AddListener(game->lifeToken(), [this] { OnLoad(); });
    game->onGameWin.AddListener(game->lifeToken(), [this] {
        won_ = true;
        Line(now_, "win: Blue holds every island");
    });
    game->onGameLose.AddListener(game->lifeToken(), [this] {
        lost_ = true;
        Line(now_, "loss: the player character is gone");
    });
    parts.ledger->onValueChange.AddListener(parts.ledger->lifeToken(), [this] { OnLedger(); });
}

void SimReport::OnLoad() {
    Level* level = parts_.generator ? parts_.generator->level() : nullptr;
    IslandGenerator* archipelago = level ? level->_generator : nullptr;
    if (!archipelago) {
        Line(now_, "start failed: no level was built");
        return;
    }
    islands_ = archipelago->islands();
    resumed_ = parts_.ledger->loaded;
    Line(now_, "start: level " + std::to_string(parts_.ui ? parts_.ui->level() : 0) + " \"" +
                   level->name() + "\", " + (resumed_ ? "resumed" : "new game") + ", " +
                   std::to_string(islands_.size()) + " islands");
    for (Island* island : islands_) {
        teams_.push_back(static_cast<int>(island->team));
        int leaders = 0;
        for (LivingCharacter* c : island->allyCharacters()) leaders += c ? 1 : 0;
        const std::string who = island->team == TeamType::Blue ? " (you)" : "";
        Line(now_, "  " + island->name() + ": " + Team(teams_.back()) + who + ", " +
                       std::to_string(leaders + static_cast<int>(island->allyTroops().size())) +
                       " fighters, " + std::to_string(island->hunters().size()) + " hunters, " +
                       std::to_string(island->miners().size()) + " miners, " +
                       std::to_string(island->deers().size()) + " deer" +
                       (island->_ship() ? ", a ship" : ""));
        if (Market* market = island->_market()) {
            Market* m = market;
            market->onNewSpawn.AddListener(market->lifeToken(), [this, m] {
                tally_[static_cast<std::size_t>(m->team)].spawns += 1;
            });
        }
    }
    ledger_ = LedgerTable();
}

std::vector<std::vector<int>> SimReport::LedgerTable() const {
    return parts_.ledger ? parts_.ledger->resourses : std::vector<std::vector<int>>{};
}

void SimReport::OnLedger() {
    std::vector<std::vector<int>> now = LedgerTable();
    // The first fill (starter values or a saved game) is no income.
    if (ledger_.size() == now.size()) {
        for (std::size_t t = 0; t < now.size() && t < tally_.size(); ++t) {
            for (std::size_t r = 0; r < now[t].size() && r < ledger_[t].size() && r < 2; ++r) {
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
    now_ = time;
    for (std::size_t i = 0; i < islands_.size() && i < teams_.size(); ++i) {
        const int team = static_cast<int>(islands_[i]->team);
        if (team == teams_[i]) continue;
        Line(time, "conquest: " + islands_[i]->name() + " passes from " + Team(teams_[i]) + " to " +
                       Team(team));
        teams_[i] = team;
        ++conquests_;
    }
    if (reportEvery_ > 0 && time + 1e-6 >= nextReport_) {
        Interval(time);
        nextReport_ += reportEvery_;
    }
}

int SimReport::Population(int team, int kind) const {
    const CountDisplay* counter = kind == 0   ? parts_.fighterCounter
                                  : kind == 1 ? parts_.hunterCounter
                                              : parts_.minerCounter;
    if (!counter || static_cast<std::size_t>(team) >= counter->counts.size()) return 0;
    return counter->counts[static_cast<std::size_t>(team)];
}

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

void SimReport::Finish(double time) {
    if (time > lastReport_ + 1e-6) Interval(time);
}

void SimReport::Interval(double time) {
    lastReport_ = time;
    for (int t = 0; t < kTeams && t < static_cast<int>(islands_.size()); ++t) {
        Tally& tally = tally_[static_cast<std::size_t>(t)];
        const int people = Population(t, 0) + Population(t, 1) + Population(t, 2);
        if (IslandsOf(t) == 0 && people == 0 && tally.spawns == 0) continue;
        Line(time,
             Team(t) + ": " + std::to_string(tally.spawns) + " spawns; meat +" +
                 std::to_string(tally.meatIn) + " in, " + std::to_string(tally.meatOut) +
                 " eaten; gold +" + std::to_string(tally.goldIn) + " in, " +
                 std::to_string(tally.goldOut) + " spent; " + std::to_string(Population(t, 0)) +
                 " fighters " + std::to_string(Population(t, 1)) + " hunters " +
                 std::to_string(Population(t, 2)) + " miners; depots " +
                 std::to_string(Stock(t, 0)) + " meat " + std::to_string(Stock(t, 1)) + " gold");
        tally = Tally{};
    }
}

void SimReport::Line(double time, const std::string& text) const {
    progress_.Clear();
    std::fprintf(out_, "[%6s] %s\n", Clock(time).c_str(), text.c_str());
    std::fflush(out_);
}

void SimReport::Summary(double time, const std::string& save) const {
    progress_.Clear();
    const std::string result = won_ ? "won" : lost_ ? "lost" : "undecided (the game is still on)";
    std::fprintf(out_, "== summary\nresult: %s after %s of game time\nconquests: %d\n",
                 result.c_str(), Clock(time).c_str(), conquests_);
    std::fprintf(out_, "%-8s %7s %8s %7s %6s %6s %6s\n", "team", "islands", "fighters", "hunters",
                 "miners", "meat", "gold");
    for (int t = 0; t < kTeams && t < static_cast<int>(islands_.size()); ++t) {
        const auto cell = [&](int r) {
            const auto tt = static_cast<std::size_t>(t), rr = static_cast<std::size_t>(r);
            return tt < ledger_.size() && rr < ledger_[tt].size() ? ledger_[tt][rr] : 0;
        };
        std::fprintf(out_, "%-8s %7d %8d %7d %6d %6d %6d\n", Team(t).c_str(), IslandsOf(t),
                     Population(t, 0), Population(t, 1), Population(t, 2), cell(0), cell(1));
    }
    if (save.empty())
        std::fprintf(out_, "not saved\n");
    else
        std::fprintf(out_, "saved to %s\n", save.c_str());
    std::fflush(out_);
}

void SimLogSink::Write(Level level, const std::string& text) {
    if (level == Level::Error) ++errors;
    if (level == Level::Warning) ++warnings;
    progress_.Clear();
    stderr_.Write(level, text);
}
