#include "engine/store/SqliteStore.h"

#include <unistd.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/store/SqliteStatement.h"
#include "host/services/Log.h"

namespace {

// Marks the file as ours ("ISLD"). The format version (PRAGMA user_version) says which
// layout and saved-game keys wrote it; bump it when either changes, and teach Open to read
// every older one.
constexpr std::int64_t kApplicationId = 0x49534C44;
// A second copy of the game holding the write lock is the only wait we expect; a flush is
// milliseconds, so this is generous without stalling a quit for long.
constexpr int kBusyTimeoutMs = 200;

// Floats are kept as their 32-bit pattern so that every value, NaN and -0 included, reads
// back bit for bit (SQLite would turn a NaN REAL into NULL).
constexpr std::string_view kCreateTable =
    "CREATE TABLE save ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL CHECK (type IN (0, 1)), "
    "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
    ") STRICT, WITHOUT ROWID";

enum : std::int64_t { kTypeInt = 0, kTypeFloat = 1 };

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Message(sqlite3* db) { return sqlite3_errmsg(db); }

// The save format a newer game stamped in the file's header, read without SQLite: opening
// it would leave a journal beside a file that must stay as the newer game left it.
std::optional<std::int64_t> NewerFormatInHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[100] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
    const auto at = [&](int offset) {
        const std::uint32_t v = (std::uint32_t{header[offset]} << 24) |
                                (std::uint32_t{header[offset + 1]} << 16) |
                                (std::uint32_t{header[offset + 2]} << 8) | header[offset + 3];
        return static_cast<std::int64_t>(static_cast<std::int32_t>(v));
    };
    const std::int64_t version = at(60), applicationId = at(68);
    if (applicationId == kApplicationId && version > SqliteStore::kFormatVersion) return version;
    return std::nullopt;
}

std::string NewerMessage(const std::string& name, std::int64_t version) {
    return name + " was saved by a newer version of the game (save format " +
           std::to_string(version) + "; this game reads format " +
           std::to_string(SqliteStore::kFormatVersion) + " and older)";
}

// A file: URI that SQLite reads as exactly `file`, whatever its characters.
std::string Uri(const std::filesystem::path& file, const std::string& query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path file, sqlite3* db, bool readOnly)
    : file_(std::move(file)), db_(db), readOnly_(readOnly) {}

std::string SqliteStore::Trouble(const std::string& doing, int code) const {
    const std::string name = file_.string();
    const std::string said = Message(db_);
    const int primary = code & 0xff;
    std::string folder = file_.parent_path().string();
    if (folder.empty()) folder = ".";
    // The journal lives beside the save: a reader writes too, which is why SQLite's own words
    // ("disk I/O error", "attempt to write a readonly database") mislead here.
    if (primary == SQLITE_FULL)
        return "cannot write " + name + " or its journal beside it: the disk is full (" + said +
               ")";
    if (primary == SQLITE_IOERR && code != SQLITE_IOERR_READ && code != SQLITE_IOERR_SHORT_READ)
        return "cannot write " + name + " or its journal beside it (" + said +
               "): is the disk full, or the file too large for its limit?";
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
        primary == SQLITE_AUTH) {
        if (::access(folder.c_str(), W_OK) != 0)
            return "cannot write " + name + ": its folder " + folder +
                   " is read-only, and the game keeps its journal beside the save (" + said + ")";
        if (primary == SQLITE_READONLY)
            return "cannot write " + name + ": the file is read-only (" + said + ")";
    }
    return "cannot " + doing + " " + name + ": " + said;
}

SqliteStore::~SqliteStore() {
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    erase_.reset();
    stampId_.reset();
    stampVersion_.reset();
    sqlite3_close_v2(db_);
}

SqliteStore::Opened SqliteStore::Fail(Failure failure, std::string message) {
    Opened opened;
    opened.failure = failure;
    opened.message = std::move(message);
    return opened;
}

