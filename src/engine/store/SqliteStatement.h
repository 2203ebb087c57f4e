#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

// One prepared statement, finalized with its owner. Values always go in through Bind, never
// into the SQL text. Does not own the connection, which must outlive it.
class SqliteStatement {
public:
    // Prepares `sql` on `db`; ok() tells whether it compiled (the reason is sqlite3_errmsg(db)).
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return stmt_ != nullptr; }

    // Parameters are 1-based. The text is copied, so it need not outlive the call.
    bool Bind(int index, std::string_view text);
    bool Bind(int index, std::int64_t value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Steps to the end and resets; true when the statement completed.
    bool Run();
    // Makes the statement ready to run again, bindings cleared.
    void Reset();

    // Columns of the current row, 0-based.
    int ColumnType(int column) const;
    std::int64_t ColumnInt(int column) const;
    std::string_view ColumnText(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};
