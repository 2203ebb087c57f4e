#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/level/LevelProblem.h"
#include "content/tuning/GameTuning.h"
#include "content/tuning/TuningFields.h"
#include "content/tuning/TuningPatch.h"

// Reads tuning values from parsed JSON (tuning/README.md describes them): groups are objects,
// values are numbers, flags, lists or layer names, each checked against its kind and range,
// with the JSON pointer of every problem. Keys starting with "_" are notes and are skipped.
// Throws nothing.
class TuningReader {
public:
    using Json = nlohmann::json;

    // Problems are appended to `problems`, each naming `file`.
    TuningReader(std::string file, std::vector<LevelProblem>& problems);

    // A tuning file: every value must be there. Nothing when any problem was found.
    std::optional<GameTuning> ReadFile(const Json& root);
    // Some values (a level's `tuning` object, found at `path`): the settings (each path once,
    // so their order does not matter), or nothing when any was wrong.
    std::optional<TuningPatch> ReadSome(const Json& j, const std::string& path);
    // One value of `field` found at `path`.
    std::optional<std::vector<double>> Value(const TuningField& field, const Json& j,
                                             const std::string& path);

private:
    void Problem(const std::string& path, std::string message);
    void Walk(const Json& j, const std::string& path, const std::string& prefix, TuningPatch& out,
              std::vector<std::string>& groups);
    std::optional<double> Part(const TuningField& field, const Json& j, const std::string& path);

    std::string file_;
    std::vector<LevelProblem>& problems_;
};
