#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/batch/BatchGame.h"

// The figures of a batch, one row per level (per variant and level in a sweep), and the files
// written from them.
class BatchSummary {
public:
    struct Row {
        int variant = 0;
        int level = 0;
        int games = 0;   // all, failed ones included
        int failed = 0;  // children that gave no outcome: neither wins nor losses
        int won = 0, lost = 0, undecided = 0;
        std::optional<double> winRate;          // won / finished games; none when none finished
        std::optional<double> winLow, winHigh;  // its 95 % interval (Wilson's)
        std::optional<double> medianWon;        // seconds of game time, of the won games
        std::optional<double> p90Won;           // 90th percentile (nearest rank), of the won games
        std::optional<double> meanConquests;    // over the finished games
    };

    // Rows in variant, then level order.
    static std::vector<Row> Rows(const std::vector<BatchGame>& games);
    // Wilson's 95 % score interval of `won` successes in `n` trials (n > 0): low and high.
    static std::pair<double, double> Wilson(int won, int n);
    // The median of `values` (the mean of the middle two for an even count); none when empty.
    static std::optional<double> Median(std::vector<double> values);
    // The nearest-rank percentile `p` (0 < p <= 100) of `values`; none when empty.
    static std::optional<double> Percentile(std::vector<double> values, double p);

    static void PrintTable(std::FILE* out, const std::vector<Row>& rows);
    // A sweep's table: the variants named, then a row per variant and level, with the win
    // rate's 95 % interval.
    static void PrintSweep(std::FILE* out, const std::vector<Row>& rows,
                           const std::vector<std::string>& variants);
    // One line per game: level, seed, result, game seconds, conquests, wall seconds, failure;
    // in a sweep (`variants` not empty) the variant first and the tuning's hash last.
    static bool WriteCsv(std::FILE* out, const std::vector<BatchGame>& games,
                         const std::vector<std::string>& variants = {});
    // A self-contained page: each level's histogram of game times and the win rates; in a
    // sweep, the variants side by side per level first. `levelNames` (level 1 first) name the
    // levels; `replayFlags` and `watchFlags` are the flags beyond level and seed that replay a
    // game with `islands sim` (the bot's skill, the time limit) and watch it with
    // `islands play --bot` (the skill).
    static bool WriteHtml(std::FILE* out, const std::vector<BatchGame>& games,
                          const std::vector<Row>& rows, const std::string& about,
                          const std::vector<std::string>& variants = {},
                          const std::vector<std::string>& levelNames = {},
                          const std::string& replayFlags = "", const std::string& watchFlags = "");
};
