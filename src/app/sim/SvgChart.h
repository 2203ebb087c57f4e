#pragma once

#include <string>
#include <utility>
#include <vector>

// Inline SVG charts for the report pages of `islands sim` and `islands batch`: plain markup,
// no scripts and nothing fetched, so a page opens anywhere on its own.
class SvgChart {
public:
    struct Series {
        std::string name;
        std::string colour;                             // any CSS colour
        std::vector<std::pair<double, double>> points;  // (x, y), x ascending
    };
    struct Mark {  // a moment: a dashed line on a line chart, a dot on a timeline
        double x = 0;
        std::string label;
        std::string colour;
    };
    struct Bar {
        std::string label;
        double value = 0;
        std::string note;  // written above the bar; "" = the value
    };

    // Lines of every series over one x axis, with the marks as dashed vertical lines.
    static std::string Lines(const std::string& title, const std::string& xLabel,
                             const std::string& yLabel, const std::vector<Series>& series,
                             const std::vector<Mark>& marks);
    // Labelled bars from zero; `top` fixes the y axis's end (0: the largest value).
    static std::string Bars(const std::string& title, const std::string& yLabel,
                            const std::vector<Bar>& bars, const std::string& colour,
                            double top = 0);
    struct Bin {  // a histogram's bar over [from, to)
        double from = 0, to = 0;
        double count = 0;
        std::string note;  // above the bar when there is room; "" = none
    };
    // Bars over a numeric x axis from 0 to `xEnd`, on a y axis up to `yTop` (0: the largest
    // count), so that histograms side by side share their bins and scales; the band
    // [bandFrom, bandTo) is shaded and labelled `bandLabel` (none when bandTo <= bandFrom).
    static std::string Histogram(const std::string& title, const std::string& xLabel,
                                 const std::string& yLabel, const std::vector<Bin>& bins,
                                 double xEnd, double yTop, const std::string& colour,
                                 double bandFrom = 0, double bandTo = 0,
                                 const std::string& bandLabel = "");
    // The marks as dots on one axis from 0 to `end`, each with its label.
    static std::string Timeline(const std::string& title, const std::string& xLabel,
                                const std::vector<Mark>& marks, double end);

    struct Span {  // a stretch of a strip, coloured for what it was
        double from = 0, to = 0;
        std::string colour;
    };
    struct Strip {
        std::string name;
        std::vector<Span> spans;
    };
    struct Key {  // a legend entry
        std::string name, colour;
    };
    // One row per strip over an axis from 0 to `end`: who held an island, what the bot did.
    static std::string Strips(const std::string& title, const std::string& xLabel,
                              const std::vector<Strip>& strips, double end,
                              const std::vector<Key>& legend);

    // Text made safe for HTML and SVG.
    static std::string Escape(const std::string& text);
    // A round step near range/5 (1, 2 or 5 times a power of ten).
    static double TickStep(double range);
};
