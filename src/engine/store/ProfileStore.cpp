/*
 * Opens the player's settings and progress as a database beside the saved game, falling back to
 * memory with a warning when no file can be used. Open derives the path, lets SqliteStore judge
 * the file, then either wraps the resulting store or hands the reason to InMemory, so the caller
 * gets a working store on each path.
 */
#include "engine/store/ProfileStore.h"

#include "engine/store/CorruptSave.h"
#include "engine/store/SqliteStore.h"
#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

ProfileStore::ProfileStore(std::unique_ptr<KeyValueStore> store, std::filesystem::path file,
                           bool persistent)
    : store_(std::move(store)), file_(std::move(file)), persistent_(persistent) {}

ProfileStore ProfileStore::InMemory(const std::string& why) {
    Log::Warning(why + "; settings and progress are kept only until the app quits");
    return ProfileStore(std::make_unique<MemoryStore>(), {}, false);
}

std::filesystem::path ProfileStore::PathFor(const std::filesystem::path& saveFile) {
    std::filesystem::path profile = saveFile;
    // The marker goes between stem and extension, in the same folder: `a/slot.v2.db` has the stem
    // `slot.v2` and gives `a/slot.v2.profile.db`; a bare `save` gives `save.profile`.
    profile.replace_filename(saveFile.stem().string() + ".profile" + saveFile.extension().string());
    return profile;
}

ProfileStore ProfileStore::Open(const std::filesystem::path& saveFile) {
    if (saveFile.empty()) return InMemory("the player's profile has no file (nor has the save)");
    const std::filesystem::path file = PathFor(saveFile);
    SqliteStore::Opened opened = SqliteStore::Open(file);
    if (opened.failure == SqliteStore::Failure::Newer)
        return InMemory("the player's profile " + file.string() +
                        " was written by a newer version of the game; it is left untouched");
    if (opened.failure == SqliteStore::Failure::NotOurs) {
        const CorruptSave::Moved moved = CorruptSave::MoveAside(file);
        if (moved.aside.empty()) return InMemory(opened.message + "; " + moved.error);
        Log::Warning("the player's profile " + file.string() + " cannot be read; moved it to " +
                     moved.aside.string() + " and starting with the default settings");
        // The name is free again, so this makes a fresh database; if that fails too, the null
        // store is caught just below.
        opened = SqliteStore::Open(file);
    }
    if (!opened.store) return InMemory(opened.message);
    return ProfileStore(std::move(opened.store), file, true);
}
