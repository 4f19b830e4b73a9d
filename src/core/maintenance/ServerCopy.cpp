#include "core/maintenance/ServerCopy.h"

#include "core/db/CommissionTotals.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace servercopy {

namespace {

// A connection of its own under a fresh name, closed and removed when this goes.
class OwnConnection
{
public:
    explicit OwnConnection(const QString &driver)
        : m_name(u"copy-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_db = QSqlDatabase::addDatabase(driver, m_name);
    }
    ~OwnConnection()
    {
        sql::forgetStatements(m_db);
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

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

// The commissions as counted, handler by handler.
QString commissionsOf(const QSqlDatabase &db)
{
    QStringList rows;
    sql::Query q = sql::exec(db, commissiontotals::earnedStatement(QString()));
    while (q.next())
        rows << QStringList{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)}.join(u' ');
    return rows.join(u"; "_s);
}

void copyTable(const QSqlDatabase &file, const QSqlDatabase &server, const schema::Table &t,
               Copied &copied)
{
    const QString table = QString::fromLatin1(t.name);
    const QStringList columns = columnsOf(t);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << u"?"_s;
    const QString insert = u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) +
                           u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
    // Rows in their order of entry: by number, or the file's own row order
    // for the few tables without one.
    sql::Query rows = sql::exec(file, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table +
                                          (hasCounter(t) ? u" ORDER BY id"_s : u" ORDER BY rowid"_s));
    sql::Binds values(size_t(columns.size()));
    while (rows.next()) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            values[size_t(i)] = rows.value(int(i));
        sql::exec(server, insert, values);
        ++copied.rows;
    }
    if (hasCounter(t))
        for (const QString &s :
             engine::counterCatchUp(engine::of(server), table, columns.front()))
            sql::exec(server, s);
    ++copied.tables;
}

}  // namespace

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
        for (const schema::Table &t : schema::tables()) {
            if (progress)
                progress(QString::fromLatin1(t.name));
            copyTable(file, server, t, done);
        }
        for (const schema::Table &t : schema::tables()) {
            const QString there = digestOf(server, t), here = digestOf(file, t);
            if (there != here)
                return u"the copy of table "_s + QString::fromLatin1(t.name) +
                       u" differs (rows and sums "_s + there + u" instead of "_s + here +
                       u"); nothing was kept"_s;
        }
        // Files from before the commissions were counted have nothing to compare.
        if (version >= 11 && commissionsOf(server) != commissionsOf(file))
            return u"the commissions counted on the server differ from the file's;"
                   " nothing was kept"_s;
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
