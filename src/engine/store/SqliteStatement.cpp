/*
 * Wraps one SQLite prepared statement, from compiling its SQL to finalizing it on destruction.
 * Callers check ok() first and Bind each parameter, then either Run a statement whose rows do not
 * matter, or Step to a row and read its columns before stepping again.
 */
#include "engine/store/SqliteStatement.h"

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

bool SqliteStatement::Bind(int index, std::string_view text) {
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, std::int64_t value) {
    return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

int SqliteStatement::Step() { return sqlite3_step(stmt_); }

bool SqliteStatement::Run() {
    // Starting from SQLITE_ROW makes the loop step at least once; rows met on the way are dropped.
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
    // Resetting after an error would overwrite the connection's message, which the caller
    // still wants to report; the next Reset clears it.
    if (rc != SQLITE_DONE) return false;
    Reset();
    return true;
}

void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }

std::int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string_view SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    // The length is asked for after the text, so it counts the bytes of the UTF-8 form. The view
    // points into SQLite's memory: copy it before the next Step or Reset.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}
