#pragma once

#include <filesystem>
#include <string>

// Moves a save file we cannot use out of the way, so that the player's data is kept for
// inspection and a fresh file can take its place.
class CorruptSave {
public:
    struct Moved {
        std::filesystem::path aside;  // empty on failure
        std::string error;            // on failure: what went wrong, naming the paths
    };

    // Renames `file` to `file.corrupt-N`, N the first number from 1 not taken yet (an earlier
    // one is never overwritten). SQLite's companion files (-wal, -shm, -journal) move along as
    // `file.corrupt-N-wal` and so on: a journal left beside the fresh file would be replayed
    // into it.
    static Moved MoveAside(const std::filesystem::path& file);
};
