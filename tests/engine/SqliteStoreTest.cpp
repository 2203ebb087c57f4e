/*
 * Checks how saved values reach an SQLite file and what happens when that file cannot be used.
 * Typically a test lets one store write and close, then judges by a second store, a direct
 * connection or the raw bytes, because a live store also shows changes that are not flushed.
 * SqliteStore opens or refuses one file and says why; SaveStore turns a refusal into a replacement
 * file or a game in memory, with a warning. Scopes matter throughout: closing the last connection
 * folds the write-ahead journal into the file, so braces decide what is on disk at each check.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/CorruptSave.h"
#include "engine/store/SavePaths.h"
#include "engine/store/SaveStore.h"
#include "engine/store/SqliteStore.h"
#include "host/services/Log.h"
#include "host/services/Random.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using Level = LogSink::Level;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// also fails when the file is missing.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A direct connection, for setting up files the game did not write and for looking inside.
class RawDb {
public:
    // The result of opening is not checked here; a failure shows up later, as Exec returning false
    // or Text returning "<error>".
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    // Leaves what is committed in the write-ahead journal when closing, as a killed writer does.
    void KeepJournalOnClose() {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    bool Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Gives the first column of the first row as text, whatever its type, so an integer 4 comes
    // back as "4". A statement that does not compile or yields no row leaves "<error>".
    std::string Text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            // The text belongs to the statement and is gone after sqlite3_finalize, so it is
            // copied into the string first.
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Gives each test an empty folder and a sink that records the log, so that tests can check which
// messages appeared and also that none did.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty()) << "cannot make a temp folder";
        previousSink_ = Log::SetSink(&log_);
    }
    void TearDown() override { Log::SetSink(previousSink_); }

    fs::path file() const { return dir_ / "save.db"; }

    // On a refusal this records a failure with the store's message but still returns null, so
    // callers must ASSERT the pointer before they use it.
    std::unique_ptr<SqliteStore> OpenStore() {
        SqliteStore::Opened opened = SqliteStore::Open(file());
        EXPECT_TRUE(opened.store) << opened.message;
        return std::move(opened.store);
    }

    TempFolder temp_{"store"};
    // Refers to a path inside temp_, so temp_ has to be declared, and thereby constructed, before
    // it.
    const fs::path& dir_ = temp_.path();
    CapturingLogSink log_;
    LogSink* previousSink_ = nullptr;
};

using SqliteStoreTest = StoreFixture;
using SaveStoreTest = StoreFixture;

}  // namespace

// The order of choice is the setting, then xdg, then home. The setting is taken as it is, even
// when relative; the two folders count only when they are absolute, and an empty string counts as
// unset. So "relative/data" is passed over for /home/p/.local/share, and "relative-home" leaves no
// place at all.
TEST(SavePathsTest, ResolvesTheSaveFile) {
    struct Case {
        const char* setting;
        const char* xdg;
        const char* home;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"", "/data", "/home/p", fs::path("/data/islands/save.db")},
        {"", nullptr, "/home/p", fs::path("/home/p/.local/share/islands/save.db")},
        {"", "", "/home/p", fs::path("/home/p/.local/share/islands/save.db")},
        {"", "relative/data", "/home/p", fs::path("/home/p/.local/share/islands/save.db")},
        {"", nullptr, nullptr, std::nullopt},
        {"", "", "", std::nullopt},
        {"", nullptr, "relative-home", std::nullopt},
        {"/elsewhere/my.db", "/data", "/home/p", fs::path("/elsewhere/my.db")},
        {"here.db", nullptr, nullptr, fs::path("here.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("setting='") + c.setting + "' xdg=" + (c.xdg ? c.xdg : "(unset)") +
                     " home=" + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(SavePaths::Resolve(c.setting, c.xdg, c.home), c.expected);
    }
}

TEST_F(SqliteStoreTest, ValuesRoundTripBitForBitThroughReopen) {
    const int ints[] = {0, 1, -1, 42, INT_MIN, INT_MAX};
    // Includes values that a detour through text or an ordinary comparison could lose: the sign of
    // zero, the smallest denormal, the infinities and a NaN with its own payload bits.
    const float floats[] = {0.0f,
                            -0.0f,
                            1.5f,
                            -3.25e-5f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0x7fc12345u)};
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < std::size(ints); ++i)
            store->SetInt("int" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i)
            store->SetFloat("float" + std::to_string(i), floats[i]);
        ASSERT_TRUE(store->Flush());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        // The default 7 is not among the values written, so a key that was lost cannot look right.
        EXPECT_EQ(store->GetInt("int" + std::to_string(i), 7), ints[i]) << "int " << i;
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // Compared as bits, because a NaN is unequal even to itself while -0.0 equals 0.0, so ==
        // would fail for the one and miss the other.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("float" + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << "float " << i;
    }
    EXPECT_EQ(log_.entries.size(), 0u);
    // The journal mode is recorded in the file, so a separate connection can see what the store
    // chose.
    EXPECT_EQ(RawDb(file()).Text("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStoreTest, ReadingAsTheOtherTypeGivesTheDefault) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("i", 5);
        store->SetFloat("f", 2.5f);
        store->SetInt("switched", 1);
        store->SetFloat("switched", 9.5f);  // the last write decides the type
        // Checked once before the flush and again after reopening, because the type has to be kept
        // both in memory and in the file.
        EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(store->GetInt("f", -1), -1);
        EXPECT_EQ(store->GetInt("switched", -1), -1);
        ASSERT_TRUE(store->Flush());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("i", -1), 5);
    EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store->GetFloat("f", -1.0f), 2.5f);
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetFloat("switched", -1.0f), 9.5f);
    EXPECT_EQ(store->GetInt("switched", -1), -1);
    EXPECT_TRUE(store->HasKey("switched"));
    EXPECT_EQ(store->GetInt("absent", 3), 3);
    EXPECT_FALSE(store->HasKey("absent"));
}

TEST_F(SqliteStoreTest, RewritesThatOnlyLookEqualStillReachTheFile) {
    const float nanA = std::bit_cast<float>(0x7fc00001u);
    const float nanB = std::bit_cast<float>(0x7fc00002u);
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetFloat("zero", 0.0f);
        store->SetInt("one", 1);
        store->SetFloat("nan", nanA);
        ASSERT_TRUE(store->Flush());
        store->SetFloat("zero", -0.0f);  // equal to 0 as a number, not as bits
        store->SetFloat("one", 1.0f);    // the same number as another type
        store->SetFloat("nan", nanB);
        // One for each of the three rewrites; a smaller count would mean that one of them was
        // taken for the value already saved.
        EXPECT_EQ(store->pendingCount(), 3u);
        ASSERT_TRUE(store->Flush());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("zero", 5.0f)),
              std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(store->GetInt("one", -1), -1);
    EXPECT_EQ(store->GetFloat("one", -1.0f), 1.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("nan", 5.0f)), 0x7fc00002u);
}

// Closing a store does not save: only Flush does. The three kinds of change, an overwrite, a new
// key and a deletion, must all be forgotten together.
TEST_F(SqliteStoreTest, UnflushedWritesAreNotOnDiskAfterReopen) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("kept", 1);
        store->SetInt("doomed", 1);
        ASSERT_TRUE(store->Flush());
        store->SetInt("kept", 2);
        store->SetFloat("new", 3.0f);
        store->DeleteKey("doomed");
        EXPECT_EQ(store->GetInt("kept"), 2);  // reads see the writes at once
        // Counts keys with changes: "kept", "new" and "doomed". A deletion waits for the flush
        // just as a write does.
        EXPECT_EQ(store->pendingCount(), 3u);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("kept", -1), 1);
    EXPECT_FALSE(store->HasKey("new"));
    EXPECT_EQ(store->GetInt("doomed", -1), 1);
}

TEST_F(SqliteStoreTest, KeysAreStoredAsDataNeverAsSql) {
    // The keys with a NUL inside are built with an explicit length, as a plain literal would end
    // at the NUL and make both of them "nul".
    const std::vector<std::string> keys = {
        "'",
        "''",
        "\"",
        "a'; DROP TABLE save; --",
        "x\"); DELETE FROM save; --",
        "; ; ;",
        "%",
        "_",
        "?1",
        ":key",
        "SELECT * FROM sqlite_schema",
        "",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "\xC3\xA9\xE2\x9C\x93",  // UTF-8
        "\xFF\xFE",              // not UTF-8 at all
        std::string(5000, 'k'),
    };
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // Each key gets its own number, starting at 100, so two keys that fell together, or one
        // that was lost and gave -1, would show.
        for (std::size_t i = 0; i < keys.size(); ++i)
            store->SetInt(keys[i], static_cast<int>(i) + 100);
        ASSERT_TRUE(store->Flush());
    }
    // As many rows as keys: none was merged with another, cut short or removed by the SQL some of
    // them contain.
    EXPECT_EQ(RawDb(file()).Text("SELECT count(*) FROM save"), std::to_string(keys.size()));
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    }
    // "nul" and "a" are only beginnings of stored keys; finding either would mean that a key had
    // been cut.
    EXPECT_FALSE(store->HasKey("nul"));
    EXPECT_FALSE(store->HasKey("a"));
}

TEST_F(SqliteStoreTest, DeletesReachTheFile) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        for (const char* key : {"a", "b", "c", "d"}) store->SetInt(key, 1);
        ASSERT_TRUE(store->Flush());
        store->DeleteKey("a");
        // The later write has to win over the deletion waiting for the same key, and the type
        // changes on the way, from int to float.
        store->DeleteKey("b");
        store->SetFloat("b", 4.0f);  // deleted and set again within one flush
        // Deleting a key that does not exist is allowed and must neither fail the flush nor create
        // the key.
        store->DeleteKey("never-there");
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetFloat("b", -1.0f), 4.0f);
        EXPECT_TRUE(store->HasKey("c"));
        EXPECT_FALSE(store->HasKey("never-there"));
        // The order counts: what is set after DeleteAll survives it, although both reach the file
        // in the same flush.
        store->DeleteAll();
        store->SetInt("after", 8);
        EXPECT_FALSE(store->HasKey("c"));
        ASSERT_TRUE(store->Flush());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (const char* key : {"a", "b", "c", "d"}) EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt("after", -1), 8);
    // Counting the rows in the file shows that the old keys are really gone from it, not merely
    // hidden by the store.
    EXPECT_EQ(RawDb(file()).Text("SELECT count(*) FROM save"), "1");
}

TEST_F(SqliteStoreTest, FailedFlushLogsAndKeepsTheChangesForARetry) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("before", 1);
    ASSERT_TRUE(store->Flush());
    store->SetInt("level", 3);
    store->DeleteKey("before");

    RawDb other(file());
    // In write-ahead mode others may go on reading, but there can be just one writer, so the
    // store's flush fails while this transaction is open.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));  // another writer holds the lock
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(log_.Contains(Level::Error, file().string()));
    EXPECT_TRUE(log_.Contains(Level::Error, "database is locked"));
    // The failed flush must not drop or undo anything: the game goes on with its newest values,
    // and the same changes wait for the next attempt.
    EXPECT_EQ(store->GetInt("level", -1), 3);
    ASSERT_TRUE(other.Exec("ROLLBACK"));

    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(store->pendingCount(), 0u);
    // Closes the first store, so that the values read next come from the file and not from its
    // memory.
    store.reset();
    auto reopened = OpenStore();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("level", -1), 3);
    EXPECT_FALSE(reopened->HasKey("before"));
}

// SQLite takes a file of zero bytes for a new database, so it must not be treated as damaged and
// moved aside.
TEST_F(SqliteStoreTest, AnEmptyFileIsAFreshStore) {
    WriteBytes(file(), "");
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("k", 1);
    EXPECT_TRUE(store->Flush());
}

// Each case makes a bad file twice in the same folder. The first must end up as save.db.corrupt-1
// and the second as save.db.corrupt-2, byte for byte, while a fresh save takes the place of each.
TEST_F(SaveStoreTest, UnreadableFileIsMovedAsideNumberedAndReplaced) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"random bytes",
         [](const fs::path& file) {
             std::string bytes(3000, '\0');
             for (char& b : bytes) b = static_cast<char>(Random::NextUInt() & 0xff);
             WriteBytes(file, bytes);
         }},
        {"another program's database",
         [](const fs::path& file) {
             // In the second round the file is still the replacement from the first, so the
             // foreign table lands beside the game's own. That mixture has to be refused as well.
             RawDb db(file);
             db.Exec(
                 "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES "
                 "('ann', 3)");
         }},
        {"our mark over a layout we did not write",
         [](const fs::path& file) {
             // The second round finds the replacement save here, whose own table named save would
             // make the CREATE TABLE fail. In the first round there is nothing to remove, which is
             // no error.
             fs::remove(file);
             RawDb db(file);
             db.Exec(
                 "CREATE TABLE save (key TEXT, value REAL); INSERT INTO save VALUES ('load', 1)");
             // The same mark and version that the store stamps on its files, so here only the
             // layout of the table can give the file away.
             db.Exec("PRAGMA application_id = " + std::to_string(0x49534C44));
             db.Exec("PRAGMA user_version = 1");
         }},
        {"an unmarked file with another table",
         [](const fs::path& file) {
             fs::remove(file);
             RawDb(file).Exec("CREATE TABLE load (x INTEGER); INSERT INTO load VALUES (1)");
         }},
        {"our save cut in half",
         [](const fs::path& file) {
             {
                 // The inner braces close the store before its bytes are read; until then part of
                 // the save could still be in the journal and the file alone would be incomplete.
                 auto opened = SqliteStore::Open(file);
                 ASSERT_TRUE(opened.store) << opened.message;
                 for (int i = 0; i < 3000; ++i) opened.store->SetInt("key" + std::to_string(i), i);
                 opened.store->Flush();
             }
             const std::string bytes = ReadBytes(file);
             // The beginning with the header and the marks is kept while later pages are missing,
             // so a look at the header alone would accept the file.
             WriteBytes(file, bytes.substr(0, bytes.size() / 2));
         }},
    };
    // A fixed seed, so that the random bytes are the same on each run and a failure can be
    // repeated.
    Random::InitState(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Files moved aside in an earlier case would take the numbers 1 and 2 and shift the names
        // expected here.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path(), ec);
        log_.entries.clear();

        for (int n = 1; n <= 2; ++n) {
            c.make(file());
            const std::string bad = ReadBytes(file());
            // += adds to the file name itself, giving save.db.corrupt-1, where / would make a path
            // inside save.db.
            const fs::path aside = fs::path(file()) += ".corrupt-" + std::to_string(n);

            // The store alone refuses the file and leaves it as it was.
            SqliteStore::Opened refused = SqliteStore::Open(file());
            EXPECT_FALSE(refused.store);
            EXPECT_EQ(refused.failure, SqliteStore::Failure::NotOurs) << refused.message;
            EXPECT_EQ(ReadBytes(file()), bad);

            {
                SaveStore save = SaveStore::Open(file().string());
                ASSERT_TRUE(save.persistent());
                // Keys that some of the bad files contain: nothing may be carried over from a
                // refused file, even when parts of it could be read.
                EXPECT_FALSE(save.store().HasKey("load"));
                EXPECT_FALSE(save.store().HasKey("key0"));
                save.store().SetInt("fresh", n);
                EXPECT_TRUE(save.store().Flush());
            }
            EXPECT_EQ(ReadBytes(aside), bad) << "round " << n;
            EXPECT_TRUE(log_.Contains(Level::Warning, file().string() + " is not a saved game"));
            EXPECT_TRUE(log_.Contains(Level::Warning, "moved it to " + aside.string()));
            // The log is cleared per case and not per round, so one warning for each file gives 1
            // and then 2. SqliteStore refusing the file on its own adds none.
            EXPECT_EQ(log_.Count(Level::Warning), n);
            EXPECT_EQ(log_.Count(Level::Error), 0);
            auto fresh = SqliteStore::Open(file());
            ASSERT_TRUE(fresh.store) << fresh.message;
            EXPECT_EQ(fresh.store->GetInt("fresh", -1), n);
        }
        // Opening the good replacements must not move anything, so the third number stays unused.
        EXPECT_FALSE(fs::exists(fs::path(file()) += ".corrupt-3"));
    }
}

TEST_F(SaveStoreTest, MovingAsideTakesTheJournalsAlongAndOverwritesNothing) {
    // The lambda returns a path by value: auto drops the reference that += gives, which would
    // otherwise point to a temporary already gone.
    auto named = [&](const std::string& suffix) { return fs::path(file()) += suffix; };
    WriteBytes(file(), "bad");
    WriteBytes(named("-wal"), "wal");
    WriteBytes(named("-journal"), "journal");
    WriteBytes(named(".corrupt-1"), "earlier");
    // Number 1 is taken by a file and number 2 only by a companion. Using 2 would put a foreign
    // shared-memory file beside the moved save, so 3 is the first free number.
    WriteBytes(named(".corrupt-2-shm"), "earlier companion");  // a companion alone takes the number

    const CorruptSave::Moved moved = CorruptSave::MoveAside(file());
    ASSERT_TRUE(moved.error.empty()) << moved.error;
    EXPECT_EQ(moved.aside, named(".corrupt-3"));
    EXPECT_EQ(ReadBytes(named(".corrupt-3")), "bad");
    // A journal has to keep the name of its database plus the suffix, or SQLite would not find the
    // two as a pair.
    EXPECT_EQ(ReadBytes(named(".corrupt-3-wal")), "wal");
    EXPECT_EQ(ReadBytes(named(".corrupt-3-journal")), "journal");
    EXPECT_FALSE(fs::exists(named(".corrupt-3-shm")));
    EXPECT_EQ(ReadBytes(named(".corrupt-1")), "earlier");
    EXPECT_EQ(ReadBytes(named(".corrupt-2-shm")), "earlier companion");
    for (const char* gone : {"", "-wal", "-journal"}) EXPECT_FALSE(fs::exists(named(gone))) << gone;

    // When the move fails, aside stays empty and error names the file, so a caller can tell the
    // outcomes apart by either field.
    const CorruptSave::Moved missing = CorruptSave::MoveAside(dir_ / "no-such.db");
    EXPECT_TRUE(missing.aside.empty());
    EXPECT_NE(missing.error.find((dir_ / "no-such.db").string()), std::string::npos)
        << missing.error;
}

TEST_F(SaveStoreTest, UnusableFolderFallsBackToMemoryWithAWarning) {
    // A plain file where a folder is needed makes creating the folders below it fail for every
    // user, root included.
    WriteBytes(dir_ / "plain-file", "x");
    fs::create_directories(dir_ / "a-folder");
    std::vector<fs::path> cases = {
        dir_ / "plain-file" / "islands" / "save.db",  // the folder cannot be created
        dir_ / "a-folder",                            // the save path is a folder
    };
    if (geteuid() != 0) {  // permissions do not stop root
        fs::create_directories(dir_ / "locked");
        // Without write permission the folder can be entered and listed, but no file can be made
        // in it.
        fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back(dir_ / "locked" / "save.db");
    }
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        log_.entries.clear();
        SaveStore save = SaveStore::Open(path.string());
        EXPECT_FALSE(save.persistent());
        // Two messages are expected: an error naming the path that could not be used, and a
        // warning telling what it means for the player.
        EXPECT_TRUE(log_.Contains(Level::Error, path.string()));
        EXPECT_TRUE(log_.Contains(Level::Warning, "progress will not be kept"));
        save.store().SetInt("load", 1);
        EXPECT_TRUE(save.store().Flush());
        EXPECT_EQ(save.store().GetInt("load"), 1);
    }
    // A folder at the save path is neither moved aside nor filled with files.
    EXPECT_TRUE(fs::is_empty(dir_ / "a-folder"));
    std::error_code ec;
    // Gives write access back so that the folder can be cleared. As root it was never made, and ec
    // takes the error that results.
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
}

TEST_F(SaveStoreTest, DefaultPlaceIsUnderTheDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    {
        SaveStore save = SaveStore::Open();
        EXPECT_TRUE(save.persistent());
        // The data folder does not exist beforehand, so opening also has to create it and the
        // islands folder inside.
        EXPECT_EQ(save.file(), dir_ / "data" / "islands" / "save.db");
        save.store().SetInt("_level", 2);
        EXPECT_TRUE(save.store().Flush());
    }
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        // A variable that was unset must be unset again; setting it to an empty string would leave
        // a different environment.
        unsetenv("XDG_DATA_HOME");
    }
    auto opened = SqliteStore::Open(dir_ / "data" / "islands" / "save.db");
    ASSERT_TRUE(opened.store) << opened.message;
    EXPECT_EQ(opened.store->GetInt("_level", -1), 2);
}

namespace {

// Enough keys for one flush to change many rows, so a save that was only partly applied would show
// as keys of different generations.
constexpr int kSavedKeys = 300;

std::string GenerationKey(int i) { return std::to_string(i) + "island0currValue"; }

// The child's life: save generation after generation, reporting each flush that returned.
[[noreturn]] void SaveForever(const fs::path& file, int reportFd) {
    SqliteStore::Opened opened = SqliteStore::Open(file);
    if (!opened.store) _exit(2);
    SqliteStore& store = *opened.store;
    // Goes on from the generation on disk: a fresh file gives 0 and starts at 1, while one that
    // holds 12 starts at 13.
    for (int g = store.GetInt(GenerationKey(0), 0) + 1;; ++g) {
        for (int i = 0; i < kSavedKeys; ++i) store.SetInt(GenerationKey(i), g);
        if (!store.Flush()) _exit(3);
        // Sent only after Flush has returned, so a number in the pipe is a promise that this
        // generation is on disk.
        if (write(reportFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) _exit(4);
    }
}

}  // namespace

// A child saves without pause and is killed at a random moment, forty times over on the same file.
// After each kill the keys must all hold one generation, and no generation reported as saved may
// be missing.
TEST_F(SqliteStoreTest, KillDuringFlushLeavesOneWholeGeneration) {
    constexpr int kKills = 40;
    Random::InitState(20240601);
    int onDisk = 0;
    int progressed = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(file(), fds[1]);
        }
        // The parent must give up its own writing end, or the pipe would never report its end and
        // the loop that drains it would wait forever.
        close(fds[1]);
        int reported = 0;
        // Every other round waits for a first flush, so that most kills land mid-save; the
        // others may land while the child is still opening the file.
        if (round % 2 == 0 &&
            read(fds[0], &reported, sizeof reported) != static_cast<ssize_t>(sizeof reported)) {
            reported = 0;
        }
        // Waits for up to 60 milliseconds, so the kills spread over different moments of opening
        // and saving.
        usleep(static_cast<useconds_t>(Random::Range(0, 60000)));
        kill(child, SIGKILL);
        int status = 0;
        // After this the child is gone and its end of the pipe closed, so the reports can be read
        // to the end without missing a late one.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver stopped by itself (exit "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
        // What was written stays in the pipe after the writer's death; the last complete number is
        // the newest flush known to have returned.
        for (int g; read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g);) reported = g;
        close(fds[0]);

        // Opening is part of the test: the store has to recover from whatever journal the killed
        // child left behind.
        auto store = OpenStore();
        ASSERT_TRUE(store);
        const int generation = store->GetInt(GenerationKey(0), 0);
        // Counts keys that differ from the first one; a key that is absent reads as 0 and counts
        // too, once a generation was saved.
        int mixed = 0;
        for (int i = 0; i < kSavedKeys; ++i)
            mixed += store->GetInt(GenerationKey(i), 0) != generation;
        ASSERT_EQ(mixed, 0) << "keys disagree with generation " << generation;
        // A flush that returned is on disk; the one cut short may or may not be.
        ASSERT_GE(generation, std::max(onDisk, reported));
        ASSERT_LE(generation, std::max(onDisk, reported) + 1);
        progressed += generation > onDisk;
        onDisk = generation;
    }
    // Guards against a run in which each child died before saving anything, where the checks above
    // would pass without proving much.
    EXPECT_GT(progressed, 0);
    EXPECT_EQ(log_.Count(Level::Error), 0);
}

TEST_F(SaveStoreTest, ASaveFromANewerVersionIsRefusedAndLeftByteForByte) {
    struct Case {
        const char* name;
        bool inJournal;  // the newer game's last save still waits in its write-ahead journal
    };
    const Case cases[] = {{"all in the file", false}, {"last save in the journal", true}};
    const auto journal = [&] { return fs::path(file()) += "-wal"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path(), ec);
        log_.entries.clear();
        {
            auto opened = SqliteStore::Open(file());
            ASSERT_TRUE(opened.store) << opened.message;
            opened.store->SetInt("load", 1);
            opened.store->SetInt("_level", 3);
            ASSERT_TRUE(opened.store->Flush());
        }
        {
            RawDb newer(file());
            // Without this, closing the only connection would move the last save into the file and
            // delete the journal, and the two cases would be the same.
            if (c.inJournal) newer.KeepJournalOnClose();
            ASSERT_TRUE(newer.Exec("PRAGMA user_version = 2"));
            ASSERT_TRUE(
                newer.Exec("CREATE TABLE heroes (name TEXT); INSERT INTO heroes VALUES ('x')"));
        }
        // Makes sure the setup produced the intended state before the refusal is judged.
        ASSERT_EQ(fs::exists(journal()) && fs::file_size(journal()) > 0, c.inJournal);
        const std::string bytes = ReadBytes(file());
        const std::string journalBytes = c.inJournal ? ReadBytes(journal()) : "";

        SqliteStore::Opened refused = SqliteStore::Open(file());
        EXPECT_FALSE(refused.store);
        EXPECT_EQ(refused.failure, SqliteStore::Failure::Newer) << refused.message;
        EXPECT_EQ(refused.message, file().string() +
                                       " was saved by a newer version of the game (save format 2; "
                                       "this game reads format 1 and older)");
        {
            SaveStore save = SaveStore::Open(file().string());
            EXPECT_FALSE(save.persistent());
            // A game in memory has no file, so the path of the refused save must not be given out
            // as its own.
            EXPECT_TRUE(save.file().empty());
            EXPECT_FALSE(save.store().HasKey("load")) << "a new archipelago, not the newer save";
            save.store().SetInt("load", 1);
            EXPECT_TRUE(save.store().Flush());
        }
        EXPECT_TRUE(log_.Contains(Level::Warning, refused.message + "; it is left untouched"));
        EXPECT_TRUE(log_.Contains(Level::Warning, "progress will not be kept"));
        EXPECT_EQ(log_.Count(Level::Error), 0);
        EXPECT_EQ(ReadBytes(file()), bytes);
        if (c.inJournal) {
            // The journal holds the newer game's last save, so folding it in or deleting it would
            // change that save even if the main file looked intact.
            EXPECT_EQ(ReadBytes(journal()), journalBytes);
        }
        EXPECT_FALSE(fs::exists(fs::path(file()) += ".corrupt-1"));
        // Done last, since this connection may itself fold the journal into the file when it
        // closes and so change the bytes compared above.
        EXPECT_EQ(RawDb(file()).Text("SELECT name FROM heroes"), "x");
    }
}

TEST_F(SqliteStoreTest, AnUnversionedSaveIsReadAndStampedWithItsNextFlush) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // A new store reports the current format at once; only a file opened without the marks
        // reports 0.
        EXPECT_EQ(store->formatVersion(), SqliteStore::kFormatVersion);
        store->SetInt("load", 1);
        store->SetFloat("GlobalStorage0currValue0", 12.5f);
        ASSERT_TRUE(store->Flush());
    }
    {
        // What files looked like before they carried a version.
        RawDb old(file());
        ASSERT_TRUE(old.Exec("PRAGMA application_id = 0; PRAGMA user_version = 0"));
    }
    // Opens a new connection for each look, so the marks come from the file and not from what the
    // store believes.
    const auto marks = [&] {
        RawDb db(file());
        return db.Text("PRAGMA application_id") + "/" + db.Text("PRAGMA user_version");
    };
    ASSERT_EQ(marks(), "0/0");
    const std::string ours = std::to_string(0x49534C44) + "/1";
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->formatVersion(), 0);
        EXPECT_EQ(store->GetInt("load", -1), 1);
        EXPECT_EQ(store->GetFloat("GlobalStorage0currValue0", -1.0f), 12.5f);
        EXPECT_TRUE(store->Flush());  // nothing to write: the file is not touched yet
        EXPECT_EQ(marks(), "0/0");
        // Shows that neither opening an old save nor repeating a stored value is enough for an
        // upgrade: the marks go in along with a real change.
        store->SetInt("load", 1);  // the same value: still nothing to write
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(marks(), "0/0");
        store->SetInt("_level", 2);
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(store->formatVersion(), SqliteStore::kFormatVersion);
        EXPECT_EQ(marks(), ours);
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->formatVersion(), SqliteStore::kFormatVersion);
    EXPECT_EQ(store->GetInt("_level", -1), 2);
    EXPECT_EQ(store->GetFloat("GlobalStorage0currValue0", -1.0f), 12.5f);
    EXPECT_EQ(log_.entries.size(), 0u);
}

// While another writer holds the lock, neither the change nor the marks can be written. The store
// must then still report version 0, so that the next flush stamps the file and does not take it
// for done.
TEST_F(SqliteStoreTest, AStampThatCannotBeWrittenIsRetriedWithTheSave) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("load", 1);
        ASSERT_TRUE(store->Flush());
    }
    ASSERT_TRUE(RawDb(file()).Exec("PRAGMA application_id = 0; PRAGMA user_version = 0"));
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("_level", 4);
    {
        // The scope closes this connection before the retry, so that nothing else holds the file.
        RawDb other(file());
        ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(store->formatVersion(), 0);
        ASSERT_TRUE(other.Exec("ROLLBACK"));
    }
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(store->formatVersion(), SqliteStore::kFormatVersion);
    EXPECT_EQ(RawDb(file()).Text("PRAGMA user_version"), "1");
    EXPECT_EQ(RawDb(file()).Text("SELECT value FROM save WHERE key = '_level'"), "4");
}

// A newer game's save, all in its file: refused from the header alone, so that not even an
// empty journal or a shared-memory file appears beside it.
TEST_F(SaveStoreTest, ANewerSaveGainsNoJournalBesideIt) {
    {
        auto opened = SqliteStore::Open(file());
        ASSERT_TRUE(opened.store) << opened.message;
        opened.store->SetInt("load", 1);
        ASSERT_TRUE(opened.store->Flush());
    }
    ASSERT_TRUE(RawDb(file()).Exec("PRAGMA user_version = 5"));
    // Closing the raw connection has removed the journal, so one found at the end could only come
    // from the attempts to open below.
    ASSERT_FALSE(fs::exists(fs::path(file()) += "-wal"));
    const std::string bytes = ReadBytes(file());
    EXPECT_EQ(SqliteStore::Open(file()).failure, SqliteStore::Failure::Newer);
    SaveStore save = SaveStore::Open(file().string());
    EXPECT_FALSE(save.persistent());
    EXPECT_EQ(ReadBytes(file()), bytes);
    EXPECT_FALSE(fs::exists(fs::path(file()) += "-wal"));
    EXPECT_FALSE(fs::exists(fs::path(file()) += "-shm"));
}

TEST_F(SqliteStoreTest, ANegativeFormatVersionIsNotOurs) {
    {
        auto opened = SqliteStore::Open(file());
        ASSERT_TRUE(opened.store) << opened.message;
        opened.store->SetInt("load", 1);
        ASSERT_TRUE(opened.store->Flush());
    }
    ASSERT_TRUE(RawDb(file()).Exec("PRAGMA user_version = -3"));
    SqliteStore::Opened opened = SqliteStore::Open(file());
    EXPECT_FALSE(opened.store);
    // A version below zero is not an old save to be upgraded, nor a newer one to be left alone for
    // its own game.
    EXPECT_EQ(opened.failure, SqliteStore::Failure::NotOurs);
    EXPECT_EQ(opened.message, file().string() +
                                  " is not a saved game of this game: it carries save format -3, "
                                  "which no version of this game writes");
}

// Read-only access (what a read-only file or folder gets): the save is read, nothing is
// written nor made beside it, and every flush with changes fails, saying why.
TEST_F(SqliteStoreTest, ReadOnlyAccessReadsTheSaveAndWritesNothing) {
    {
        auto opened = SqliteStore::Open(file());
        ASSERT_TRUE(opened.store) << opened.message;
        opened.store->SetInt("load", 1);
        opened.store->SetFloat("speed", 2.5f);
        ASSERT_TRUE(opened.store->Flush());
    }
    const std::string bytes = ReadBytes(file());
    {
        SqliteStore::Opened opened = SqliteStore::Open(file(), SqliteStore::Access::ReadOnly);
        ASSERT_TRUE(opened.store) << opened.message;
        SqliteStore& store = *opened.store;
        EXPECT_TRUE(store.readOnly());
        EXPECT_EQ(store.GetInt("load"), 1);
        EXPECT_EQ(store.GetFloat("speed"), 2.5f);
        // A flush with no changes has nothing to lose and succeeds, even though the store cannot
        // write.
        EXPECT_TRUE(store.Flush()) << "nothing to write";
        store.SetInt("load", 0);
        // Flushed twice on purpose: each attempt has to report the failure to its caller, while
        // the log gets the error once.
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(store.flushError(), file().string() + " is read-only");
        EXPECT_EQ(log_.Count(Level::Error), 1) << "said once, not at every pause";
        EXPECT_FALSE(fs::exists(fs::path(file()) += "-wal"));
        EXPECT_FALSE(fs::exists(fs::path(file()) += "-shm"));
    }
    EXPECT_EQ(ReadBytes(file()), bytes);
    SqliteStore::Opened missing =
        SqliteStore::Open(dir_ / "missing.db", SqliteStore::Access::ReadOnly);
    // Read-only access must not create the file it was asked for; a missing save is a refusal and
    // not an empty store.
    EXPECT_FALSE(missing.store);
    EXPECT_FALSE(fs::exists(dir_ / "missing.db"));
}

// Permissions stop only other users: as root (CI) no file or folder is read-only to us, and
// SQLite's read-only access above is what these cases come down to.
TEST_F(SaveStoreTest, AReadOnlySaveIsReadAndAReadOnlyFolderSaysSo) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through read-only permissions";
    {
        auto opened = SqliteStore::Open(file());
        ASSERT_TRUE(opened.store) << opened.message;
        opened.store->SetInt("load", 1);
        ASSERT_TRUE(opened.store->Flush());
    }
    fs::permissions(file(), fs::perms::owner_read);
    {
        SaveStore save = SaveStore::Open(file().string());
        // Counts as persistent because the game is read from the file, although nothing can be
        // saved to it; whether a save worked is told by Flush and flushError().
        EXPECT_TRUE(save.persistent());
        EXPECT_EQ(save.store().GetInt("load"), 1);
        EXPECT_TRUE(log_.Contains(Level::Warning, "is read-only: the game goes on from it"));
        save.store().SetInt("load", 0);
        EXPECT_FALSE(save.store().Flush());
        EXPECT_EQ(save.flushError(), file().string() + " is read-only");
    }
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    log_.entries.clear();
    SaveStore none = SaveStore::Open((locked / "save.db").string());
    EXPECT_FALSE(none.persistent());
    // The error has to name the folder as the cause, which tells a player more than SQLite's own
    // words about a read-only database.
    EXPECT_TRUE(log_.Contains(Level::Error, "its folder " + locked.string() + " is read-only"));
    EXPECT_FALSE(log_.Contains(Level::Error, "attempt to write a readonly database"));
    // Write access is given back so that the folder can be removed with the rest.
    fs::permissions(locked, fs::perms::owner_all);
}
