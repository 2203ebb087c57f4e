// The game killed at any moment, mid-save included: `islands sim` saving itself on every app
// pause is stopped with SIGKILL after a random delay, again and again. After every kill the
// save must open as it is (never moved aside as damaged), hold one whole save or none yet,
// and a resumed start-up must go on from it.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/AppProcess.h"
#include "content/LevelFolder.h"
#include "engine/store/SqliteStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWorkers = 8;  // games killed side by side, each with its own save
constexpr int kRoundsPerWorker = 16;
constexpr int kLeastKills = 100;
constexpr std::uint32_t kSeed = 20240917;
// Kills land from kEarliestKillMs after the start to the later of kLatestKillMs and three
// times what a game of one save takes on this machine (its start-up mostly), so that a slow or
// busy machine still sees kills amid the saves, but before nine tenths of a whole game's run.
constexpr int kLatestKillMs = 300;
constexpr int kEarliestKillMs = 20;
constexpr int kLimitSeconds = 60;  // for one resumed start-up
constexpr double kPauseEvery = 2;  // seconds of game time between saves
// Saves of the uninterrupted game to compare with: two minutes of game time, several times
// what the game plays before the latest kill.
constexpr int kReferenceSaves = 60;
// The killed games stop by themselves at the last reference save, so that whatever a kill
// leaves can be looked up (a fast machine plays far in the latest kill's time).
constexpr double kKilledGame = kReferenceSaves * kPauseEvery;

// Every row of a save file, key -> (type, value), read as stored.
using Rows = std::map<std::string, std::pair<std::int64_t, std::int64_t>>;

Rows ReadRows(const fs::path& file) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM save", -1, &s, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                rows[key ? key : ""] = {sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)};
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

// The number of the reference save whose every row the file holds, 0 when none. Rows of an
// earlier game beyond the reference's (a depot's coin stacks it no longer has) are allowed:
// the game never deletes keys.
int MatchingSave(const Rows& file, const std::vector<Rows>& references) {
    for (std::size_t k = 0; k < references.size(); ++k) {
        bool all = !references[k].empty();
        for (const auto& [key, row] : references[k]) {
            const auto it = file.find(key);
            if (it == file.end() || it->second != row) {
                all = false;
                break;
            }
        }
        if (all) return static_cast<int>(k) + 1;
    }
    return 0;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The game as the kills and the references run it: a new game of level 1 with the default
// seed, saving itself every kPauseEvery seconds.
std::vector<std::string> GameArgs(const fs::path& save, double seconds, const fs::path& levels) {
    return {"sim",
            "--level",
            "1",
            "--save",
            save.string(),
            "--pause-every",
            Number(kPauseEvery),
            "--max-minutes",
            Number(seconds / 60),
            "--no-progress",
            "--levels",
            levels.string()};
}

// The saves of one uninterrupted game: the k-th is the file of a game played for k pauses
// (its last frame pauses, and the quit saves that same state again).
std::vector<Rows> ReferenceSaves(const fs::path& dir, const fs::path& levels) {
    std::vector<Rows> saves(kReferenceSaves);
    std::atomic<int> next{1};
    std::vector<std::thread> runs;
    for (int w = 0; w < kWorkers; ++w) {
        runs.emplace_back([&] {
            for (int k = next++; k <= kReferenceSaves; k = next++) {
                const fs::path file = dir / ("reference" + std::to_string(k) + ".db");
                const AppProcess r = AppProcess::RunLogged(
                    GameArgs(file, k * kPauseEvery, levels),
                    dir / ("reference" + std::to_string(k) + ".out"), kLimitSeconds);
                if (r.exitCode == 0) saves[static_cast<std::size_t>(k - 1)] = ReadRows(file);
            }
        });
    }
    for (std::thread& t : runs) t.join();
    return saves;
}

std::string KeyList(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "'" : ", '") + k + "'";
    return out;
}