SqliteStore::Opened SqliteStore::Open(const std::filesystem::path& file, Access access) {
    const std::string name = file.string();
    const bool readOnly = access == Access::ReadOnly;
    std::error_code ec;
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty() && !readOnly) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return Fail(Failure::Folder, "cannot create the folder " + folder.string() + " for " +
                                             name + ": " + ec.message());
        }
    }
    if (std::filesystem::is_directory(file, ec))
        return Fail(Failure::Open, "cannot open " + name + ": it is a folder");
    if (readOnly && !std::filesystem::exists(file, ec))
        return Fail(Failure::Open, "cannot read " + name + ": there is no such file");
    if (const std::optional<std::int64_t> newer = NewerFormatInHeader(file))
        return Fail(Failure::Newer, NewerMessage(name, *newer));

    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    if (readOnly) {
        // Immutable when no journal waits beside it: then SQLite makes no -shm either.
        std::filesystem::path wal = file;
        wal += "-wal";
        const bool journal =
            std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0;
        rc = sqlite3_open_v2(Uri(file, journal ? "mode=ro" : "mode=ro&immutable=1").c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc =
            sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    // The store owns the connection from here on, even a failed one (it must still be closed).
    std::unique_ptr<SqliteStore> store(new SqliteStore(file, db, readOnly));
    if (rc != SQLITE_OK) return Fail(Failure::Open, store->Trouble("open", rc));
    // Either way ends here: the statements prepared, the store handed over.
    const auto ready = [&]() -> Opened {
        if (!store->Prepare())
            return Fail(Failure::Open, "cannot prepare " + name + ": " + Message(db));
        Opened opened;
        opened.store = std::move(store);
        return opened;
    };
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be one we may write, closing must not checkpoint a journal
    // left by another writer into it: a refused file stays byte for byte as it was.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool fresh = false;
    if (auto problem = store->Inspect(fresh)) return std::move(*problem);
    if (readOnly) {
        if (!fresh) {
            if (auto problem = store->Load()) return std::move(*problem);
        }
        return ready();
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) {
        return Fail(Failure::Open, "cannot write " + name + ": the file is read-only");
    }

    {
        SqliteStatement wal(db, "PRAGMA journal_mode = WAL");
        if (!wal.ok() || wal.Step() != SQLITE_ROW) {
            return Fail(Failure::Open,
                        store->Trouble("set up the journal of", sqlite3_extended_errcode(db)));
        }
        if (wal.ColumnText(0) != "wal") {
            // Still all-or-nothing with the rollback journal; only slower.
            Log::Warning("the file system of " + name + " refuses a write-ahead journal; using '" +
                         std::string(wal.ColumnText(0)) + "'");
        }
    }
    SqliteStatement synchronous(db, "PRAGMA synchronous = FULL");
    if (!synchronous.ok() || !synchronous.Run()) {
        return Fail(Failure::Open, store->Trouble("set up", sqlite3_extended_errcode(db)));
    }
    if (fresh) {
        if (std::string error = store->CreateSchema(); !error.empty()) {
            return Fail(Failure::Open, error);
        }
    }
    if (auto problem = store->Load()) return std::move(*problem);
    return ready();
}

std::optional<SqliteStore::Opened> SqliteStore::Inspect(bool& fresh) {
    const std::string name = file_.string();
    auto notOurs = [&](const std::string& why) {
        return Fail(Failure::NotOurs, name + " is not a saved game of this game: " + why);
    };
    // A failed read is the file's fault when SQLite calls it damaged, else the system's.
    auto readError = [&](int code) {
        if (IsDamage(code)) return notOurs(Message(db_));
        return Fail(Failure::Open, Trouble("read", code));
    };

    // Reads every page, so a damaged file is caught now rather than at the first flush.
    SqliteStatement check(db_, "PRAGMA quick_check");
    if (!check.ok()) return readError(sqlite3_extended_errcode(db_));
    int rc = check.Step();
    if (rc != SQLITE_ROW) return readError(rc);
    if (check.ColumnText(0) != "ok")
        return notOurs("it is damaged (" + std::string(check.ColumnText(0)) + ")");

    auto pragma = [&](const char* sql, std::int64_t& out) {
        SqliteStatement s(db_, sql);
        if (!s.ok() || s.Step() != SQLITE_ROW) return false;
        out = s.ColumnInt(0);
        return true;
    };
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    if (!pragma("PRAGMA application_id", applicationId) ||
        !pragma("PRAGMA user_version", version)) {
        return readError(sqlite3_extended_errcode(db_));
    }

    struct Entry {
        std::string type, name, sql;
    };
    std::vector<Entry> schema;
    SqliteStatement list(db_, "SELECT type, name, sql FROM sqlite_schema ORDER BY name");
    if (!list.ok()) return readError(sqlite3_extended_errcode(db_));
    while ((rc = list.Step()) == SQLITE_ROW) {
        schema.push_back({std::string(list.ColumnText(0)), std::string(list.ColumnText(1)),
                          std::string(list.ColumnText(2))});
    }
    if (rc != SQLITE_DONE) return readError(rc);

    if (schema.empty() && applicationId == 0 && version == 0) {
        fresh = true;
        return std::nullopt;
    }
    std::string tables;
    for (const Entry& e : schema) tables += (tables.empty() ? "" : ", ") + e.type + " " + e.name;
    // Files written before the format was versioned carry neither mark; their table says
    // they are ours.
    const bool unmarked = applicationId == 0 && version == 0;
    if (applicationId != kApplicationId && !unmarked) {
        return notOurs("another program wrote it (application id " + std::to_string(applicationId) +
                       (tables.empty() ? "" : "; it holds " + tables) + ")");
    }
    if (version > kFormatVersion) {
        // Its layout may be anything, so the check below would call it damaged.
        return Fail(Failure::Newer, NewerMessage(name, version));
    }
    if (version < 0)
        return notOurs("it carries save format " + std::to_string(version) +
                       ", which no version of this game writes");
    if (schema.size() != 1 || schema[0].type != "table" || schema[0].name != "save" ||
        schema[0].sql != kCreateTable) {
        return notOurs("it holds a layout this game did not write (" + tables + ")");
    }
    formatVersion_ = version;
    return std::nullopt;
}

std::string SqliteStore::CreateSchema() {
    // One transaction, so a file cut short here is still an empty database, never half a layout.
    const std::string statements[] = {
        "BEGIN IMMEDIATE",
        std::string(kCreateTable),
        "PRAGMA application_id = " + std::to_string(kApplicationId),
        "PRAGMA user_version = " + std::to_string(kFormatVersion),
        "COMMIT",
    };
    for (const std::string& sql : statements) {
        SqliteStatement s(db_, sql);
        if (!s.ok() || !s.Run()) {
            std::string error = Trouble("write", sqlite3_extended_errcode(db_));
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return error;
        }
    }
    formatVersion_ = kFormatVersion;
    return {};
}

std::optional<SqliteStore::Opened> SqliteStore::Load() {
    const std::string name = file_.string();
    auto readError = [&](int code) {
        if (IsDamage(code))
            return Fail(Failure::NotOurs,
                        name + " is not a saved game of this game: " + Message(db_));
        return Fail(Failure::Open, Trouble("read", code));
    };
    SqliteStatement rows(db_, "SELECT key, type, value FROM save");
    if (!rows.ok()) return readError(sqlite3_extended_errcode(db_));
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        const std::int64_t type = rows.ColumnInt(1);
        const std::int64_t value = rows.ColumnInt(2);
        std::string key(rows.ColumnText(0));
        const bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                          value <= std::numeric_limits<std::int32_t>::max();
        if (rows.ColumnType(0) != SQLITE_TEXT || rows.ColumnType(2) != SQLITE_INTEGER || !fits ||
            (type != kTypeInt && type != kTypeFloat)) {
            return Fail(Failure::NotOurs,
                        name +
                            " is not a saved game of this game: it holds a value this game "
                            "did not write (key '" +
                            key + "')");
        }
        const auto bits = static_cast<std::int32_t>(value);
        if (type == kTypeInt) {
            values_.emplace(std::move(key), Value(bits));
        } else {
            values_.emplace(std::move(key), Value(std::bit_cast<float>(bits)));
        }
    }
    if (rc != SQLITE_DONE) return readError(rc);
    return std::nullopt;
}

