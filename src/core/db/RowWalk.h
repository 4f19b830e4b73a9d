#pragma once

#include "core/db/Sql.h"

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One statement on a shop file stepped through SQLite's own interface, its
// values bound as the driver binds them: a year of a ledger is read here a
// row at a time without a QVariant or a QString per cell. For the reports
// that add up many rows in the program; on a server they read otherwise.
class RowWalk
{
public:
    // Throws DbError (also when `db` is not an open SQLite connection).
    RowWalk(const QSqlDatabase &db, const QString &statement, const sql::Binds &binds = {});
    ~RowWalk();
    RowWalk(const RowWalk &) = delete;
    RowWalk &operator=(const RowWalk &) = delete;

    // The next row; false at the end. Throws DbError.
    bool next();
    // A cell's text as UTF-8 (empty for NULL); valid until the next step.
    std::string_view text(int column) const;
    qint64 integer(int column) const;
    // Whether the cell holds a whole number (not NULL, a real or a text).
    bool isInteger(int column) const;
    // Whether the cell holds a text (not NULL, a number or a blob).
    bool isText(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    std::vector<std::string> m_texts;
};
