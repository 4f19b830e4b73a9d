#include "core/maintenance/ServerCopy.h"

#include "core/db/CommissionTotals.h"
#include "core/db/DataChanges.h"
#include "core/db/Engine.h"
#include "core/db/LedgerTotals.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace servercopy {

OwnConnection::OwnConnection(const QString &driver)
    : m_name(u"copy-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_db = QSqlDatabase::addDatabase(driver, m_name);
}

OwnConnection::~OwnConnection()
{
    sql::forgetStatements(m_db);
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    DataChanges::forget(m_name);
}

namespace {

QStringList columnsOf(const schema::Table &t)
{
    QStringList names;
    for (const schema::Column &c : t.columns)
        names << QString::fromLatin1(c.name);
    return names;
}

bool hasCounter(const schema::Table &t)
{
    return !t.columns.empty() && t.columns.front().kind == schema::Kind::Counter;
}

// What must agree on both sides for a table: its rows, the sum of each number
// column and the length of each text column, as texts.
QString digestOf(const QSqlDatabase &db, const schema::Table &t)
{
    QStringList terms{u"CAST(count(*) AS TEXT)"_s};
    for (const schema::Column &c : t.columns) {
        const QString name = QString::fromLatin1(c.name);
        const bool text = c.kind == schema::Kind::Text || c.kind == schema::Kind::Date;
        terms << (text ? u"CAST(sum(length("_s + name + u")) AS TEXT)"_s
                       : u"CAST(sum("_s + name + u") AS TEXT)"_s);
    }
    sql::Query q = sql::exec(db, u"SELECT "_s + terms.join(u", "_s) + u" FROM "_s +
                                     QString::fromLatin1(t.name));
    QStringList values;
    if (q.next())
        for (int i = 0; i < terms.size(); ++i)
            values << q.text(i);
    return values.join(u' ');
}

// The commissions as counted, handler by handler. A handler whose counts
// are all 0 is left out: his sales were counted in and out again (deleted),
// and a count made afresh from the ledger has no row for him at all.
QString commissionsOf(const QSqlDatabase &db)
{
    QStringList rows;
    sql::Query q = sql::exec(db, commissiontotals::earnedStatement(QString()));
    while (q.next()) {
        if (q.toLongLong(1) == 0 && q.toLongLong(2) == 0 && q.toLongLong(3) == 0 &&
            q.toLongLong(4) == 0)
            continue;
        rows << QStringList{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)}.join(u' ');
    }
    return rows.join(u"; "_s);
}

// Rows written by one statement: a round trip to a server for every few
// dozen rows instead of every one. Both engines take several rows in one
// VALUES; the bound values stay well inside what either allows.
constexpr int kRowsPerInsert = 64;

QString insertOf(const QString &table, const QStringList &columns, int rows)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_s;
    const QString row = u"("_s + marks.join(u", "_s) + u")"_s;
    QStringList values;
    for (int r = 0; r < rows; ++r)
        values << row;
    return u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES "_s +
           values.join(u", "_s);
}

void copyTable(const QSqlDatabase &from, const QSqlDatabase &to, const schema::Table &t,
               Copied &copied, qint64 total, const RowProgress &progress)
{
    const QString table = QString::fromLatin1(t.name);
    const QStringList columns = columnsOf(t);
    const size_t width = size_t(columns.size());
    const QString batch = insertOf(table, columns, kRowsPerInsert);
    const QString single = insertOf(table, columns, 1);
    // Rows in their order of entry: by number, or the source's own order of
    // entry for the few tables without one.
    sql::Query rows = sql::exec(from, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table +
                                          u" ORDER BY "_s +
                                          (hasCounter(t) ? u"id"_s : engine::entryOrder(engine::of(from))));
    sql::Binds values;
    values.reserve(width * kRowsPerInsert);
    const auto flush = [&] {
        if (values.size() == width * kRowsPerInsert) {
            sql::exec(to, batch, values);
        } else {
            for (size_t at = 0; at < values.size(); at += width)
                sql::exec(to, single,
                          sql::Binds(values.begin() + qsizetype(at), values.begin() + qsizetype(at + width)));
        }
        copied.rows += qint64(values.size() / width);
        values.clear();
        if (progress)
            progress(copied.rows, total);
    };
    while (rows.next()) {
        for (size_t i = 0; i < width; ++i)
            values.push_back(rows.value(int(i)));
        if (values.size() == width * kRowsPerInsert)
            flush();
    }
    if (!values.empty())
        flush();
    if (hasCounter(t))
        for (const QString &s : engine::counterCatchUp(engine::of(to), table, columns.front()))
            sql::exec(to, s);
    ++copied.tables;
}

}  // namespace

