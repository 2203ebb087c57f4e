/*
 * Settles which tuning file and --set values a run uses, and words what it used. Choose finds and
 * loads the file, then parses the settings, gathering complaints in the Choice instead of stopping
 * at the first. Once ok() holds, Use copies the Choice into the GameContent. Line and Json hash
 * content.tuning as it stands, so they describe a level's game only after GameContent::TuneFor has
 * run for that level.
 */
#include "app/sim/TuningChoice.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "content/GameContent.h"
#include "content/tuning/TuningFields.h"
#include "content/tuning/TuningLoader.h"

namespace fs = std::filesystem;

namespace {
// Counted from the program's own folder as 0, so up to six folders are tried.
constexpr int kFolderLevelsUp = 5;  // as far up as the levels folder is looked for
const fs::path kShippedFile = fs::path("tuning") / "game.json";

// Returns the first match in a fixed order, or an empty path, which Choose takes as the built-in
// copy.
fs::path Found(const fs::path& levelFolder, const std::string& program) {
    std::error_code ec;
    // Taken without looking whether the file exists, so a mistyped path is not silently passed
    // over for another file.
    if (const char* env = std::getenv("ISLANDS_TUNING"); env && *env) return env;
    if (!levelFolder.empty()) {
        // Made absolute first because a bare "levels" has no parent: from /work it becomes
        // /work/levels, which gives /work/tuning/game.json.
        const fs::path beside = fs::absolute(levelFolder, ec).parent_path() / kShippedFile;
        if (!ec && fs::is_regular_file(beside, ec)) return beside;
    }
    fs::path dir = fs::weakly_canonical(fs::path(program), ec).parent_path();
    if (ec) dir = fs::current_path(ec);
    for (int up = 0; up <= kFolderLevelsUp && !dir.empty(); ++up) {
        if (fs::is_regular_file(dir / kShippedFile, ec)) return dir / kShippedFile;
        // The root is its own parent, so climbing further would only test it again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    if (fs::is_regular_file(kShippedFile, ec)) return kShippedFile;
    return {};
}

// Levels count from 1, so level 3 reads levels[2]; 0 or a number past the end gets the shared
// empty patch, static so that the reference stays valid.
const TuningPatch& LevelPatch(const GameContent& content, int level) {
    static const TuningPatch none;
    if (level < 1 || static_cast<std::size_t>(level) > content.levels.size()) return none;
    return content.levels[static_cast<std::size_t>(level - 1)].tuning;
}

std::vector<std::string> Texts(const TuningPatch& patch) {
    std::vector<std::string> out;
    for (const TuningSetting& s : patch) out.push_back(s.text);
    return out;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : " ") + t;
    return out;
}
}  // namespace

void TuningChoice::AddOptions(CLI::App& command, std::string& file,
                              std::vector<std::string>& sets) {
    command
        .add_option("--tuning", file,
                    "The tuning file to play with (default: $ISLANDS_TUNING, else tuning/game.json "
                    "beside the levels folder or the program, else the copy built in)")
        ->type_name("FILE");
    // Without allow_extra_args(false), a vector option would go on taking the words after its
    // first value.
    command
        .add_option("--set", sets,
                    "Set one tuning value over the file's and the level's, such as "
                    "market.fighterPrice=60 (repeatable; tuning/README.md lists the values)")
        ->type_name("PATH=VALUE")
        ->allow_extra_args(false);
}

TuningChoice::Choice TuningChoice::Choose(const std::string& setting,
                                          const std::vector<std::string>& sets,
                                          const fs::path& levelFolder, const std::string& program) {
    Choice c;
    const fs::path file = setting.empty() ? Found(levelFolder, program) : fs::path(setting);
    if (file.empty()) {
        c.tuning = TuningLoader::Shipped();
    } else {
        std::error_code ec;
        const fs::path absolute = fs::absolute(file, ec);
        c.file = ec ? file.string() : absolute.lexically_normal().string();
        const TuningLoader::Result r = TuningLoader::Load(file);
        for (const LevelProblem& p : r.problems)
            c.errors.push_back((setting.empty() ? "" : "--tuning: ") + p.Text());
        if (r.tuning) c.tuning = *r.tuning;
    }
    for (const std::string& text : sets) {
        std::string error;
        if (auto s = TuningLoader::Setting(text, "--set", error))
            c.overrides.push_back(std::move(*s));
        else
            c.errors.push_back(error);
    }
    return c;
}

// content.tuning gets the file's values alone here; TuneFor rebuilds it from fileTuning, the
// level's patch and the overrides.
void TuningChoice::Use(const Choice& choice, GameContent& content) {
    content.fileTuning = choice.tuning;
    content.overrides = choice.overrides;
    content.tuning = choice.tuning;
}

std::string TuningChoice::Line(const Choice& choice, const GameContent& content, int level) {
    std::string line = (choice.file.empty() ? std::string("built in") : choice.file) + ", hash " +
                       TuningFields::Hash(content.tuning);
    const TuningPatch& own = LevelPatch(content, level);
    if (!own.empty()) line += "; the level's: " + Joined(Texts(own));
    if (!choice.overrides.empty()) line += "; --set " + Joined(Texts(choice.overrides));
    return line;
}

std::string TuningChoice::Json(const Choice& choice, const GameContent& content, int level) {
    nlohmann::ordered_json j;
    // null stands for the built-in copy, which Line writes as "built in".
    j["file"] =
        choice.file.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(choice.file);
    j["hash"] = TuningFields::Hash(content.tuning);
    j["level"] = Texts(LevelPatch(content, level));
    j["set"] = Texts(choice.overrides);
    return j.dump();
}