bool SqliteStore::Prepare() {
    begin_ = std::make_unique<SqliteStatement>(db_, "BEGIN IMMEDIATE");
    commit_ = std::make_unique<SqliteStatement>(db_, "COMMIT");
    rollback_ = std::make_unique<SqliteStatement>(db_, "ROLLBACK");
    upsert_ = std::make_unique<SqliteStatement>(
        db_,
        "INSERT INTO save (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    erase_ = std::make_unique<SqliteStatement>(db_, "DELETE FROM save WHERE key = ?1");
    // A PRAGMA takes no parameters; both values are our constants.
    stampId_ = std::make_unique<SqliteStatement>(
        db_, "PRAGMA application_id = " + std::to_string(kApplicationId));
    stampVersion_ = std::make_unique<SqliteStatement>(
        db_, "PRAGMA user_version = " + std::to_string(kFormatVersion));
    return begin_->ok() && commit_->ok() && rollback_->ok() && upsert_->ok() && erase_->ok() &&
           stampId_->ok() && stampVersion_->ok();
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float SqliteStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

void SqliteStore::Set(const std::string& key, Value value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // A save rewrites every key; only the ones that differ need to reach the file.
        // Compared by bits: -0 is not 0 and a NaN equals itself here.
        const bool same = it->second.index() == value.index() &&
                          (std::holds_alternative<int>(value)
                               ? std::get<int>(it->second) == std::get<int>(value)
                               : std::bit_cast<std::int32_t>(std::get<float>(it->second)) ==
                                     std::bit_cast<std::int32_t>(std::get<float>(value)));
        if (same) return;
        it->second = value;
    }
    dirty_.insert(key);
}

void SqliteStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) dirty_.insert(key);
}

