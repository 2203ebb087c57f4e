/*
 * Turns a list of jobs into one shell command each plus a JSON manifest, and later rebuilds the
 * games from the files those commands leave behind. Write and Collect meet in the manifest: Write
 * records each game's file name there and Collect takes it back rather than working it out again.
 * MakeFolder has to run before Write, which expects the folder to exist. Collect passes each
 * game's status, stdout and stderr to BatchRunner::Outcome, so a collected game is judged by the
 * same rules as one that BatchRunner played itself.
 */
#include "app/batch/BatchPlan.h"

#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
using Json = nlohmann::ordered_json;

// A file that cannot be opened gives nullopt and an empty one gives "", so Collect can tell a
// folder without a manifest from one whose manifest is broken.
std::optional<std::string> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

// Index and variant count from 0 in the code and from 1 in the name: index 11, variant 0, level 1,
// seed 5 gives "game-12-v1-level1-seed5". The index keeps names apart even when two jobs share all
// the rest.
std::string BatchPlan::Name(std::size_t index, const BatchRunner::Job& job) {
    return "game-" + std::to_string(index + 1) + "-v" + std::to_string(job.variant + 1) + "-level" +
           std::to_string(job.level) + "-seed" + std::to_string(job.seed);
}

std::string BatchPlan::Quote(const std::string& text) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so each quote in the text closes the string,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string BatchPlan::MakeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "--results " + folder.string() + ": cannot be made (" + ec.message() + ")";
    // create_directories reports no error for a folder that is already there, hence this check. A
    // folder that cannot be listed sets ec and is refused as well.
    if (!fs::is_empty(folder, ec) || ec)
        return "--results " + folder.string() +
               ": is not empty; give a new folder, so that no old result is collected";
    return "";
}

std::string BatchPlan::Write(std::FILE* plan, const fs::path& folder, const fs::path& program,
                             const std::vector<std::string>& simArgs,
                             const std::vector<BatchRunner::Job>& jobs, const About& about) {
    Json manifest;
    manifest["about"] = {{"games", about.games},           {"seed", about.seed},
                         {"maxMinutes", about.maxMinutes}, {"idle", about.idle},
                         {"variants", about.variants},     {"tuning", about.tuning}};
    Json games = Json::array();
    std::string lines;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const BatchRunner::Job& job = jobs[i];
        const std::string name = Name(i, job);
        const std::string base = (folder / name).string();
        std::string line = Quote(program.string()) + " sim";
        // The same order as in BatchRunner::Run: the shared flags, then the job's own, then level,
        // seed and save file.
        for (const std::string& a : simArgs) line += " " + Quote(a);
        for (const std::string& a : job.args) line += " " + Quote(a);
        line += " --level " + std::to_string(job.level) + " --seed " + std::to_string(job.seed) +
                " --save " + Quote(base + ".db");
        // The status last, once the summary is whole: a game with no status has not finished.
        line += " >" + Quote(base + ".json") + " 2>" + Quote(base + ".err") + "; echo $? >" +
                Quote(base + ".status") + "\n";
        lines += line;
        games.push_back(
            {{"name", name}, {"level", job.level}, {"seed", job.seed}, {"variant", job.variant}});
    }
    manifest["games"] = std::move(games);
    {
        std::ofstream out(folder / kManifest, std::ios::binary);
        out << manifest.dump(1) << "\n";
        if (!out.flush())
            return "--results " + folder.string() + ": the manifest cannot be written";
    }
    // The commands go out only after the manifest is written, so a manifest that fails leaves a
    // plan without commands. The flush matters because a full disk may show only when the buffer
    // is emptied.
    if (std::fwrite(lines.data(), 1, lines.size(), plan) != lines.size() || std::fflush(plan) != 0)
        return "writing the plan failed";
    return "";
}

