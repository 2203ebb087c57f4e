/*
 * Turns a path setting into a working store for the saved game, on disk if possible and in memory
 * otherwise. Open resolves the path, asks ReadableOnly which access to request, then sorts
 * SqliteStore's failures: a newer game's file is left alone, a foreign or damaged one is moved
 * aside and replaced, and other failures end in InMemory. store_ owns the store, while sqlite_
 * keeps the concrete type of the same object so that flushError can ask it.
 */
#include "engine/store/SaveStore.h"

#include <unistd.h>

#include "engine/store/CorruptSave.h"
#include "engine/store/SavePaths.h"
#include "engine/store/SqliteStore.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

SaveStore::SaveStore(std::unique_ptr<KeyValueStore> store, std::filesystem::path file,
                     bool persistent)
    : store_(std::move(store)), file_(std::move(file)), persistent_(persistent) {}

SaveStore::SaveStore(std::unique_ptr<SqliteStore> store)
    : sqlite_(store.get()), file_(store->file()), persistent_(true) {
    // Moved in the body, not in the initializer list: store_ is declared first and would be
    // initialized first, leaving `store` null when sqlite_ and file_ read from it.
    store_ = std::move(store);
}

std::string SaveStore::flushError() const { return sqlite_ ? sqlite_->flushError() : ""; }

SaveStore SaveStore::Scratch() { return SaveStore(std::make_unique<MemoryStore>(), {}, false); }

namespace {
// A save that can be read but whose changes cannot be written: the file, or its folder where
// SQLite keeps the journal, refuses writes (permissions, or a read-only mount).
bool ReadableOnly(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file answers false, which sends Open down the writable path, where it is created.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    if (::access(file.c_str(), R_OK) != 0) return false;
    std::string folder = file.parent_path().string();
    // A bare name such as `save.db` has no parent path; its journal goes in the current folder.
    if (folder.empty()) folder = ".";
    return ::access(file.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
}
}  // namespace

SaveStore SaveStore::InMemory() {
    Log::Warning("progress will not be kept: the saved game lives in memory until the app quits");
    return SaveStore(std::make_unique<MemoryStore>(), {}, false);
}

SaveStore SaveStore::Open(const std::string& setting) {
    const auto file = SavePaths::Resolve(setting);
    if (!file) {
        Log::Error(
            "no folder for the saved game: neither XDG_DATA_HOME nor HOME names an absolute "
            "folder");
        return InMemory();
    }

    if (ReadableOnly(*file)) {
        SqliteStore::Opened opened = SqliteStore::Open(*file, SqliteStore::Access::ReadOnly);
        if (opened.store) {
            Log::Warning(file->string() +
                         " is read-only: the game goes on from it, but nothing can be saved there");
            // persistent() is true here too, though a flush with changes pending returns false.
            return SaveStore(std::move(opened.store));
        }
        if (opened.failure == SqliteStore::Failure::Newer) {
            Log::Warning(opened.message +
                         "; it is left untouched, and this session plays a new "
                         "archipelago in memory");
            return InMemory();
        }
        // A file that is not ours cannot be moved aside out of a read-only folder either.
        Log::Error(opened.message);
        return InMemory();
    }
    SqliteStore::Opened opened = SqliteStore::Open(*file);
    if (opened.failure == SqliteStore::Failure::Newer) {
        // The player may go back to the newer game: its save must survive this session.
        Log::Warning(opened.message +
                     "; it is left untouched, and this session plays a new "
                     "archipelago in memory");
        return InMemory();
    }
    if (opened.failure == SqliteStore::Failure::NotOurs) {
        const CorruptSave::Moved moved = CorruptSave::MoveAside(*file);
        if (moved.aside.empty()) {
            Log::Error(opened.message + "; " + moved.error);
            return InMemory();
        }
        Log::Warning(opened.message + "; moved it to " + moved.aside.string() +
                     " and starting a new saved game in " + file->string());
        // `opened` is replaced, so the check below judges the second attempt: if the fresh file
        // cannot be made either, the session goes on in memory.
        opened = SqliteStore::Open(*file);
    }
    if (!opened.store) {
        Log::Error(opened.message);
        return InMemory();
    }
    return SaveStore(std::move(opened.store));
}