void SqliteStore::DeleteAll() {
    for (const auto& [key, value] : values_) dirty_.insert(key);
    values_.clear();
}

bool SqliteStore::Write(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return erase_->Bind(1, key) && erase_->Run();
    const bool isInt = std::holds_alternative<int>(it->second);
    const std::int64_t value = isInt ? std::get<int>(it->second)
                                     : std::bit_cast<std::int32_t>(std::get<float>(it->second));
    return upsert_->Bind(1, key) && upsert_->Bind(2, isInt ? kTypeInt : kTypeFloat) &&
           upsert_->Bind(3, value) && upsert_->Run();
}

bool SqliteStore::Flush() {
    if (dirty_.empty()) {
        flushError_.clear();
        return true;
    }
    if (readOnly_) {
        // Said once: a game that pauses often would repeat it at every pause.
        if (flushError_.empty())
            Log::Error("could not save the game to " + file_.string() +
                       ": the file is read-only (opened for reading only)");
        flushError_ = file_.string() + " is read-only";
        return false;
    }
    if (!begin_->Run()) return FailFlush();
    // An older file becomes ours in the same transaction as the first save into it, so it
    // never says the new format over the old keys.
    const bool stamp = formatVersion_ < kFormatVersion;
    if (stamp && (!stampId_->Run() || !stampVersion_->Run())) return FailFlush();
    for (const std::string& key : dirty_) {
        if (!Write(key)) return FailFlush();
    }
    if (!commit_->Run()) return FailFlush();
    dirty_.clear();
    flushError_.clear();
    if (stamp) formatVersion_ = kFormatVersion;
    return true;
}

bool SqliteStore::FailFlush() {
    const std::string message = Message(db_);
    flushError_ = "could not write " + file_.string() + ": " + message;
    for (SqliteStatement* s : {begin_.get(), commit_.get(), upsert_.get(), erase_.get(),
                               stampId_.get(), stampVersion_.get()})
        s->Reset();
    if (!sqlite3_get_autocommit(db_) && !rollback_->Run()) rollback_->Reset();
    Log::Error("could not save the game to " + file_.string() + ": " + message +
               " (the changes are kept for the next try)");
    return false;
}
