#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/tuning/GameTuning.h"
#include "content/tuning/TuningPatch.h"

// One value of the tuning file: its dotted path ("market.fighterPrice", "ai.hunter.foodValue"),
// what it holds, its unit and range, and where it lives in a GameTuning.
struct TuningField {
    enum class Kind {
        Whole,      // an int
        Number,     // a float
        Flag,       // true or false
        Pair,       // [x, y] floats
        WholePair,  // [x, y] ints
        Triple,     // [x, y, z] floats
        Mask,       // layers by name: ["Troops", "Leaders"], or "everything"
    };
    std::string path;
    Kind kind = Kind::Number;
    std::string unit;
    // Every number of the value lies in [low, high] (above low when `lowOpen`).
    double low = 0, high = 0;
    bool lowOpen = false;
    bool ordered = false;  // a pair [from, to] with from <= to
    std::function<void*(GameTuning&)> at;

    std::size_t Size() const;  // numbers the value holds
};

// The table of every tuning value, in the file's order, and what is done with it.
class TuningFields {
public:
    static const std::vector<TuningField>& All();
    // nullptr when no value has that path.
    static const TuningField* Find(const std::string& path);

    static std::vector<double> Get(const GameTuning& tuning, const TuningField& field);
    static void Set(GameTuning& tuning, const TuningField& field,
                    const std::vector<double>& numbers);
    // Each setting in order (a later one wins); settings of unknown paths are skipped (the
    // readers only make known ones).
    static void Apply(GameTuning& tuning, const TuningPatch& patch);

    // A short fingerprint (8 hex digits) of every value: two tunings that play alike have the
    // same one, whatever file or flags they came from.
    static std::string Hash(const GameTuning& tuning);
    // A value as the file writes it: 50, 0.3, true, [14, 19], ["Ground"].
    static std::string Text(const TuningField& field, const std::vector<double>& numbers);

    // The layer names a mask may use, and their layers.
    struct Layer {
        const char* name;
        int layer;
    };
    static const std::vector<Layer>& Layers();
};