// What a whole save lacks, empty when it is whole. A save is written in one go by the game
// controller: the island order, every island's keys, the ledger's rows and the fighter
// counter, then "load" = 1.
std::string MissingFromSave(const KeyValueStore& s) {
    std::vector<std::string> missing;
    const auto need = [&](const std::string& key) {
        if (!s.HasKey(key)) missing.push_back(key);
        return s.GetInt(key, -1);
    };
    need("_level");
    const int islands = need("indexCount");
    if (islands < 1 || islands > 4) return "indexCount is " + std::to_string(islands);
    std::vector<bool> seen(static_cast<std::size_t>(islands), false);
    for (int i = 0; i < islands; ++i) {
        const int index = need("indexesIndex" + std::to_string(i));
        if (index < 0 || index >= islands || seen[static_cast<std::size_t>(index)])
            return "the island order is not a permutation at " + std::to_string(i);
        seen[static_cast<std::size_t>(index)] = true;
        for (const char* key : {"Team", "hunterCount", "minerCount", "deerCount"})
            need(std::to_string(i) + key);
    }
    const int rows = need("GlobalStorage resouceCount");
    if (rows < 1 || rows > 4) return "the ledger has " + std::to_string(rows) + " rows";
    for (int t = 0; t < rows; ++t)
        for (int r = 0; r < 2; ++r)
            need("GlobalStorage" + std::to_string(t) + "outIndex" + std::to_string(r));
    const int counts = need("CountDisplayFightercountCount");
    for (int i = 0; i < counts; ++i) need("CountDisplayFightercount" + std::to_string(i));
    if (!missing.empty()) return "missing " + KeyList(missing);
    return {};
}

std::vector<fs::path> Aside(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(e.path());
    return found;
}

struct Tally {
    int rounds = 0;
    int kills = 0;
    int later = 0;  // kills after which the file held a save later than the first
    int resumed = 0;
    std::vector<std::string> problems;
};

// One save file, killed round after round; each round starts a new game over the last one's
// save, so a kill before the new game's first save must leave the previous save.
void KillRounds(int worker, const fs::path& dir, const fs::path& levels,
                const std::vector<Rows>& references, Tally& tally) {
    std::mt19937 rng(kSeed + static_cast<std::uint32_t>(worker));
    const fs::path file = dir / "save.db";
    const fs::path copy = dir / "resume.db";
    // The first save, whole, so that every kill has a save to leave behind.
    const auto started = std::chrono::steady_clock::now();
    const AppProcess first = AppProcess::RunLogged(GameArgs(file, kPauseEvery, levels),
                                                   dir / "first.out", kLimitSeconds);
    if (first.exitCode != 0)
        return tally.problems.push_back("the first game failed (exit " +
                                        std::to_string(first.exitCode) + "):\n" + first.output);
    const auto firstMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
    // A whole killed game, timed once: a kill later than its end would be no kill, and a fast
    // game ends well within three start-ups.
    const auto wholeStarted = std::chrono::steady_clock::now();
    const AppProcess whole = AppProcess::RunLogged(GameArgs(file, kKilledGame, levels),
                                                   dir / "whole.out", kLimitSeconds);
    if (whole.exitCode != 0)
        return tally.problems.push_back("the whole game failed (exit " +
                                        std::to_string(whole.exitCode) + "):\n" + whole.output);
    const auto wholeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - wholeStarted)
                             .count();
    const int latestMs = std::min(std::max(kLatestKillMs, 3 * static_cast<int>(firstMs)),
                                  static_cast<int>(wholeMs * 9 / 10));
    std::uniform_int_distribution<int> delayMs(kEarliestKillMs,
                                               std::max(kEarliestKillMs + 1, latestMs));
    for (int round = 0; round < kRoundsPerWorker; ++round) {
        const std::string where =
            "worker " + std::to_string(worker) + " round " + std::to_string(round) + ": ";
        const auto problem = [&](const std::string& what) {
            tally.problems.push_back(where + what);
        };
        bool killed = false;
        {
            AppProcess::Running game(GameArgs(file, kKilledGame, levels), dir / "game.out");
            if (!game.running()) return problem("the game did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
            game.Kill(SIGKILL);
            const int status = game.Wait(kLimitSeconds);
            killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                return problem("the game failed (status " + std::to_string(status) + ")");
            // A game that reached its end is checked all the same, but is no kill.
            tally.kills += killed;
        }
        ++tally.rounds;

        bool hasSave = false;
        {
            SqliteStore::Opened opened = SqliteStore::Open(file);
            if (!opened.store) {
                problem("the save does not open: " + opened.message);
                continue;
            }
            hasSave = opened.store->GetInt("load", 0) == 1;
            if (hasSave) {
                if (const std::string missing = MissingFromSave(*opened.store); !missing.empty())
                    problem("a mixed or partial save: " + missing);
            }
        }
        if (!Aside(dir).empty()) problem("moved aside: " + Aside(dir).front().string());
        if (!hasSave) {
            problem("the previous save is gone");
            continue;
        }
        const int k = MatchingSave(ReadRows(file), references);
        if (k == 0)
            problem("the save is none of the uninterrupted game's first " +
                    std::to_string(kReferenceSaves) + " saves: a mix of two");
        tally.later += killed && k > 1;

        // The store above closed cleanly, folding its journal in: the file alone is the save.
        std::error_code ec;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            problem("cannot copy the save: " + ec.message());
            continue;
        }
        const AppProcess resumed =
            AppProcess::RunLogged({"sim", "--resume", "--save", copy.string(), "--max-minutes",
                                   "0.05", "--idle", "--no-progress", "--levels", levels.string()},
                                  dir / "resume.out", kLimitSeconds);
        if (resumed.exitCode != 0 || resumed.output.find("resumed") == std::string::npos) {
            problem("the resumed start-up failed (exit " + std::to_string(resumed.exitCode) +
                    "):\n" + resumed.output);
            continue;
        }
        if (!Aside(dir).empty()) problem("the resume moved aside " + Aside(dir).front().string());
        ++tally.resumed;
    }
}

}  // namespace

