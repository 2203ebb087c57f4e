#include "content/level/LevelLoader.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>

#include "content/level/LevelChecks.h"
#include "content/level/LevelReader.h"
#include "content/level/ParseWatch.h"
#include "host/services/Log.h"

namespace {

using Json = nlohmann::json;

std::string Lines(const std::vector<LevelProblem>& problems) {
    std::string out;
    for (const LevelProblem& p : problems) out += p.Text() + "\n";
    return out;
}

// "line 3, column 7" of the byte nlohmann stopped at (1-based, as it counts).
std::string Where(const std::string& text, std::size_t byte) {
    const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's message without its "[json.exception...] parse error at line 3, column 7: ".
std::string Reason(const std::string& what) {
    const std::size_t column = what.find("column ");
    std::size_t from = column == std::string::npos ? what.find("] ") : what.find(": ", column);
    if (from == std::string::npos) return what;
    return what.substr(from + 2);
}

// `bytes` 0: a file whose size is not known (it is read only past the limit).
std::string TooLarge(std::uintmax_t bytes) {
    return "expected a level file of at most " + std::to_string(LevelLoader::kMaxFileBytes) +
           " bytes (1 MiB), got " +
           (bytes ? std::to_string(bytes) + " bytes" : std::string("more")) + "; it is not read";
}

}  // namespace

std::string LevelLoader::Result::Message() const { return Lines(problems); }
std::string LevelLoader::List::Message() const { return Lines(problems); }

LevelLoader::Result LevelLoader::Reject(std::vector<LevelProblem> problems) {
    for (const LevelProblem& p : problems) Log::Error(p.Text());
    return Result{std::nullopt, std::move(problems), {}};
}

LevelLoader::Result LevelLoader::Parse(const std::string& text, const std::string& file) {
    if (text.size() > kMaxFileBytes) return Reject({{file, "", TooLarge(text.size())}});
    std::vector<LevelProblem> problems;
    try {
        // A first pass that builds nothing finds what would make the document costly or
        // ambiguous (nesting, repeated keys); only a sound text is then made into a document.
        ParseWatch watch(file, problems);
        if (!Json::sax_parse(text, &watch)) {
            const ParseWatch::Stop& stop = watch.stop();
            if (stop.tooDeep) return Reject(std::move(problems));
            if (stop.tooLarge)
                // The one number JSON can write and a double cannot hold: 1e999 and the like.
                return Reject(
                    {{file, stop.pointer, "expected a finite number, got one too large to hold"}});
            return Reject({{file, Where(text, stop.byte), Reason(stop.reason)}});
        }
        const Json root = Json::parse(text);
        std::optional<LevelData> level = LevelReader(file, problems).Read(root);
        std::vector<LevelProblem> warnings;
        if (level && problems.empty()) LevelChecks::Check(*level, problems, warnings);
        if (!problems.empty()) return Reject(std::move(problems));
        for (const LevelProblem& w : warnings) Log::Warning(w.Text());
        return Result{std::move(level), {}, std::move(warnings)};
    } catch (const std::exception& e) {
        // Not expected (the first pass found the text sound, and the reader checks every type
        // before it reads a value); kept so that nothing escapes, with what there is to say.
        problems.push_back({file, "", std::string("could not be read: ") + e.what()});
        return Reject(std::move(problems));
    }
}

std::optional<Json> LevelLoader::ReadJson(const std::string& text, const std::string& file,
                                          std::vector<LevelProblem>& problems) {
    if (text.size() > kMaxFileBytes) {
        problems.push_back({file, "",
                            "expected a file of at most " + std::to_string(kMaxFileBytes) +
                                " bytes (1 MiB), got more; it is not read"});
        return std::nullopt;
    }
    const std::size_t first = problems.size();
    try {
        // As Parse: a first pass that builds nothing, then the document of a sound text.
        ParseWatch watch(file, problems);
        if (!Json::sax_parse(text, &watch)) {
            const ParseWatch::Stop& stop = watch.stop();
            if (stop.tooDeep) return std::nullopt;
            if (stop.tooLarge)
                problems.push_back(
                    {file, stop.pointer, "expected a finite number, got one too large to hold"});
            else
                problems.push_back({file, Where(text, stop.byte), Reason(stop.reason)});
            return std::nullopt;
        }
        if (problems.size() != first) return std::nullopt;
        return Json::parse(text);
    } catch (const std::exception& e) {
        problems.push_back({file, "", std::string("could not be read: ") + e.what()});
        return std::nullopt;
    }
}

LevelLoader::Result LevelLoader::Load(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Not read at all when too large: a level file from elsewhere may be any size.
    if (!error && size > kMaxFileBytes) return Reject({{file.string(), "", TooLarge(size)}});
    std::ifstream in(file, std::ios::binary);
    if (!in) return Reject({{file.string(), "", "cannot be opened for reading"}});
    // One byte past the limit at most, whatever the file says its size is (a device, a pipe).
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return Reject({{file.string(), "", "could not be read to its end"}});
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) return Reject({{file.string(), "", TooLarge(0)}});
    return Parse(text, file.string());
}

LevelLoader::List LevelLoader::LoadFolder(const std::filesystem::path& folder) {
    List list;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".json" && it->is_regular_file(error))
            files.push_back(it->path());
    if (error) {
        list.problems.push_back(
            {folder.string(), "", "the level folder cannot be read: " + error.message()});
    } else if (files.empty()) {
        list.problems.push_back({folder.string(), "", "no level files (*.json) in the folder"});
    }
    for (const LevelProblem& p : list.problems) Log::Error(p.Text());
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    for (const std::filesystem::path& f : files) {
        Result r = Load(f);
        list.warnings.insert(list.warnings.end(), r.warnings.begin(), r.warnings.end());
        if (r.level)
            list.levels.push_back(std::move(*r.level));
        else
            list.problems.insert(list.problems.end(), r.problems.begin(), r.problems.end());
    }
    return list;
}
