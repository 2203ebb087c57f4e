/*
 * Renames a file and its SQLite-style companions to a numbered name beside it. The name is settled
 * first, then the main file moves, then each companion that exists. The result carries either the
 * new path or an error message.
 */
#include "engine/store/CorruptSave.h"

#include <system_error>

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxAside = 10000;

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

// A leftover companion alone blocks a name, since a POSIX rename would silently replace it.
// Dangling links and unreadable statuses count as taken too.
bool Taken(const std::filesystem::path& aside) {
    std::error_code ec;
    if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found)
        return true;
    for (const char* companion : kCompanions) {
        if (std::filesystem::symlink_status(WithSuffix(aside, companion), ec).type() !=
            std::filesystem::file_type::not_found) {
            return true;
        }
    }
    return false;
}

}  // namespace

CorruptSave::Moved CorruptSave::MoveAside(const std::filesystem::path& file) {
    std::filesystem::path aside;
    for (int n = 1; n <= kMaxAside && aside.empty(); ++n) {
        // With save.db.corrupt-1 taken, save.db becomes save.db.corrupt-2 and save.db-wal becomes
        // save.db.corrupt-2-wal, so the set still matches by name.
        std::filesystem::path candidate = WithSuffix(file, ".corrupt-" + std::to_string(n));
        if (!Taken(candidate)) aside = candidate;
    }
    if (aside.empty()) {
        return {{},
                "cannot move " + file.string() + " aside: every name up to " +
                    WithSuffix(file, ".corrupt-" + std::to_string(kMaxAside)).string() +
                    " is taken"};
    }

    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec)
        return {{}, "cannot move " + file.string() + " to " + aside.string() + ": " + ec.message()};
    for (const char* companion : kCompanions) {
        const std::filesystem::path from = WithSuffix(file, companion);
        if (std::filesystem::symlink_status(from, ec).type() ==
            std::filesystem::file_type::not_found)
            continue;
        std::filesystem::rename(from, WithSuffix(aside, companion), ec);
        // The main file has already moved and is not moved back, so an empty path does not mean it
        // is still in place.
        if (ec) {
            return {{},
                    "moved " + file.string() + " to " + aside.string() + " but cannot move " +
                        from.string() + ": " + ec.message()};
        }
    }
    return {aside, {}};
}
