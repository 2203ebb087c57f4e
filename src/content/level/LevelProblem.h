#pragma once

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
};
