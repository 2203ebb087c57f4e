#pragma once

#include <optional>
#include <string>
#include <vector>

// The variants of a sweep: `islands batch --vary market.fighterPrice=40,50,60 --vary ...` plays
// every combination of the values given, each as --set values over the batch's tuning.
class BatchSweep {
public:
    struct Variant {
        std::string name;               // "market.fighterPrice=40 player.fullValue=80"
        std::vector<std::string> sets;  // "market.fighterPrice=40", ... one per axis
    };

    // Every combination of the axes (each "PATH=V1,V2,..."), the first axis changing slowest.
    // One variant without settings when there are no axes. Nothing, with `error` the line
    // saying what was wrong, when an axis or one of its values is bad.
    static std::optional<std::vector<Variant>> Grid(const std::vector<std::string>& axes,
                                                    std::string& error);
    // "40,[1, 2],60" into its values: commas inside brackets or quotes do not split.
    static std::vector<std::string> Values(const std::string& list);
};
