/*
 * Builds the whole page as one string from the finished report and writes it in a single go at the
 * end. The events are turned into marks first, because the team charts, the market charts and the
 * closing timeline all share them. Samples then become lines, purchases become stairs, and
 * ownership and bot phases become coloured strips. The report keeps its times in seconds, and
 * everything drawn is divided by 60, so charts and strips share one scale in minutes.
 */
#include "app/sim/SimHtmlReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/sim/Flags.h"
#include "app/sim/SvgChart.h"
#include "content/scene/TeamColors.h"
#include "core/TeamType.h"

namespace {
// The game's own team colours, so a line or a mark reads as the team it shows in the game.
std::string TeamColour(int team) { return TeamColors::Hex(static_cast<TeamType>(team)); }

using Kind = SimReport::Event::Kind;

// A timeline mark coloured for what happened: a conquest in its new owner's colour.
SvgChart::Mark MarkOf(const SimReport::Event& e) {
    // Grey is what remains for kinds without a colour of their own, and for a conquest whose team
    // number is out of range, which must not reach the colour lookup.
    std::string colour = "#777";
    if (e.kind == Kind::Win) colour = "#1e9e3a";
    if (e.kind == Kind::Loss) colour = "#b00020";
    if (e.kind == Kind::NearDeath) colour = "#000";
    if (e.kind == Kind::Conquest && e.team >= 0 && e.team < SimReport::kTeams)
        colour = TeamColour(e.team);
    return {e.time / 60, SimReport::Clock(e.time) + " " + e.text, colour};
}
}  // namespace

