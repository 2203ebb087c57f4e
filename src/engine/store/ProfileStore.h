#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/services/Store.h"

// The player's own keys (settings, progress) as the app holds them: a SQLite file of their
// own beside the saved game, `save.profile.db` next to `save.db`. Not a table inside the save:
// a damaged save is moved aside whole, a newer game's save may not be written at all, and a
// build from before the profile would move a save with a second table aside as not its own.
// In a file of its own the profile survives all three, and a new game (which rewrites the
// save's keys) never sees it. Same format and guarantees as the save (SqliteStore): writes
// stay in memory until Flush, which is all or nothing.
class ProfileStore {
public:
    // The profile beside the save `saveFile`.
    static std::filesystem::path PathFor(const std::filesystem::path& saveFile);

    // Opens the profile beside `saveFile` (empty: there is no save file, so there is no file
    // for the profile either). Never fails: a profile file that is not ours is moved aside
    // with a warning and a fresh one made; when none can be kept, or a newer game wrote it, a
    // warning says so and the profile lives in memory (a newer game's file is left as it was).
    static ProfileStore Open(const std::filesystem::path& saveFile);

    KeyValueStore& store() { return *store_; }
    bool persistent() const { return persistent_; }
    const std::filesystem::path& file() const { return file_; }

private:
    ProfileStore(std::unique_ptr<KeyValueStore> store, std::filesystem::path file, bool persistent);
    static ProfileStore InMemory(const std::string& why);

    std::unique_ptr<KeyValueStore> store_;
    std::filesystem::path file_;
    bool persistent_ = false;
};
