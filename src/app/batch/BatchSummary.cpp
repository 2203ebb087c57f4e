/*
 * Turns a batch's games into printed tables, a CSV and an HTML page. Rows groups the games by
 * variant and level and works out each group's counts, win rate, interval and times; PrintTable,
 * PrintSweep and WriteHtml only format these rows. WriteCsv works from the games alone, while
 * WriteHtml takes both and matches them by level and variant, so its rows must come from the same
 * games. An empty list of variants means that there is no sweep and drops the variant columns.
 * Variants count from 0 in the data and from 1 in labels such as "v1".
 */
#include "app/batch/BatchSummary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "app/sim/SimReport.h"
#include "app/sim/SvgChart.h"
#include "content/scene/TeamColors.h"

namespace {
// A game's length, to the nearest second.
// The game times the levels are tuned for, in minutes.
constexpr double kBandFrom = 5, kBandTo = 25;

std::string Clock(double seconds) { return SimReport::Clock(std::round(seconds)); }

// The text is cut at 31 characters, which is ample for the percentages, minutes and seconds shown
// here.
std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// An empty value is shown as "-", so that a level without finished games does not look like one
// with a 0% win rate. With Percent, 0.667 is shown as "67%".
std::string Or(const std::optional<double>& v, std::string (*shown)(double)) {
    return v ? shown(*v) : "-";
}

std::string Percent(double rate) { return Fixed(rate * 100, 0) + "%"; }
std::string OneDecimal(double v) { return Fixed(v, 1); }

// A CSV field, quoted when it has to be.
std::string Field(const std::string& text) {
    // Quotes inside a quoted field are doubled: a,"b" becomes "a,""b""". Text without a comma,
    // quote or line end goes out unchanged.
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// False on a short write. Since stdio buffers, true does not yet mean that the text reached the
// file; the callers flush to find out.
bool Put(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}
}  // namespace

namespace {
// Declared ahead because SweepHtml uses it and its body comes later; the unnamed namespaces of one
// source file are the same namespace.
std::string Interval(const BatchSummary::Row& r);

// The variants side by side: per level, a column per variant; then each level's win rates.
std::string SweepHtml(const std::vector<BatchSummary::Row>& rows,
                      const std::vector<std::string>& variants) {
    // The rows are ordered by variant first, so each level comes up again for every variant; here
    // it is kept once and sorted.
    std::vector<int> levels;
    for (const BatchSummary::Row& r : rows)
        if (std::find(levels.begin(), levels.end(), r.level) == levels.end())
            levels.push_back(r.level);
    std::sort(levels.begin(), levels.end());
    std::string page = "<h2>Variants</h2>\n<table><tr><th>variant</th><th>settings</th></tr>\n";
    for (std::size_t v = 0; v < variants.size(); ++v)
        page += "<tr><td>v" + std::to_string(v + 1) + "</td><td style=\"text-align:left\">" +
                SvgChart::Escape(variants[v]) + "</td></tr>\n";
    page += "</table>\n<h2>Variants side by side</h2>\n<table><tr><th>level</th><th></th>";
    for (std::size_t v = 0; v < variants.size(); ++v)
        page += "<th>v" + std::to_string(v + 1) + "</th>";
    page += "</tr>\n";
    // Null when a variant has no row for that level; the callers then show "-" in the table and
    // "none finished" in the chart.
    const auto find = [&](int variant, int level) -> const BatchSummary::Row* {
        for (const BatchSummary::Row& r : rows)
            if (r.variant == variant && r.level == level) return &r;
        return nullptr;
    };
    // One entry per line of the table. The lambdas capture nothing, which is what lets them
    // convert to plain function pointers; a new measure needs only a new entry here.
    const struct {
        const char* name;
        std::string (*cell)(const BatchSummary::Row&);
    } lines[] = {
        {"win rate", [](const BatchSummary::Row& r) { return Or(r.winRate, Percent); }},
        {"95% interval", [](const BatchSummary::Row& r) { return Interval(r); }},
        {"median won", [](const BatchSummary::Row& r) { return Or(r.medianWon, Clock); }},
        {"p90 won", [](const BatchSummary::Row& r) { return Or(r.p90Won, Clock); }},
        {"games (failed)",
         [](const BatchSummary::Row& r) {
             return std::to_string(r.games) + " (" + std::to_string(r.failed) + ")";
         }},
    };
    // Each level takes one table row per entry of lines, and only the first of them carries the
    // level number.
    for (int level : levels)
        for (std::size_t l = 0; l < std::size(lines); ++l) {
            page += "<tr><td>" + (l == 0 ? std::to_string(level) : std::string()) + "</td><td>" +
                    lines[l].name + "</td>";
            for (std::size_t v = 0; v < variants.size(); ++v) {
                const BatchSummary::Row* r = find(static_cast<int>(v), level);
                page +=
                    "<td>" + (r ? SvgChart::Escape(lines[l].cell(*r)) : std::string("-")) + "</td>";
            }
            page += "</tr>\n";
        }
    page += "</table>\n";
    for (int level : levels) {
        std::vector<SvgChart::Bar> bars;
        for (std::size_t v = 0; v < variants.size(); ++v) {
            const BatchSummary::Row* r = find(static_cast<int>(v), level);
            // A missing win rate is drawn as a bar of 0, so the note has to tell "none finished"
            // from a real 0%.
            bars.push_back({"v" + std::to_string(v + 1), r ? r->winRate.value_or(0) : 0,
                            r && r->winRate ? Percent(*r->winRate) + " (" + Interval(*r) + ")"
                                            : "none finished"});
        }
        page += SvgChart::Bars(
            "Level " + std::to_string(level) + ": win rate per variant (95% interval in brackets)",
            "win rate", bars, "#1e9e3a", 1);
    }
    return page;
}
}  // namespace

// Takes a copy, so the sort leaves the caller's list alone. With an even count it is the mean of
// the middle two: 60, 120, 180 and 400 give 150.
std::optional<double> BatchSummary::Median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The nearest-rank method: the result is one of the values, never a point between two. For 4
// values and p = 90 the rank is 3.6, rounded up to 4, so the largest is returned. The clamp keeps
// p = 0 at the first value instead of indexing before it.
std::optional<double> BatchSummary::Percentile(std::vector<double> values, double p) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(p / 100 * static_cast<double>(values.size()));
    const std::size_t i = static_cast<std::size_t>(std::clamp(rank, 1.0, double(values.size())));
    return values[i - 1];
}