namespace {

// The tables of the schema itself, without what is counted from them.
QStringList ownTables()
{
    QStringList all;
    for (const schema::Table &t : schema::tables())
        all << QString::fromLatin1(t.name);
    return all;
}

}  // namespace

QStringList shopTables()
{
    return ownTables() + commissiontotals::tableNames() + ledgertotals::tableNames();
}

void copyRows(const QSqlDatabase &from, const QSqlDatabase &to, Copied &copied,
              const std::function<void(const QString &table)> &table, const RowProgress &rows)
{
    qint64 total = 0;
    if (rows)
        for (const schema::Table &t : schema::tables())
            total += sql::scalar(from, u"SELECT count(*) FROM "_s + QString::fromLatin1(t.name))
                         .toLongLong();
    const QStringList own = ownTables();
    const engine::Kind kind = engine::of(to);
    const QStringList paused = engine::pauseTriggers(kind, own);
    for (const QString &s : paused)
        sql::exec(to, s);
    const qint64 before = copied.rows;
    for (const schema::Table &t : schema::tables()) {
        if (table)
            table(QString::fromLatin1(t.name));
        copyTable(from, to, t, copied, total,
                  rows ? RowProgress([&](qint64 done, qint64 all) { rows(done - before, all); })
                       : RowProgress());
    }
    if (paused.isEmpty())
        return;
    // What the triggers would have counted row by row, counted over the whole.
    for (const QString &s : engine::resumeTriggers(kind, own) + commissiontotals::filling() +
                                ledgertotals::filling())
        sql::exec(to, s);
}

std::optional<QString> difference(const QSqlDatabase &a, const QSqlDatabase &b, bool commissions)
{
    for (const schema::Table &t : schema::tables()) {
        const QString there = digestOf(a, t), here = digestOf(b, t);
        if (there != here)
            return u"table "_s + QString::fromLatin1(t.name) + u" differs (rows and sums "_s +
                   there + u" instead of "_s + here + u")"_s;
    }
    if (commissions && commissionsOf(a) != commissionsOf(b))
        return u"the commissions as counted differ"_s;
    return std::nullopt;
}

std::optional<QString> copyShop(const QString &shopFile, const QSqlDatabase &server,
                                Copied *copied,
                                const std::function<void(const QString &table)> &progress)
{
    if (auto refused = schema::checkShopFile(shopFile))
        return refused;
    if (auto refused = schema::refuseUnlessEmpty(server))
        return refused;
    OwnConnection own(u"QSQLITE"_s);
    QSqlDatabase &file = own.db();
    file.setDatabaseName(shopFile);
    file.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!file.open() || !engine::prepareConnection(file))
        return u"cannot open "_s + shopFile + u": "_s + file.lastError().text();
    Copied done;
    try {
        const int version = engine::storedVersion(file);
        if (version > schema::SchemaVersion)
            return shopFile + u" was written by a newer version of the program"_s;
        Transaction tx(server);
        schema::createWithin(server);
        // The new shop's starter rows make way for the shop's own.
        for (auto t = schema::tables().rbegin(); t != schema::tables().rend(); ++t)
            sql::exec(server, u"DELETE FROM "_s + QString::fromLatin1(t->name));
        copyRows(file, server, done, progress);
        // Files from before the commissions were counted have nothing to compare.
        if (auto differs = difference(server, file, version >= 11))
            return u"the copy on the server differs from the file: "_s + *differs +
                   u"; nothing was kept"_s;
        tx.commit();
    } catch (const DbError &e) {
        return e.message() + u"; nothing was kept"_s;
    }
    if (copied)
        *copied = done;
    return std::nullopt;
}

std::optional<QString> copyShop(const QString &shopFile, const QString &conninfo,
                                Copied *copied,
                                const std::function<void(const QString &table)> &progress)
{
    OwnConnection own(u"QPSQL"_s);
    if (auto error = engine::openServer(own.db(), conninfo))
        return error;
    return copyShop(shopFile, own.db(), copied, progress);
}

}  // namespace servercopy
