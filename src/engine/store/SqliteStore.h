#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "host/services/Store.h"

struct sqlite3;
class SqliteStatement;

// The saved game in a SQLite file. The whole table is read at open and every read is served
// from memory; writes stay in memory until Flush, which commits all of them in one
// transaction (WAL journal, synchronous=FULL), so the file always holds one whole flush.
// Closing without a flush drops the unflushed writes. Main thread only.
//
// The file carries its format version. An older one (a file from before versions were kept
// counts as 0) is read as the current format and stamped with it in the next flush; a newer
// one is refused and left as it was.
class SqliteStore : public KeyValueStore {
public:
    enum class Failure {
        None,
        Folder,   // the folder could not be created
        Open,     // the file could not be opened, read or written
        NotOurs,  // the file is not a database, is damaged, or holds a schema we did not write
        Newer,    // a newer version of the game wrote it: not to be read, written or moved
    };
    // The format this build writes (the file's PRAGMA user_version).
    static constexpr std::int64_t kFormatVersion = 1;
    struct Opened {
        std::unique_ptr<SqliteStore> store;  // null on failure
        Failure failure = Failure::None;
        std::string message;  // on failure: what went wrong, naming the path
    };

    enum class Access {
        ReadWrite,
        // Reads an existing file and never writes it nor anything beside it; every flush with
        // changes fails, saying the file is read-only.
        ReadOnly,
    };

    // Opens `file`, creating it and its folder when missing (ReadWrite). Touches nothing on
    // failure: moving a file that is not ours out of the way is the caller's decision; a
    // file whose header says a newer game wrote it is refused before SQLite opens it, so not
    // even a journal appears beside it. Logs nothing, but a warning when the file system
    // refuses the WAL journal.
    static Opened Open(const std::filesystem::path& file, Access access = Access::ReadWrite);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void SetInt(const std::string& key, int value) override { Set(key, value); }
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetFloat(const std::string& key, float value) override { Set(key, value); }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    bool HasKey(const std::string& key) const override { return values_.contains(key); }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Writes every change since the last successful flush; on failure logs an error naming
    // the file and SQLite's message, keeps the changes for a later retry and returns false.
    bool Flush() override;

    const std::filesystem::path& file() const { return file_; }
    bool readOnly() const { return readOnly_; }
    // Why the last flush failed (naming the file); "" when it wrote everything.
    const std::string& flushError() const { return flushError_; }
    // Keys changed since the last successful flush.
    std::size_t pendingCount() const { return dirty_.size(); }
    // The format version the file holds now: below kFormatVersion until an older file's
    // first flush.
    std::int64_t formatVersion() const { return formatVersion_; }

private:
    using Value = std::variant<int, float>;

    SqliteStore(std::filesystem::path file, sqlite3* db, bool readOnly);
    // What a failed open or read with SQLite's `code` says, naming the file.
    std::string Trouble(const std::string& doing, int code) const;
    static Opened Fail(Failure failure, std::string message);
    // Each gives the failure to report, or nothing when all is well.
    std::optional<Opened> Inspect(bool& fresh);  // fresh: an empty file, ours to lay out
    std::string CreateSchema();                  // SQLite's message, empty on success
    std::optional<Opened> Load();
    bool Prepare();
    void Set(const std::string& key, Value value);
    bool Write(const std::string& key);
    bool FailFlush();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::string flushError_;
    std::unique_ptr<SqliteStatement> begin_, commit_, rollback_, upsert_, erase_;
    std::unique_ptr<SqliteStatement> stampId_, stampVersion_;
    std::int64_t formatVersion_ = 0;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
};
