#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/services/Store.h"

// The saved game's store as the app holds it: the SQLite file when one can be kept, else
// memory (progress then lasts until the app quits). The host installs store() and flushes
// it on quit.
class SaveStore {
public:
    // Opens the save named by `setting` (the app's --save PATH; empty: the default place).
    // Never fails: a file that is not ours is moved aside with a warning and a fresh one is
    // made; when no file can be kept, logs an error naming the path and a warning that
    // progress will not be kept, and gives a store in memory. A file saved by a newer version
    // of the game is never touched: a warning names it, and the store is in memory.
    static SaveStore Open(const std::string& setting = {});

    KeyValueStore& store() { return *store_; }
    // True when the store is backed by file().
    bool persistent() const { return persistent_; }
    // The file in use; empty when in memory.
    const std::filesystem::path& file() const { return file_; }

private:
    SaveStore(std::unique_ptr<KeyValueStore> store, std::filesystem::path file, bool persistent);
    static SaveStore InMemory();

    std::unique_ptr<KeyValueStore> store_;
    std::filesystem::path file_;
    bool persistent_ = false;
};
