#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Moving a shop from its file onto a PostgreSQL server, so that a shop that
// grows to several counters keeps everything it has entered.
namespace servercopy {

// What a copy did: the rows it wrote, table by table, for the operator.
struct Copied {
    qint64 rows = 0;
    int tables = 0;
};

// A connection of its own under a fresh name, for the thread that makes it;
// closed and removed when it goes.
class OwnConnection
{
public:
    explicit OwnConnection(const QString &driver);
    ~OwnConnection();
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// ---- The pieces of a copy, in either direction ----------------------------------------
// A shop's rows are moved between two open connections of any engines: a
// file onto a server, a server into a backup file, a backup file back onto a
// server.

// Every table of a shop: its own, and those its triggers keep from them (the
// commissions counted, the ledgers' totals).
QStringList shopTables();

// How many rows of all have been copied.
using RowProgress = std::function<void(qint64 done, qint64 total)>;

// Copies every row of the shop at `from` into the same tables of `to`, which
// hold none, inside a transaction open on `to`: table by table, each row with
// its own numbers and in its order of entry; the counters of `to` continue
// after the largest number copied. What the triggers keep (the commissions,
// the ledgers' totals) is counted as they would have, on a server at the end
// over the whole (its triggers paused meanwhile). `table` hears of each table
// as it begins. Throws DbError.
void copyRows(const QSqlDatabase &from, const QSqlDatabase &to, Copied &copied,
              const std::function<void(const QString &table)> &table = {},
              const RowProgress &rows = {});

// What differs between the shops of two connections: a table's row count, the
// sum of one of its number columns or the length of its texts, or (with
// `commissions`) what each handler's sales earned as counted. Nothing when
// they agree. Throws DbError.
std::optional<QString> difference(const QSqlDatabase &a, const QSqlDatabase &b,
                                  bool commissions = true);

// Copies the shop file (read, never written) into the empty database of an
// open server connection: the schema, then every table's rows with their own
// numbers, in one transaction. Before it commits it compares, table by table,
// the number of rows and the sum of every number column on both sides, and
// the commissions counted on both; any difference or failure leaves the
// server's database as empty as it was. `progress` hears of each table as it
// is copied. Returns why it failed, or nothing.
std::optional<QString> copyShop(const QString &shopFile, const QSqlDatabase &server,
                                Copied *copied = nullptr,
                                const std::function<void(const QString &table)> &progress = {});

// The same onto the server of a libpq connection string.
std::optional<QString> copyShop(const QString &shopFile, const QString &conninfo,
                                Copied *copied = nullptr,
                                const std::function<void(const QString &table)> &progress = {});

}  // namespace servercopy
