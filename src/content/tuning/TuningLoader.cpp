/*
 * Turns JSON text, a file on disk or one command-line setting into checked tuning values. Load
 * reads the bytes and hands them to Parse, where LevelLoader makes the JSON and TuningReader
 * checks it, both adding to the problem list of the same Result. Shipped sends the built-in text
 * down the same path, while Setting has TuningReader judge a single value and needs no whole file.
 */
#include "content/tuning/TuningLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/level/LevelLoader.h"
#include "content/tuning/TuningFields.h"
#include "content/tuning/TuningReader.h"
#include "host/services/Log.h"

std::string TuningLoader::Result::Message() const {
    std::string out;
    for (const LevelProblem& p : problems) out += p.Text() + "\n";
    return out;
}

TuningLoader::Result TuningLoader::Parse(const std::string& text, const std::string& file) {
    Result r;
    const std::optional<nlohmann::json> root = LevelLoader::ReadJson(text, file, r.problems);
    if (!root) return r;
    r.tuning = TuningReader(file, r.problems).ReadFile(*root);
    // ReadFile counts only the problems it adds itself, so this also drops the values when
    // ReadJson noted a problem but still gave a root.
    if (!r.problems.empty()) r.tuning.reset();
    return r;
}

TuningLoader::Result TuningLoader::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result{std::nullopt, {{file.string(), "", "cannot be opened for reading"}}};
    // One byte past the level files' limit at most, whatever the file is (a device, a pipe):
    // the parse then says it is too large.
    std::string text(LevelLoader::kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with eofbit and failbit set, which is normal
    // here; only badbit means a read error.
    if (in.bad())
        return Result{std::nullopt, {{file.string(), "", "could not be read to its end"}}};
    text.resize(static_cast<std::size_t>(in.gcount()));
    return Parse(text, file.string());
}

const GameTuning& TuningLoader::Shipped() {
    static const GameTuning shipped = [] {
        Result r = Parse(ShippedText(), "tuning/game.json (built in)");
        for (const LevelProblem& p : r.problems) Log::Error(p.Text());
        return r.tuning.value_or(GameTuning{});
    }();
    return shipped;
}

std::optional<TuningSetting> TuningLoader::Setting(const std::string& text, const std::string& flag,
                                                   std::string& error) {
    const std::string said = flag + " " + text;
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = said + ": expected PATH=VALUE, such as market.fighterPrice=60";
        return std::nullopt;
    }
    const std::string path = text.substr(0, eq), value = text.substr(eq + 1);
    const TuningField* field = TuningFields::Find(path);
    if (!field) {
        // The names of the nearest group that exists, to say what could be meant.
        std::string group = path;
        std::vector<std::string> names;
        // Drops the last step of the path until some group has names: "market.x.y" tries
        // "market.x.", finds nothing, then lists what is under "market.". At the latest it stops
        // at the empty prefix, which matches every field.
        while (true) {
            const std::size_t dot = group.rfind('.');
            group = dot == std::string::npos ? "" : group.substr(0, dot);
            const std::string prefix = group.empty() ? "" : group + ".";
            for (const TuningField& f : TuningFields::All())
                if (f.path.compare(0, prefix.size(), prefix) == 0) {
                    const std::string rest = f.path.substr(prefix.size());
                    const std::string name = prefix + rest.substr(0, rest.find('.'));
                    if (names.empty() || names.back() != name) names.push_back(name);
                }
            if (!names.empty() || group.empty()) break;
        }
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        error = said + ": no tuning value \"" + path + "\" (expected one of: " + list + ")";
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(value, nullptr, false);
    if (j.is_discarded()) j = value;
    std::vector<LevelProblem> problems;
    const auto numbers = TuningReader(said, problems).Value(*field, j, "");
    if (!numbers) {
        // Value notes a problem whenever it refuses a value, so front() exists. A mask can give
        // several; only the first goes into the one-line error.
        const LevelProblem& p = problems.front();
        error = said + ": " + (p.path.empty() ? "" : p.path + ": ") + p.message;
        return std::nullopt;
    }
    return TuningSetting{path, *numbers, text};
}