bool SimHtmlReport::Write(std::FILE* out, const SimReport& report, const SimReport::Facts& facts,
                          double gameSeconds) {
    std::vector<SvgChart::Mark> marks;
    for (const SimReport::Event& e : report.events()) marks.push_back(MarkOf(e));

    // Draws one line per team for one quantity. `field` is a pointer to a member of Sample that is
    // indexed by team, and being `auto` it accepts members of different types. A sample taken at
    // 90 s lands at 1.5 on the time axis.
    const auto chart = [&](const char* what, auto field) {
        std::vector<SvgChart::Series> series;
        for (int t = 0; t < report.teamCount(); ++t) {
            SvgChart::Series s{TeamTypeName(static_cast<TeamType>(t)), TeamColour(t), {}};
            for (const SimReport::Sample& sample : report.samples())
                s.points.emplace_back(sample.time / 60,
                                      (sample.*field)[static_cast<std::size_t>(t)]);
            series.push_back(std::move(s));
        }
        return SvgChart::Lines(std::string(what) + " per team", "game time (minutes)", what, series,
                               marks);
    };

    const std::string title = "Islands sim: level " + std::to_string(report.level()) + " \"" +
                              report.levelName() + "\", seed " + std::to_string(facts.seed);
    // The title carries the level's name, which may hold characters such as < or &, so it is
    // escaped both in the head and in the heading.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
        SvgChart::Escape(title) +
        "</title>\n<style>body{font-family:sans-serif;margin:24px;color:#222}"
        "svg{display:block;margin:12px 0}td,th{padding:2px 10px;text-align:left}</style>"
        "</head><body>\n<h1>" +
        SvgChart::Escape(title) + "</h1>\n<p>Result: <b>" + report.Result() + "</b> after " +
        SimReport::Clock(gameSeconds) + " of game time; " +
        Flags::Count(report.conquests(), "conquest") + "; the log had " +
        Flags::Count(facts.errors, "error") + " and " + Flags::Count(facts.warnings, "warning") +
        ". Samples every " + std::to_string(static_cast<int>(SimReport::kSampleEvery)) +
        " s of game time; dashed lines are the moments below.</p>\n";
    page += chart("fighters", &SimReport::Sample::fighters);
    page += chart("gold", &SimReport::Sample::gold);
    page += chart("meat", &SimReport::Sample::meat);
    page += chart("islands", &SimReport::Sample::islands);
    const double end = gameSeconds / 60;

    // What the markets made, added up: one chart per team that bought anything.
    static const char* const kKinds[] = {"fighters", "hunters", "miners"};
    // Both tables are indexed by a purchase's kind (0 fighters, 1 hunters, 2 miners), so their
    // order has to follow those numbers.
    static const char* const kKindColours[] = {"#333333", "#8c564b", "#999999"};
    for (int t = 0; t < report.teamCount(); ++t) {
        std::vector<SvgChart::Series> series;
        bool any = false;
        for (int k = 0; k < 3; ++k) {
            SvgChart::Series s{kKinds[k], kKindColours[k], {{0, 0}}};
            int n = 0;
            for (const SimReport::Purchase& p : report.purchases())
                if (p.team == t && p.kind == k) {
                    // Two points at the same time draw a vertical step instead of a slope: a first
                    // purchase at 120 s adds (2, 0) and then (2, 1). This relies on the purchases
                    // coming in time order.
                    s.points.emplace_back(p.time / 60, n);
                    s.points.emplace_back(p.time / 60, ++n);
                }
            any = any || n > 0;
            // Carries the last count on to the end of the game; a kind never bought becomes a flat
            // line at 0.
            s.points.emplace_back(end, n);
            series.push_back(std::move(s));
        }
        if (any)
            page += SvgChart::Lines(std::string(TeamTypeName(static_cast<TeamType>(t))) +
                                        ": characters made by the markets, by kind",
                                    "game time (minutes)", "made so far", series, marks);
    }

    // Who held each island when.
    std::vector<SvgChart::Strip> owners;
    for (const SimReport::Ownership& o : report.ownership()) {
        // An owner holds the island until the next entry begins, and the last one until the game
        // ends: entries at 0 and 300 s in a game of 600 s give the spans 0 to 5 and 5 to 10
        // minutes.
        SvgChart::Strip strip{o.island, {}};
        for (std::size_t i = 0; i < o.owners.size(); ++i)
            strip.spans.push_back({o.owners[i].first / 60,
                                   i + 1 < o.owners.size() ? o.owners[i + 1].first / 60 : end,
                                   TeamColour(o.owners[i].second)});
        owners.push_back(std::move(strip));
    }
    std::vector<SvgChart::Key> teams;
    for (int t = 0; t < report.teamCount(); ++t)
        teams.push_back({TeamTypeName(static_cast<TeamType>(t)), TeamColour(t)});
    if (!owners.empty())
        page += SvgChart::Strips("Who held each island", "minutes", owners, end, teams);

    // The hero's health: its lowest in each sample's stretch, and the near-deaths.
    SvgChart::Series hero{"hero", TeamColour(0), {}};
    for (const SimReport::Sample& s : report.samples())
        if (s.hero >= 0) hero.points.emplace_back(s.time / 60, 100 * s.hero);
    std::vector<SvgChart::Mark> nearDeaths;
    for (const SimReport::Event& e : report.events())
        if (e.kind == Kind::NearDeath) nearDeaths.push_back(MarkOf(e));
    if (!hero.points.empty())
        page += SvgChart::Lines("The hero's health (lowest in every " +
                                    std::to_string(static_cast<int>(SimReport::kSampleEvery)) +
                                    " s; dashed: near-deaths, below " +
                                    std::to_string(static_cast<int>(SimReport::kNearDeath * 100)) +
                                    "%)",
                                "game time (minutes)", "health %", {hero}, nearDeaths);

    // The bot's phases under the events.
    static const std::pair<const char*, const char*> kPhases[] = {{"home", "#b8d8b8"},
                                                                  {"sail", "#7fb2e5"},
                                                                  {"fight", "#e5937f"},
                                                                  {"retreat", "#f0c05a"},
                                                                  {"end", "#cccccc"}};
    if (!report.phases().empty()) {
        // A phase whose name is not in the table adds no span and leaves a gap in the strip.
        SvgChart::Strip bot{"bot", {}};
        for (const SimReport::Phase& p : report.phases())
            for (const auto& [name, colour] : kPhases)
                if (p.name == name) bot.spans.push_back({p.from / 60, p.to / 60, colour});
        // The key lists every phase of the table, including those that did not occur in this game.
        std::vector<SvgChart::Key> keys;
        for (const auto& [name, colour] : kPhases) keys.push_back({name, colour});
        page += SvgChart::Strips("What the bot was doing", "minutes", {bot}, end, keys);
    }
    page += SvgChart::Timeline("What happened", "minutes", marks, end);
    page += "<table><tr><th>game time</th><th>event</th></tr>\n";
    for (const SimReport::Event& e : report.events())
        page += "<tr><td>" + SimReport::Clock(e.time) + "</td><td>" + SvgChart::Escape(e.text) +
                "</td></tr>\n";
    page += "</table>\n</body></html>\n";
    // fwrite may only fill the stream's buffer, so a full disk can show up as late as the flush.
    // The flush stands first in the condition so that it runs even after a short write.
    const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    return std::fflush(out) == 0 && written;
}
