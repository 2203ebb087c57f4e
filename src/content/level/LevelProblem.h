#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

// One thing wrong with a level file: where (the file, and a JSON pointer into it such as
// "/islands/2/depots/0/kind", or "line 3, column 7" when the file is not JSON at all) and
// what was expected there.
struct LevelProblem {
    std::string file;
    std::string path;  // empty for the file as a whole (it cannot be read, the folder is empty)
    std::string message;

    // "levels/03.json: /islands/2/depots/0/kind: expected "meat" or "gold", got "fish"".
    std::string Text() const {
        return path.empty() ? file + ": " + message : file + ": " + path + ": " + message;
    }

    // What a value is, for "got ...": the value itself when short, its kind otherwise.
    static std::string Got(const nlohmann::json& value);

    // An object key as one step of a JSON pointer writes it: "~" as "~0", "/" as "~1".
    static std::string PointerStep(const std::string& key) {
        std::string out;
        for (const char c : key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
        return out;
    }
};