BatchPlan::Collected BatchPlan::Collect(const fs::path& folder) {
    Collected c;
    const std::optional<std::string> text = Read(folder / kManifest);
    if (!text) {
        c.error = "--collect " + folder.string() + ": no " + kManifest +
                  " in it (the results folder of islands batch --plan)";
        return c;
    }
    // With exceptions off, text that is not JSON comes back as a discarded value, which the check
    // below turns into an error.
    const nlohmann::json m = nlohmann::json::parse(*text, nullptr, false);
    // Sets the error and returns a copy of c as it stands. Games read before the fault are still
    // in it, so a caller has to look at error first.
    const auto bad = [&](const std::string& what) {
        c.error = "--collect " + folder.string() + ": " + kManifest + ": " + what;
        return c;
    };
    if (m.is_discarded() || !m.is_object()) return bad("not a JSON object");
    if (!m.contains("about") || !m["about"].is_object() || !m.contains("games") ||
        !m["games"].is_array())
        return bad("expected \"about\" and \"games\"");
    const nlohmann::json& about = m["about"];
    // at() throws on a missing key and get() on a type it cannot convert; the one catch at the end
    // turns either into an error that names the manifest.
    try {
        c.about.games = about.at("games").get<int>();
        if (c.about.games < 1) return bad("\"games\" is below 1");
        c.about.seed = about.at("seed").get<std::uint64_t>();
        c.about.maxMinutes = about.at("maxMinutes").get<double>();
        c.about.idle = about.at("idle").get<bool>();
        c.about.variants = about.at("variants").get<std::vector<std::string>>();
        c.about.tuning = about.at("tuning").get<std::string>();
        for (const nlohmann::json& g : m["games"]) {
            BatchRunner::Job job;
            job.level = g.at("level").get<int>();
            job.seed = g.at("seed").get<std::uint64_t>();
            job.variant = g.at("variant").get<int>();
            const std::string name = g.at("name").get<std::string>();
            // The name becomes part of a path, so it has to be a plain file name inside the
            // folder; refusing a leading dot also rules out "..".
            if (name.find('/') != std::string::npos || name.empty() || name[0] == '.')
                return bad("a game's name is not a file name: " + name);
            const std::optional<std::string> status = Read(folder / (name + ".status"));
            const std::string out = Read(folder / (name + ".json")).value_or("");
            const std::string err = Read(folder / (name + ".err")).value_or("");
            int code = 0;
            // The shell creates the status file before echo fills it, so an empty file counts as
            // unfinished, just like one that is not there.
            if (!status || !(std::istringstream(*status) >> code)) {
                ++c.missing;
                // Outcome is used here to get a failed game with the job's level, seed and variant
                // filled in; its text about exit code 127 is replaced on the next line.
                BatchGame game = BatchRunner::Outcome(job, W_EXITCODE(127, 0), "", "");
                game.failure = "no result: the game has not run, or has not finished";
                c.games.push_back(game);
                continue;
            }
            // A shell gives a signal's death as 128 + the signal.
            const int raw = code > 128 && code < 160 ? code - 128 : W_EXITCODE(code & 0xff, 0);
            // Code 137 has become wait status 9, a death by signal 9, while code 2 has become a
            // normal exit with code 2, so Outcome can read either with the wait macros.
            BatchGame game = BatchRunner::Outcome(job, raw, out, err);
            // The summary's speed is game time over wall time: the wall time comes back.
            const nlohmann::json summary = nlohmann::json::parse(out, nullptr, false);
            // 600 seconds of game time at speed 20 give 30 seconds of wall time. Without a
            // positive speed the wall time stays 0, which also avoids dividing by zero.
            if (!game.failed() && summary.is_object() && summary.contains("speed") &&
                summary["speed"].is_number() && summary["speed"].get<double>() > 0)
                game.wallSeconds = game.gameSeconds / summary["speed"].get<double>();
            c.games.push_back(game);
        }
    } catch (const nlohmann::json::exception& e) {
        return bad(std::string("a field is missing or of the wrong kind (") + e.what() + ")");
    }
    return c;
}
