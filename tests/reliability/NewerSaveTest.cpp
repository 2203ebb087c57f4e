// `islands sim` given a save written by a newer version of the game: it says so, plays a new
// archipelago in memory and leaves the file exactly as it found it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/AppProcess.h"
#include "content/LevelFolder.h"
#include "engine/store/SqliteStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each byte as it is. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The handle is closed on failure too, since SQLite can hand one out even when opening fails;
// closing a null handle does nothing.
bool Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

TEST(NewerSaveTest, TheSimSaysSoPlaysInMemoryAndLeavesTheFileAlone) {
    ASSERT_TRUE(fs::exists(AppProcess::Binary()));
    TempFolder dir("newer");
    ASSERT_FALSE(dir.path().empty());
    const fs::path file = dir.path() / "newer.db";
    const std::string levels = LevelFolder().string();
    // Takes its arguments by value and wraps them: "--level 2" becomes "sim --level 2 --save ..."
    // with the shared options behind.
    const auto sim = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "sim");
        args.insert(args.end(), {"--save", file.string(), "--max-minutes", "0.05", "--idle",
                                 "--no-progress", "--levels", levels});
        return AppProcess::RunLogged(args, dir.path() / "out", 60);
    };

    // A real save is made first, so that the file differs from a usual one in its version number
    // alone.
    const AppProcess made = sim({"--level", "2"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ASSERT_TRUE(Exec(file, "PRAGMA user_version = 3"));
    // Read after the version is changed, as that change rewrites the file.
    const std::string bytes = ReadBytes(file);

    const std::string warning = "warning: " + file.string() +
                                " was saved by a newer version of the game (save format 3; this "
                                "game reads format 1 and older); it is left untouched, and this "
                                "session plays a new archipelago in memory";
    const AppProcess fresh = sim({"--level", "1"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_NE(fresh.output.find(warning), std::string::npos) << fresh.output;
    EXPECT_NE(fresh.output.find("start: level 1"), std::string::npos) << fresh.output;
    EXPECT_NE(fresh.output.find("new game"), std::string::npos) << fresh.output;
    EXPECT_NE(fresh.output.find("not saved"), std::string::npos) << fresh.output;

    // Nothing to go on with in memory: a resume fails, still without touching the file.
    const AppProcess resumed = sim({"--resume"});
    EXPECT_NE(resumed.exitCode, 0) << resumed.output;
    EXPECT_NE(resumed.output.find(warning), std::string::npos) << resumed.output;
    EXPECT_NE(resumed.output.find("--resume: no game to go on with in memory"), std::string::npos)
        << resumed.output;

    EXPECT_EQ(ReadBytes(file), bytes);
    // Equal bytes would not reveal an extra copy set aside, so the folder is searched for one too.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    // Comes after the byte comparison, so that whatever this opening does to the file cannot
    // affect it.
    SqliteStore::Opened still = SqliteStore::Open(file);
    EXPECT_EQ(still.failure, SqliteStore::Failure::Newer) << still.message;
}
