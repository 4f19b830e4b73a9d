#pragma once

#include <QString>

#include <functional>
#include <optional>

class QSqlDatabase;

// Moving a shop from its file onto a PostgreSQL server, so that a shop that
// grows to several counters keeps everything it has entered.
namespace servercopy {

// What a copy did: the rows it wrote, table by table, for the operator.
struct Copied {
    qint64 rows = 0;
    int tables = 0;
};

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