TEST(KillAnywhereTest, EveryKillLeavesAWholeSaveThatResumes) {
    ASSERT_TRUE(fs::exists(AppProcess::Binary()))
        << "the islands command is not built at " << AppProcess::Binary();
    TempFolder root("kill");
    ASSERT_FALSE(root.path().empty());

    const std::vector<Rows> references = ReferenceSaves(root.path(), LevelFolder());
    for (int k = 1; k <= kReferenceSaves; ++k) {
        const Rows& rows = references[static_cast<std::size_t>(k - 1)];
        ASSERT_FALSE(rows.empty()) << "reference game " << k << " left no save";
        ASSERT_EQ(rows.at("load").second, 1) << "reference game " << k;
    }

    ASSERT_NE(references.front(), references.back()) << "the game does not change as it plays";

    std::vector<Tally> tallies(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        const fs::path dir = root.path() / ("game" + std::to_string(w));
        fs::create_directories(dir);
        workers.emplace_back(KillRounds, w, dir, LevelFolder(), std::cref(references),
                             std::ref(tallies[w]));
    }
    for (std::thread& t : workers) t.join();

    Tally all;
    for (const Tally& t : tallies) {
        all.rounds += t.rounds;
        all.kills += t.kills;
        all.later += t.later;
        all.resumed += t.resumed;
        all.problems.insert(all.problems.end(), t.problems.begin(), t.problems.end());
    }
    std::printf(
        "kill-anywhere: %d kills survived (%d games ran to their end), %d resumed, %d "
        "kills after the game's own saves\n",
        all.kills, all.rounds - all.kills, all.resumed, all.later);
    for (const std::string& p : all.problems) ADD_FAILURE() << p;
    if (!all.problems.empty()) root.Keep();
    EXPECT_EQ(all.rounds, kWorkers * kRoundsPerWorker);
    EXPECT_GE(all.kills, kLeastKills);
    EXPECT_EQ(all.resumed, all.rounds);
    // Enough kills must land after the new game has saved, amid its saves, or the test
    // proves little.
    EXPECT_GE(all.later, all.kills / 4);
}
