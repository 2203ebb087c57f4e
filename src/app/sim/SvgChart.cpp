/*
 * Builds charts as SVG text. Each chart method finds a round end for its axes with TickStep and
 * RoundEnd, maps values into a plot area set by shared margins, and appends elements to the string
 * that Open began, adding the closing tag itself. SVG paints in the order of writing, so grids and
 * bands are written before the data that must lie over them. Names and labels pass through Escape,
 * while colours and extra attributes are written as given and must already be fit for an
 * attribute.
 */
#include "app/sim/SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Units of the drawing's own coordinates, not screen pixels, as the page scales the whole picture.
constexpr double kWidth = 760, kHeight = 280;
// The wide right margin holds the legend or the axis label, the left one the tick labels of the y
// axis.
constexpr double kLeft = 64, kRight = 150, kTop = 34, kBottom = 46;
// This leaves 760 - 64 - 150 = 546 by 280 - 34 - 46 = 200 units for the data.
constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;

std::string Num(double v) {
    char text[32];
    // Values next to zero are printed as 0 rather than as something like -1e-12. Six digits also
    // hide the rounding of summed steps, so 0.30000000000000004 reads 0.3; from a million on the
    // form is 1e+06.
    std::snprintf(text, sizeof text, "%.6g", std::abs(v) < 1e-9 ? 0.0 : v);
    return text;
}

