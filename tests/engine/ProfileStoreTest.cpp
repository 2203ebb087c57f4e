// The player's profile beside the saved game: whatever happens to the save (a new game, a
// damaged file, a newer game's file), the settings stay as they were.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/store/ProfileStore.h"
#include "engine/store/SaveStore.h"
#include "host/services/Log.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using Level = LogSink::Level;

namespace {

// Works around the stores, through a connection of its own. When the file cannot be opened the
// ASSERT only leaves this helper; the calling test goes on.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// Replaces the whole content, so nothing of the old database is left and the file no longer begins
// with the header SQLite looks for.
void Garble(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "this is no database, only a few words where a save should be";
}

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        // The earlier sink is kept so that TearDown can put it back; log_ ends with the fixture
        // and must not stay installed after it.
        previous_ = Log::SetSink(&log_);
    }
    void TearDown() override { Log::SetSink(previous_); }

    fs::path save() const { return temp_.path() / "save.db"; }

    // A save with a game in it and a profile with two settings, both flushed.
    void PlayOnce() {
        SaveStore game = SaveStore::Open(save().string());
        ASSERT_TRUE(game.persistent());
        game.store().SetInt("load", 1);
        game.store().SetInt("_level", 3);
        ASSERT_TRUE(game.store().Flush());
        ProfileStore profile = ProfileStore::Open(save());
        ASSERT_TRUE(profile.persistent());
        // Both values differ from the default 1 that the next session reads with, so a lost
        // setting cannot pass for a kept one.
        profile.store().SetFloat("settings.effectsVolume", 0.3f);
        profile.store().SetInt("settings.music", 0);
        ASSERT_TRUE(profile.store().Flush());
    }

    TempFolder temp_{"profile"};
    CapturingLogSink log_;
    LogSink* previous_ = nullptr;
};

}  // namespace

TEST(ProfilePathTest, SitsBesideTheSave) {
    // The extension stays last: save.db becomes save.profile.db. A name without one, such as game,
    // only gets .profile at its end.
    EXPECT_EQ(ProfileStore::PathFor("/data/islands/save.db"), "/data/islands/save.profile.db");
    EXPECT_EQ(ProfileStore::PathFor("/tmp/game"), "/tmp/game.profile");
}

// Each case does something to the save between two sessions; the next session's profile
// must read the settings of the first, and take new ones.
TEST_F(ProfileStoreTest, SettingsOutliveWhatHappensToTheSave) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> toTheSave;
    };
    const Case cases[] = {
        {"a new game",
         [](const fs::path& file) {
             SaveStore game = SaveStore::Open(file.string());
             game.store().DeleteAll();
             game.store().SetInt("load", 0);
             game.store().SetInt("_level", 1);
             EXPECT_TRUE(game.store().Flush());
         }},
        {"a damaged save",
         [](const fs::path& file) {
             Garble(file);
             SaveStore game = SaveStore::Open(file.string());  // moves it aside
             EXPECT_TRUE(game.persistent());
         }},
        {"a newer game's save",
         [](const fs::path& file) {
             // 99 is above the format the game reads, so the save counts as a newer one. The
             // number is stored in the file and outlives this connection.
             Sql(file, "PRAGMA user_version = 99");
             SaveStore game = SaveStore::Open(file.string());  // plays in memory
             EXPECT_FALSE(game.persistent());
         }},
        {"no save at all", [](const fs::path& file) { fs::remove(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayOnce();
        c.toTheSave(save());
        ProfileStore profile = ProfileStore::Open(save());
        ASSERT_TRUE(profile.persistent());
        EXPECT_FLOAT_EQ(profile.store().GetFloat("settings.effectsVolume", 1), 0.3f);
        EXPECT_EQ(profile.store().GetInt("settings.music", 1), 0);
        profile.store().SetInt("settings.music", 1);
        EXPECT_TRUE(profile.store().Flush());
        // A second store on the same file, read with default 0, so the 1 can only come from what
        // the first one flushed.
        EXPECT_EQ(ProfileStore::Open(save()).store().GetInt("settings.music", 0), 1);
        // Files left by one case, such as a damaged save moved aside, must not reach the next.
        // remove_all takes the folder too, so it is made again.
        fs::remove_all(temp_.path());
        fs::create_directories(temp_.path());
    }
}

TEST_F(ProfileStoreTest, ADamagedProfileIsMovedAsideAndTheSaveIsLeftAlone) {
    PlayOnce();
    Garble(ProfileStore::PathFor(save()));
    ProfileStore profile = ProfileStore::Open(save());
    EXPECT_TRUE(profile.persistent());
    // The replacement starts empty: the old settings went with the file that was moved aside.
    EXPECT_FALSE(profile.store().HasKey("settings.music"));
    EXPECT_TRUE(log_.Contains(Level::Warning, "save.profile.db cannot be read; moved it to"));
    EXPECT_TRUE(fs::exists(temp_.path() / "save.profile.db.corrupt-1"));
    EXPECT_EQ(SaveStore::Open(save().string()).store().GetInt("_level"), 3);
}

TEST_F(ProfileStoreTest, ANewerProfileIsLeftUntouchedAndTheSessionKeepsSettingsInMemory) {
    PlayOnce();
    const fs::path file = ProfileStore::PathFor(save());
    Sql(file, "PRAGMA user_version = 99");
    const auto before = fs::file_size(file);
    {
        ProfileStore profile = ProfileStore::Open(save());
        EXPECT_FALSE(profile.persistent());
        profile.store().SetInt("settings.music", 1);
        // Flush succeeds for a store in memory too, so its result does not tell whether settings
        // will last; persistent() does.
        EXPECT_TRUE(profile.store().Flush());
    }
    EXPECT_TRUE(log_.Contains(Level::Warning, "written by a newer version of the game"));
    EXPECT_EQ(fs::file_size(file), before);
}

TEST_F(ProfileStoreTest, WithoutASaveFileTheProfileLivesInMemory) {
    // An empty path means there is no save to sit beside. The store still opens, in memory, and
    // the loss is announced as a warning.
    ProfileStore profile = ProfileStore::Open({});
    EXPECT_FALSE(profile.persistent());
    EXPECT_TRUE(log_.Contains(Level::Warning, "kept only until the app quits"));
}
