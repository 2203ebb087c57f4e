#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/services/Store.h"

class SqliteStore;

// The saved game's store as the app holds it: the SQLite file when one can be kept, else
// memory (progress then lasts until the app quits). The host installs store() and flushes
// it on quit.
class SaveStore {
public:
    // Opens the save named by `setting` (the app's --save PATH; empty: the default place).
    // Never fails: a file that is not ours is moved aside with a warning and a fresh one is
    // made; when no file can be kept, logs an error naming the path and a warning that
    // progress will not be kept, and gives a store in memory. A file saved by a newer version
    // of the game is never touched: a warning names it, and the store is in memory. A file
    // that can be read but not written (nor its folder, where the journal goes) is read with
    // a warning, and every save into it fails.
    static SaveStore Open(const std::string& setting = {});
    // A store in memory that nobody asked to keep: scripted and headless runs that must leave
    // the player's own save alone. Says nothing.
    static SaveStore Scratch();

    KeyValueStore& store() { return *store_; }
    // True when the store is backed by file().
    bool persistent() const { return persistent_; }
    // The file in use; empty when in memory.
    const std::filesystem::path& file() const { return file_; }
    // Why the last flush did not reach the file (naming it); "" when it did, or in memory.
    std::string flushError() const;

private:
    SaveStore(std::unique_ptr<KeyValueStore> store, std::filesystem::path file, bool persistent);
    explicit SaveStore(std::unique_ptr<SqliteStore> store);
    static SaveStore InMemory();

    std::unique_ptr<KeyValueStore> store_;
    SqliteStore* sqlite_ = nullptr;  // store_ when it is the file
    std::filesystem::path file_;
    bool persistent_ = false;
};
