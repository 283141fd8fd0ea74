/*
 * Wraps the SQLite calls the export uses so that each failure becomes a DatabaseError with the
 * connection's message.
 */
#include "tools/voxacurve/SqliteDatabase.h"

void Check(sqlite3* db, int result)
{
    // SQLITE_ROW is not accepted, so a statement that returns rows is never checked through here.
    if (result != SQLITE_OK && result != SQLITE_DONE)
        throw DatabaseError(sqlite3_errmsg(db));
}

void Execute(sqlite3* db, const char* sql)
{
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr));
    return Statement(statement);
}

void Step(sqlite3* db, sqlite3_stmt* statement)
{
    const int result = sqlite3_step(statement);
    // The reset comes before Check, so the statement can be reused even after a failed step.
    sqlite3_reset(statement);
    Check(db, result);
}

Database OpenDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before the check so a failed open still closes its handle.
    Database database(db);
    if (result != SQLITE_OK)
        throw DatabaseError(db ? sqlite3_errmsg(db) : "out of memory");
    return database;
}