// The Wilson score interval for a win rate at 95% confidence. n must be above 0, as it is divided
// by; Rows calls this only when a game has finished. 7 wins of 10 give about 0.40 to 0.89. Even 10
// of 10 gives about 0.72 to 1 rather than a single point, which is why it suits small batches. The
// min and max cut off rounding that strays outside 0 to 1.
std::pair<double, double> BatchSummary::Wilson(int won, int n) {
    constexpr double z = 1.959963984540054;  // the normal quantile of 97.5 %
    const double nn = n, p = won / nn, z2 = z * z;
    const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    const double half = z / (1 + z2 / nn) * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<BatchSummary::Row> BatchSummary::Rows(const std::vector<BatchGame>& games) {
    // The key's order sets the order of the rows: by variant, then by level, whatever order the
    // games come in. The pointers refer to the caller's games and are used only within this call.
    std::map<std::pair<int, int>, std::vector<const BatchGame*>> byLevel;
    for (const BatchGame& g : games) byLevel[{g.variant, g.level}].push_back(&g);
    std::vector<Row> rows;
    for (const auto& [key, list] : byLevel) {
        Row row;
        row.variant = key.first;
        row.level = key.second;
        std::vector<double> wonTimes;
        double conquests = 0;
        for (const BatchGame* g : list) {
            ++row.games;
            // A failed game counts towards games and failed, but its zero time and conquests must
            // not pull the figures down.
            if (g->failed()) {
                ++row.failed;
                continue;
            }
            conquests += g->conquests;
            if (g->result == "won") {
                ++row.won;
                wonTimes.push_back(g->gameSeconds);
            } else if (g->result == "lost") {
                ++row.lost;
            } else {
                ++row.undecided;
            }
        }
        // Rates are over finished games: of 10 games with 2 failed and 4 won, the win rate is 4 /
        // 8 = 50%. When none finished, the rate, interval and mean stay empty instead of dividing
        // by zero.
        const int finished = row.games - row.failed;
        if (finished > 0) {
            row.winRate = static_cast<double>(row.won) / finished;
            const auto [low, high] = Wilson(row.won, finished);
            row.winLow = low;
            row.winHigh = high;
            row.meanConquests = conquests / finished;
        }
        // Both look at won games only. Without a win the list is empty, so both stay empty and are
        // shown as "-".
        row.medianWon = Median(wonTimes);
        row.p90Won = Percentile(wonTimes, 90);
        rows.push_back(row);
    }
    return rows;
}

// Does not print the variant, so the rows of a sweep need PrintSweep to be told apart. The column
// widths appear in two format strings, which have to change together.
void BatchSummary::PrintTable(std::FILE* out, const std::vector<Row>& rows) {
    std::fprintf(out, "== batch (game times: of the won games, m:ss of game time)\n");
    std::fprintf(out, "%-5s %5s %6s %4s %4s %9s %8s %10s %8s %9s\n", "level", "games", "failed",
                 "won", "lost", "undecided", "win rate", "median won", "p90 won", "conquests");
    for (const Row& r : rows)
        std::fprintf(out, "%-5d %5d %6d %4d %4d %9d %8s %10s %8s %9s\n", r.level, r.games, r.failed,
                     r.won, r.lost, r.undecided, Or(r.winRate, Percent).c_str(),
                     Or(r.medianWon, Clock).c_str(), Or(r.p90Won, Clock).c_str(),
                     Or(r.meanConquests, OneDecimal).c_str());
    std::fflush(out);
}

namespace {
// Whole percentages with one sign for both ends: 0.397 and 0.892 give "40-89%".
std::string Interval(const BatchSummary::Row& r) {
    if (!r.winLow || !r.winHigh) return "-";
    return Fixed(*r.winLow * 100, 0) + "-" + Fixed(*r.winHigh * 100, 0) + "%";
}
}  // namespace

void BatchSummary::PrintSweep(std::FILE* out, const std::vector<Row>& rows,
                              const std::vector<std::string>& variants) {
    std::fprintf(out, "== sweep: %zu variants\n", variants.size());
    // The key to the table below: v + 1 here has to match r.variant + 1 there, so variants must be
    // in the order that the jobs were numbered in.
    for (std::size_t v = 0; v < variants.size(); ++v)
        std::fprintf(out, "v%-4zu %s\n", v + 1, variants[v].c_str());
    std::fprintf(out, "== batch (game times: of the won games, m:ss of game time)\n");
    std::fprintf(out, "%-7s %-5s %5s %6s %4s %4s %9s %8s %12s %10s %8s %9s\n", "variant", "level",
                 "games", "failed", "won", "lost", "undecided", "win rate", "95% interval",
                 "median won", "p90 won", "conquests");
    for (const Row& r : rows)
        std::fprintf(out, "%-7s %-5d %5d %6d %4d %4d %9d %8s %12s %10s %8s %9s\n",
                     ("v" + std::to_string(r.variant + 1)).c_str(), r.level, r.games, r.failed,
                     r.won, r.lost, r.undecided, Or(r.winRate, Percent).c_str(),
                     Interval(r).c_str(), Or(r.medianWon, Clock).c_str(),
                     Or(r.p90Won, Clock).c_str(), Or(r.meanConquests, OneDecimal).c_str());
    std::fflush(out);
}

bool BatchSummary::WriteCsv(std::FILE* out, const std::vector<BatchGame>& games,
                            const std::vector<std::string>& variants) {
    const bool sweep = !variants.empty();
    // The header and the lines below list the columns separately and have to stay in step,
    // including the variant and tuning columns that only a sweep has.
    bool ok =
        Put(out, std::string(sweep ? "variant," : "") +
                     "level,seed,result,game_seconds,conquests,wall_seconds,failure" +
                     (sweep ? ",tuning" : "") + ",blue_islands_lost,rival_conquests,bot_skill\n");
    for (const BatchGame& g : games) {
        // A variant number outside the list gives an empty field instead of reading past the end.
        const std::string variant =
            sweep && g.variant >= 0 && static_cast<std::size_t>(g.variant) < variants.size()
                ? variants[static_cast<std::size_t>(g.variant)]
                : "";
        // Put stands before ok, so the remaining games are still written after a failed write,
        // while one failure keeps ok false to the end.
        ok = Put(out, (sweep ? Field(variant) + "," : std::string()) + std::to_string(g.level) +
                          "," + std::to_string(g.seed) + "," + g.result + "," +
                          Fixed(g.gameSeconds, 2) + "," + std::to_string(g.conquests) + "," +
                          Fixed(g.wallSeconds, 3) + "," + Field(g.failure) +
                          (sweep ? "," + Field(g.tuning) : "") + "," +
                          std::to_string(g.blueIslandsLost) + "," +
                          std::to_string(g.rivalConquests) + "," + Field(g.botSkill) + "\n") &&
             ok;
    }
    // The flush comes first so that it runs even when a write has failed; it also brings out
    // errors that buffering held back.
    return std::fflush(out) == 0 && ok;
}

// Builds the whole page in memory and writes it once at the end. Text that comes from flags, level
// names or failure messages goes through SvgChart::Escape, since characters such as < would
// otherwise be read as markup.
bool BatchSummary::WriteHtml(std::FILE* out, const std::vector<BatchGame>& games,
                             const std::vector<Row>& rows, const std::string& about,
                             const std::vector<std::string>& variants,
                             const std::vector<std::string>& levelNames,
                             const std::string& replayFlags, const std::string& watchFlags) {
    // Levels count from 1 and the names from 0. A level without a name is shown by its number
    // alone.
    const auto levelName = [&](int level) {
        std::string text = "level " + std::to_string(level);
        if (level >= 1 && static_cast<std::size_t>(level) <= levelNames.size())
            text += " \"" + levelNames[static_cast<std::size_t>(level - 1)] + "\"";
        return text;
    };
    // The commands that play a game again: its report, and the bot in the window.
    const auto replay = [&](const BatchGame& g) {
        // The extra flags are joined on without a space, so replayFlags and watchFlags must be
        // empty or begin with one.
        const std::string at =
            " --level " + std::to_string(g.level) + " --seed " + std::to_string(g.seed);
        return "<code>islands sim" + at + SvgChart::Escape(replayFlags) +
               "</code> (<code>islands play --bot" + at + SvgChart::Escape(watchFlags) +
               "</code> to watch it)";
    };
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Islands "
        "batch</title>\n<style>body{font-family:sans-serif;margin:24px;color:#222}"
        "svg{display:block;margin:12px 0}td,th{padding:2px 10px;text-align:right}</style>"
        "</head><body>\n<h1>Islands batch</h1>\n<p>" +
        SvgChart::Escape(about) + "</p>\n";
    if (!variants.empty()) page += SweepHtml(rows, variants);

    const bool sweep = !variants.empty();
    // "level 2", or in a sweep "v3 level 2".
    const auto name = [&](const Row& r) {
        return (sweep ? "v" + std::to_string(r.variant + 1) + " " : std::string()) +
               levelName(r.level);
    };
    std::vector<SvgChart::Bar> rates;
    // The note gives the base of the rate, such as "50% of 8", where 8 leaves out the failed
    // games.
    for (const Row& r : rows)
        rates.push_back({name(r), r.winRate.value_or(0),
                         r.winRate
                             ? Percent(*r.winRate) + " of " + std::to_string(r.games - r.failed)
                             : "none finished"});
    page += SvgChart::Bars("Win rate per level (finished games)", "win rate", rates, "#1e9e3a", 1);

    // One set of bins and one scale for every level, so that the levels compare at a glance;
    // the band is the window the levels are tuned for.
    double most = 0;
    for (const BatchGame& g : games)
        if (!g.failed()) most = std::max(most, g.gameSeconds / 60);
    // The lower limit of 0.1 keeps the step from being asked for a range of 0 when no game has
    // finished.
    const double width = SvgChart::TickStep(std::max(most, 0.1)) / 2;
    // The extra bin holds a longest game that falls exactly on an edge: with 30 minutes and a
    // width of 2.5, floor gives 12, so 13 bins are made and that game lands in the last.
    const int bins = std::max(1, static_cast<int>(std::floor(most / width)) + 1);
    std::vector<std::vector<int>> counts, wins;
    for (const Row& r : rows) {
        // Filled in the order of rows, all bins starting at 0, so that counts[i] and wins[i]
        // belong to rows[i] in the drawing loop below.
        counts.emplace_back(static_cast<std::size_t>(bins));
        wins.emplace_back(static_cast<std::size_t>(bins));
        for (const BatchGame& g : games)
            if (g.level == r.level && g.variant == r.variant && !g.failed()) {
                // With a width of 2.5, a game of 12 minutes gives floor(4.8) = 4, the bin from 10
                // to 12.5. The clamp keeps the index inside the list whatever the time is.
                const auto b = static_cast<std::size_t>(std::clamp(
                    static_cast<int>(std::floor(g.gameSeconds / 60 / width)), 0, bins - 1));
                ++counts.back()[b];
                wins.back()[b] += g.result == "won" ? 1 : 0;
            }
    }
    // Starts at 1, so that the common scale has a height even when no game has finished.
    int tallest = 1;
    for (const auto& c : counts)
        for (int n : c) tallest = std::max(tallest, n);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        std::string title = name(r);
        // Makes "level 2" into "Level 2". The cast is needed because toupper is undefined for a
        // negative char.
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        if (r.games - r.failed <= 0) {
            page += "<p>" + SvgChart::Escape(title) + ": no game finished.</p>\n";
            continue;
        }
        std::vector<SvgChart::Bin> bars;
        for (int b = 0; b < bins; ++b) {
            const auto bb = static_cast<std::size_t>(b);
            // The note is empty for an empty bin, "5" when all five games in it were won and "3/5"
            // when three were; a bin without a win shows "0/5".
            const int n = counts[i][bb], w = wins[i][bb];
            bars.push_back({b * width, (b + 1) * width, static_cast<double>(n),
                            n == 0   ? ""
                            : w == n ? std::to_string(n)
                                     : std::to_string(w) + "/" + std::to_string(n)});
        }
        page += SvgChart::Histogram(
            title + ": game times (undecided: at the limit; a note won/all where not all were won)",
            "game time (minutes)", "games", bars, bins * width, tallest, "#5b7083", kBandFrom,
            kBandTo, "5–25 min");
    }

    page += std::string(sweep ? "<table><tr><th>variant</th>" : "<table><tr>") +
            "<th>level</th><th>games</th><th>failed</th><th>won</th><th>lost</th>"
            "<th>undecided</th><th>win rate</th><th>median won</th><th>p90 won</th>"
            "<th>mean conquests</th></tr>\n";
    // The cells follow the order of the header above, and the variant column has to be added in
    // both places or the table shifts.
    for (const Row& r : rows)
        page +=
            "<tr>" + (sweep ? "<td>v" + std::to_string(r.variant + 1) + "</td>" : std::string()) +
            "<td>" + std::to_string(r.level) + "</td><td>" + std::to_string(r.games) + "</td><td>" +
            std::to_string(r.failed) + "</td><td>" + std::to_string(r.won) + "</td><td>" +
            std::to_string(r.lost) + "</td><td>" + std::to_string(r.undecided) + "</td><td>" +
            Or(r.winRate, Percent) + "</td><td>" + Or(r.medianWon, Clock) + "</td><td>" +
            Or(r.p90Won, Clock) + "</td><td>" + Or(r.meanConquests, OneDecimal) + "</td></tr>\n";
    page += "</table>\n";
    page += "<h2>Games to look at</h2>\n<ul>\n";
    for (const Row& r : rows) {
        // Fastest and slowest are taken over every game that did not fail, lost and undecided ones
        // included. On a tie the first in games stays, and a level with a single such game lists
        // it under both.
        const BatchGame *fastest = nullptr, *slowest = nullptr;
        for (const BatchGame& g : games) {
            if (g.level != r.level || g.variant != r.variant || g.failed()) continue;
            if (!fastest || g.gameSeconds < fastest->gameSeconds) fastest = &g;
            if (!slowest || g.gameSeconds > slowest->gameSeconds) slowest = &g;
        }
        // Both pointers are null when every game of the row failed; the row then adds nothing to
        // the list.
        for (const auto& [what, g] : {std::pair{"fastest", fastest}, std::pair{"slowest", slowest}})
            if (g)
                page += "<li>" + SvgChart::Escape(name(r)) + ", " + what + ": seed " +
                        std::to_string(g->seed) + ", " + g->result + " after " +
                        Clock(g->gameSeconds) + ": " + replay(*g) + "</li>\n";
    }
    page += "</ul>\n";
    // Looked up first, so that a batch without failures gets no empty section.
    bool anyFailed = false;
    for (const BatchGame& g : games) anyFailed = anyFailed || g.failed();
    if (anyFailed) {
        page += "<h2>Failed games</h2>\n<ul>\n";
        for (const BatchGame& g : games)
            if (g.failed())
                page += "<li>" +
                        (sweep ? "v" + std::to_string(g.variant + 1) + ", " : std::string()) +
                        SvgChart::Escape(levelName(g.level)) + ", seed " + std::to_string(g.seed) +
                        ": " + SvgChart::Escape(g.failure) + ": " + replay(g) + "</li>\n";
        page += "</ul>\n";
    }
    page += "</body></html>\n";
    // Written before the flush, whose result then tells whether the buffered page went out too.
    const bool ok = Put(out, page);
    return std::fflush(out) == 0 && ok;
}
