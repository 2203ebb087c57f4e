#include "engine/store/SaveStore.h"

#include "engine/store/CorruptSave.h"
#include "engine/store/SavePaths.h"
#include "engine/store/SqliteStore.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

SaveStore::SaveStore(std::unique_ptr<KeyValueStore> store, std::filesystem::path file,
                     bool persistent)
    : store_(std::move(store)), file_(std::move(file)), persistent_(persistent) {}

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
        opened = SqliteStore::Open(*file);
    }
    if (!opened.store) {
        Log::Error(opened.message);
        return InMemory();
    }
    return SaveStore(std::move(opened.store), *file, true);
}
