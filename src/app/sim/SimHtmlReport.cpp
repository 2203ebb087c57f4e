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
// The colour the game draws the team in, as the page writes it.
std::string Colour(int team) {
    const Color c = TeamColors::Of(static_cast<TeamType>(team));
    const auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return hex;
}

using Kind = SimReport::Event::Kind;

// A timeline mark coloured for what happened: a conquest in its new owner's colour.
SvgChart::Mark MarkOf(const SimReport::Event& e) {
    std::string colour = "#777";
    if (e.kind == Kind::Win) colour = "#1e9e3a";
    if (e.kind == Kind::Loss) colour = "#b00020";
    if (e.kind == Kind::Conquest && e.team >= 0 && e.team < SimReport::kTeams)
        colour = Colour(e.team);
    return {e.time / 60, SimReport::Clock(e.time) + " " + e.text, colour};
}
}  // namespace

bool SimHtmlReport::Write(std::FILE* out, const SimReport& report, const SimReport::Facts& facts,
                          double gameSeconds) {
    std::vector<SvgChart::Mark> marks;
    for (const SimReport::Event& e : report.events()) marks.push_back(MarkOf(e));

    const auto chart = [&](const char* what, auto field) {
        std::vector<SvgChart::Series> series;
        for (int t = 0; t < report.teamCount(); ++t) {
            SvgChart::Series s{TeamTypeName(static_cast<TeamType>(t)), Colour(t), {}};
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
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
        SvgChart::Escape(title) +
        "</title>\n<style>body{font-family:sans-serif;margin:24px;color:#222}"
        "svg{display:block;margin:12px 0}td,th{padding:2px 10px;text-align:left}</style>"
        "</head><body>\n<h1>" +
        SvgChart::Escape(title) + "</h1>\n<p>Result: <b>" + report.Result() + "</b> after " +
        SimReport::Clock(gameSeconds) + " of game time; " + Flags::Count(report.conquests(), "conquest") + "; the log had " +
        Flags::Count(facts.errors, "error") + " and " + Flags::Count(facts.warnings, "warning") +
        ". Samples every " +
        std::to_string(static_cast<int>(SimReport::kSampleEvery)) +
        " s of game time; dashed lines are the moments below.</p>\n";
    page += chart("fighters", &SimReport::Sample::fighters);
    page += chart("gold", &SimReport::Sample::gold);
    page += chart("meat", &SimReport::Sample::meat);
    page += SvgChart::Timeline("What happened", "minutes", marks, gameSeconds / 60);
    page += "<table><tr><th>game time</th><th>event</th></tr>\n";
    for (const SimReport::Event& e : report.events())
        page += "<tr><td>" + SimReport::Clock(e.time) + "</td><td>" + SvgChart::Escape(e.text) +
                "</td></tr>\n";
    page += "</table>\n</body></html>\n";
    const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    return std::fflush(out) == 0 && written;
}