// Coordinates keep one decimal, so anything under 0.05 becomes 0.0; Strips counts on this when it
// drops thin spans.
std::string Px(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Leaves the element open: the caller appends its content and then the closing tag. The height is
// a parameter because Strips and Timeline grow with their rows.
std::string Open(double height, const std::string& title) {
    // As wide as the page, the drawing scaled to it.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" viewBox=\"0 0 " + Px(kWidth) +
           " " + Px(height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" "
           "height=\"100%\" fill=\"#fff\"/>\n<text x=\"" +
           Px(kLeft) + "\" y=\"20\" font-size=\"15\" font-weight=\"bold\">" +
           SvgChart::Escape(title) + "</text>\n";
}

// `extra` is put straight behind a closing quote, so it has to begin with a space. y is the text's
// baseline, not its top.
std::string Text(double x, double y, const std::string& text, const std::string& anchor,
                 const std::string& extra = "") {
    return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
           ">" + SvgChart::Escape(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& stroke,
                 const std::string& extra = "") {
    return "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" +
           Px(y2) + "\" stroke=\"" + stroke + "\"" + extra + "/>\n";
}

// The first multiple of `step` at or above `maxValue`, at least one step.
double RoundEnd(double maxValue, double step) {
    // With a step of 10, 42 gives 50 and 40 stays 40. The 1e-9 stops a quotient such as
    // 3.0000000000000004 from adding an empty step, and the minimum of one step keeps callers from
    // dividing by 0.
    return std::max(step, std::ceil(maxValue / step - 1e-9) * step);
}

// The y axis from 0 to a round top above `maxValue` (or to `fixedTop` when it is above 0),
// with its grid lines; returns the top.
double YAxis(std::string& svg, double maxValue, const std::string& yLabel, double fixedTop = 0) {
    const double step = SvgChart::TickStep(maxValue > 0 ? maxValue : 1);
    const double top = fixedTop > 0 ? fixedTop : RoundEnd(maxValue, step);
    // The extra half step makes sure the top line is drawn even when the summed v ends slightly
    // above `top`.
    for (double v = 0; v <= top + step / 2; v += step) {
        // In SVG y grows downwards, so values are taken off the bottom edge: 0 lies at 234 and
        // `top` at 34.
        const double y = kTop + kPlotH - v / top * kPlotH;
        svg += Line(kLeft, y, kLeft + kPlotW, y, "#e4e4e4");
        svg += Text(kLeft - 6, y + 4, Num(v), "end");
    }
    // Turned around its own anchor point, so that it stays centred beside the axis.
    svg += Text(14, kTop + kPlotH / 2, yLabel, "middle",
                " transform=\"rotate(-90 14 " + Px(kTop + kPlotH / 2) + ")\"");
    return top;
}
}  // namespace

double SvgChart::TickStep(double range) {
    // Written as a negation so that NaN is caught as well as 0 and negative ranges; the logarithm
    // below needs a positive, finite number.
    if (!(range > 0) || !std::isfinite(range)) return 1;
    const double raw = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    // Rounds a fifth of the range up to 1, 2, 5 or 10 times a power of ten. For 1800 that is 360,
    // or 3.6 times 100, which gives steps of 500 and, through RoundEnd, an axis to 2000.
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

// Each character is looked at once, so the ampersands it adds are not escaped again. Bytes of
// multi-byte UTF-8 characters match no case and pass unchanged.
std::string SvgChart::Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string SvgChart::Lines(const std::string& title, const std::string& xLabel,
                            const std::string& yLabel, const std::vector<Series>& series,
                            const std::vector<Mark>& marks) {
    // Both axes start at 0, and the maxima do too, so empty series still give a drawable chart
    // with one step on each axis.
    double xMax = 0, yMax = 0;
    for (const Series& s : series)
        for (const auto& [x, y] : s.points) {
            xMax = std::max(xMax, x);
            yMax = std::max(yMax, y);
        }
    // A mark later than the last point widens the axis, as px does not clamp and would put it
    // outside the plot.
    for (const Mark& m : marks) xMax = std::max(xMax, m.x);
    std::string svg = Open(kHeight, title);
    // Writes the grid first, under the lines, and gives the top that py needs for its scale.
    const double top = YAxis(svg, yMax, yLabel);
    const double xStep = TickStep(xMax > 0 ? xMax : 1);
    const double xEnd = RoundEnd(xMax, xStep);
    const auto px = [&](double x) { return kLeft + x / xEnd * kPlotW; };
    const auto py = [&](double y) { return kTop + kPlotH - y / top * kPlotH; };
    for (double v = 0; v <= xEnd + xStep / 2; v += xStep)
        svg += Text(px(v), kTop + kPlotH + 16, Num(v), "middle");
    svg += Text(kLeft + kPlotW / 2, kHeight - 8, xLabel, "middle");
    svg += Line(kLeft, kTop + kPlotH, kLeft + kPlotW, kTop + kPlotH, "#444");
    svg += Line(kLeft, kTop, kLeft, kTop + kPlotH, "#444");
    // The label is a title element inside the line, which browsers show as a tooltip, so marks
    // close together do not overlap with text.
    for (const Mark& m : marks)
        svg += "<line x1=\"" + Px(px(m.x)) + "\" y1=\"" + Px(kTop) + "\" x2=\"" + Px(px(m.x)) +
               "\" y2=\"" + Px(kTop + kPlotH) + "\" stroke=\"" + m.colour +
               "\" stroke-dasharray=\"4 3\"><title>" + Escape(m.label) + "</title></line>\n";
    // The legend runs down the right margin, 18 units per series. A series without points keeps
    // its entry there.
    double legendY = kTop + 8;
    for (const Series& s : series) {
        std::string points;
        for (const auto& [x, y] : s.points) points += Px(px(x)) + "," + Px(py(y)) + " ";
        svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + s.colour + "\" points=\"" +
               points + "\"/>\n";
        svg += Line(kLeft + kPlotW + 12, legendY, kLeft + kPlotW + 30, legendY, s.colour,
                    " stroke-width=\"3\"");
        svg += Text(kLeft + kPlotW + 36, legendY + 4, s.name, "start");
        legendY += 18;
    }
    return svg + "</svg>\n";
}

std::string SvgChart::Bars(const std::string& title, const std::string& yLabel,
                           const std::vector<Bar>& bars, const std::string& colour, double top) {
    // A `top` above 0 fixes the axis, which makes several charts comparable; otherwise the highest
    // bar sets it.
    double yMax = top;
    if (yMax <= 0)
        for (const Bar& b : bars) yMax = std::max(yMax, b.value);
    std::string svg = Open(kHeight, title);
    // A fixed end (a rate up to 1, say) keeps its own top.
    const double axisTop = YAxis(svg, yMax, yLabel, top);
    svg += Line(kLeft, kTop + kPlotH, kLeft + kPlotW, kTop + kPlotH, "#444");
    // Ten bars get slots of 54.6 units, each bar taking the middle 80%. The test for no bars
    // avoids a division by zero.
    const double slot = bars.empty() ? kPlotW : kPlotW / static_cast<double>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        // A value above a fixed top fills the plot and a negative one has no height; the text over
        // the bar still tells the real value unless a note replaces it.
        const double h = std::clamp(b.value / axisTop, 0.0, 1.0) * kPlotH;
        const double x = kLeft + slot * static_cast<double>(i);
        svg += "<rect x=\"" + Px(x + slot * 0.1) + "\" y=\"" + Px(kTop + kPlotH - h) +
               "\" width=\"" + Px(slot * 0.8) + "\" height=\"" + Px(h) + "\" fill=\"" + colour +
               "\"/>\n";
        svg += Text(x + slot / 2, kTop + kPlotH - h - 4, b.note.empty() ? Num(b.value) : b.note,
                    "middle");
        svg += Text(x + slot / 2, kTop + kPlotH + 16, b.label, "middle",
                    bars.size() > 12 ? " font-size=\"9\"" : "");
    }
    return svg + "</svg>\n";
}

std::string SvgChart::Histogram(const std::string& title, const std::string& xLabel,
                                const std::string& yLabel, const std::vector<Bin>& bins,
                                double xEnd, double yTop, const std::string& colour,
                                double bandFrom, double bandTo, const std::string& bandLabel) {
    double yMax = yTop;
    if (yMax <= 0)
        for (const Bin& b : bins) yMax = std::max(yMax, b.count);
    std::string svg = Open(kHeight, title);
    const double xStep = TickStep(xEnd > 0 ? xEnd : 1);
    const double end = RoundEnd(xEnd > 0 ? xEnd : 1, xStep);
    // Clamped, so a band or bin that reaches past the axis is cut at the edge of the plot.
    const auto px = [&](double x) { return kLeft + std::clamp(x / end, 0.0, 1.0) * kPlotW; };
    // A band needs bandTo above bandFrom; equal values, such as two zeros, leave it out. It is
    // painted before grid and bars so as not to tint them.
    if (bandTo > bandFrom) {
        svg += "<rect x=\"" + Px(px(bandFrom)) + "\" y=\"" + Px(kTop) + "\" width=\"" +
               Px(px(bandTo) - px(bandFrom)) + "\" height=\"" + Px(kPlotH) +
               "\" fill=\"#1e9e3a\" fill-opacity=\"0.10\"/>\n";
        svg += Text((px(bandFrom) + px(bandTo)) / 2, kTop + 14, bandLabel, "middle",
                    " fill=\"#1e7e34\"");
    }
    // At least 1, so that a histogram with no counts still gets an axis.
    const double axisTop = YAxis(svg, std::max(yMax, 1.0), yLabel, yTop);
    svg += Line(kLeft, kTop + kPlotH, kLeft + kPlotW, kTop + kPlotH, "#444");
    // Tick labels on the axis, never one per bar: they stay apart however many bars.
    for (double v = 0; v <= end + xStep / 2; v += xStep) {
        svg += Line(px(v), kTop + kPlotH, px(v), kTop + kPlotH + 4, "#444");
        svg += Text(px(v), kTop + kPlotH + 16, Num(v), "middle");
    }
    svg += Text(kLeft + kPlotW / 2, kTop + kPlotH + 34, xLabel, "middle");
    for (const Bin& b : bins) {
        // The bar is drawn 1 unit in from each side, which leaves 2 between neighbours, and never
        // under 0.5 wide, so that very narrow bins stay visible. A note is reckoned at 6.5 units
        // per byte: three characters need 19.5, so a bin at least 17.5 wide.
        const double x0 = px(b.from), x1 = px(b.to);
        const double h = std::clamp(b.count / axisTop, 0.0, 1.0) * kPlotH;
        if (b.count > 0)
            svg += "<rect x=\"" + Px(x0 + 1) + "\" y=\"" + Px(kTop + kPlotH - h) + "\" width=\"" +
                   Px(std::max(x1 - x0 - 2, 0.5)) + "\" height=\"" + Px(h) + "\" fill=\"" + colour +
                   "\"/>\n";
        // A note only where it fits over its bar.
        if (!b.note.empty() && b.count > 0 &&
            static_cast<double>(b.note.size()) * 6.5 <= x1 - x0 + 2)
            svg += Text((x0 + x1) / 2, kTop + kPlotH - h - 4, b.note, "middle");
    }
    return svg + "</svg>\n";
}

std::string SvgChart::Strips(const std::string& title, const std::string& xLabel,
                             const std::vector<Strip>& strips, double end,
                             const std::vector<Key>& legend) {
    const double rowH = 22, axisY = kTop + 10;
    // Grows by 22 per strip, with 34 below for the legend: three strips give 44 + 14 + 66 + 34 =
    // 158.
    const double height = axisY + 14 + rowH * static_cast<double>(strips.size()) + 34;
    const double step = TickStep(end > 0 ? end : 1);
    const double xEnd = RoundEnd(end > 0 ? end : 1, step);
    const auto px = [&](double x) { return kLeft + std::clamp(x / xEnd, 0.0, 1.0) * kPlotW; };
    std::string svg = Open(height, title);
    for (double v = 0; v <= xEnd + step / 2; v += step) {
        svg += Line(px(v), axisY, px(v), axisY + 10 + rowH * static_cast<double>(strips.size()),
                    "#e4e4e4");
        svg += Text(px(v), axisY - 4, Num(v), "middle");
    }
    svg += Text(kLeft + kPlotW + 8, axisY, xLabel, "start");
    for (std::size_t i = 0; i < strips.size(); ++i) {
        const double y = axisY + 8 + rowH * static_cast<double>(i);
        svg += Text(kLeft - 6, y + 13, strips[i].name, "end");
        for (const Span& s : strips[i].spans) {
            const double x0 = px(s.from), x1 = px(s.to);
            // Such a span would print with a width of 0.0. On an axis to 2000 this drops what
            // lasts less than about 0.18; a span that ends before it starts goes too.
            if (x1 - x0 < 0.05) continue;
            svg += "<rect x=\"" + Px(x0) + "\" y=\"" + Px(y) + "\" width=\"" + Px(x1 - x0) +
                   "\" height=\"" + Px(rowH - 6) + "\" fill=\"" + s.colour + "\"/>\n";
        }
    }
    double x = kLeft;
    const double keyY = axisY + 14 + rowH * static_cast<double>(strips.size()) + 12;
    for (const Key& k : legend) {
        svg += "<rect x=\"" + Px(x) + "\" y=\"" + Px(keyY - 10) +
               "\" width=\"14\" height=\"10\" "
               "fill=\"" +
               k.colour + "\"/>\n";
        svg += Text(x + 18, keyY, k.name, "start");
        // Font widths are not known here, so the next key is placed by an estimate of 7 units per
        // byte: a name of 7 letters moves it on by 79.
        x += 30 + 7.0 * static_cast<double>(k.name.size());
    }
    return svg + "</svg>\n";
}

std::string SvgChart::Timeline(const std::string& title, const std::string& xLabel,
                               const std::vector<Mark>& marks, double end) {
    // One row per mark under the axis, so that close moments keep readable labels.
    const double rowH = 16;
    const double axisY = kTop + 20;
    // The marks' rows set the height: five marks give 54 + 30 + 80 + 10 = 174.
    const double height = axisY + 30 + rowH * static_cast<double>(marks.size()) + 10;
    // No mark can lie beyond the axis after this, so px needs no clamp.
    for (const Mark& m : marks) end = std::max(end, m.x);
    const double step = TickStep(end > 0 ? end : 1);
    const double xEnd = RoundEnd(end, step);
    const auto px = [&](double x) { return kLeft + x / xEnd * kPlotW; };
    std::string svg = Open(height, title);
    svg += Line(kLeft, axisY, kLeft + kPlotW, axisY, "#444", " stroke-width=\"2\"");
    for (double v = 0; v <= xEnd + step / 2; v += step) {
        svg += Line(px(v), axisY - 4, px(v), axisY + 4, "#444");
        svg += Text(px(v), axisY - 8, Num(v), "middle");
    }
    svg += Text(kLeft + kPlotW + 8, axisY + 4, xLabel, "start");
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark& m = marks[i];
        // Rows follow the order of `marks`, not their times; the dashed line ties each label to
        // its moment on the axis.
        const double y = axisY + 26 + rowH * static_cast<double>(i);
        svg += Line(px(m.x), axisY, px(m.x), y - 4, m.colour, " stroke-dasharray=\"2 2\"");
        svg += "<circle cx=\"" + Px(px(m.x)) + "\" cy=\"" + Px(axisY) + "\" r=\"5\" fill=\"" +
               m.colour + "\"/>\n";
        // Past 60% of the width, at about 392, the label is written to the left of its line, so
        // that long texts do not run off the picture.
        const bool right = px(m.x) > kLeft + kPlotW * 0.6;
        svg += Text(px(m.x) + (right ? -4 : 4), y, m.label, right ? "end" : "start",
                    " fill=\"" + m.colour + "\"");
    }
    return svg + "</svg>\n";
}
