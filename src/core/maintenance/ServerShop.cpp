/*
 * Runs backup, restore and compaction for a shop held on a PostgreSQL server. Each operation works
 * inside runAside on connections of its own, opened from the connection string that
 * m_dm.databasePath() returns. A backup opens a server transaction, sets it to snapshot reading
 * and passes it to writeFile, which fills a new SQLite file under a part name through
 * servercopy::copyRows, compares the file with the server, checks it and renames it over the
 * target. A restore copies and checks the chosen file and upgrades that copy; replaceRows then
 * loads it in one locked server transaction, after first writing the current shop to the safety
 * copy. If the shop cannot be reloaded afterwards, replaceRows runs again from the safety copy.
 */
#include "core/maintenance/ServerShop.h"

#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/db/Udm1.h"
#include "core/maintenance/Aside.h"
#include "core/maintenance/ServerCopy.h"
#include "core/maintenance/SqliteShopFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace maintenance {

namespace {

// The text that every tried failure (failsAt) returns. It names the step, so the caller handles it
// like any other error message.
std::optional<QString> injected(const char *step)
{
    return u"failure tried at "_s + QString::fromLatin1(step);
}

// Runs the statements in the order given and neither stops nor catches anything itself. Whatever
// sql::exec does on a failure reaches the caller, whose try blocks catch DbError.
void run(const QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &s : statements)
        sql::exec(db, s);
}

// Opens a shop file on a connection of its own, with the program's functions.
std::optional<QString> openFile(servercopy::OwnConnection &own, const QString &path)
{
    QSqlDatabase &db = own.db();
    db.setDatabaseName(path);
    // prepareConnection runs only if open succeeded. A failure of either gives the path together
    // with the driver's last error text.
    if (!db.open() || !engine::prepareConnection(db))
        return u"cannot open "_s + path + u": "_s + db.lastError().text();
    return std::nullopt;
}

// Brings the shop file at `path` (a copy of ours) up to this program's version.
std::optional<QString> upgradeFile(const QString &path)
{
    // The connection is local, so it is closed and removed when upgradeFile returns, before
    // replaceRows opens the same file again.
    servercopy::OwnConnection own(u"QSQLITE"_s);
    if (auto error = openFile(own, path))
        return error;
    // schema::upgrade reports a failure as text, which gets the path put in front of it here.
    if (auto error = schema::upgrade(own.db()))
        return u"cannot upgrade "_s + path + u": "_s + *error;
    return std::nullopt;
}

}  // namespace

ServerShop::ServerShop(TDM1 &dm) : m_dm(dm) {}

std::optional<QString> ServerShop::writeFile(const QSqlDatabase &server, const QString &target,
                                             const Progress &progress, bool tried) const
{
    // The file is built under a part name beside the target and is renamed over it only at the
    // end, so a failed backup never leaves the target half written. A part file left from an
    // earlier try is removed first, with its sidecars.
    const QString part = SqliteShopFile::partName(target);
    if (!SqliteShopFile::removeCopy(part))
        return u"cannot remove "_s + part;
    std::optional<QString> error;
    {
        // This scope closes and removes the SQLite connection before checkCandidate and the rename
        // touch the file.
        servercopy::OwnConnection own(u"QSQLITE"_s);
        const QSqlDatabase &file = own.db();
        error = openFile(own, part);
        if (!error) {
            try {
                Transaction tx(file);
                // createWithin creates the tables along with their starter rows. emptyTables then
                // clears them, counted tables included, because copyRows expects empty tables.
                schema::createWithin(file);
                // The new file's starter rows make way for the server's.
                run(file, engine::emptyTables(engine::of(file), servercopy::shopTables()));
                servercopy::Copied copied;
                // Reads through the server connection's own open transaction, so when called from
                // backupTo it copies the snapshot that transaction sees.
                servercopy::copyRows(server, file, copied, {}, progress);
                // replaceRows passes tried as false when it writes its safety copy. A tried
                // failure therefore fires only in the load that follows, not inside this copy.
                if (tried && failsAt(Step::Copy))
                    error = injected("copy");
                else if (auto differs = servercopy::difference(file, server))
                    error = u"the copy differs from the server: "_s + *differs;
                else
                    tx.commit();
            } catch (const DbError &e) {
                // A DbError from creating, emptying, copying or comparing becomes the returned
                // reason, and the file transaction is left uncommitted.
                error = e.message();
            }
        }
    }
    // checkCandidate reopens the closed part file and checks its stamp, integrity, version,
    // columns and required rows before it may replace the target.
    if (!error)
        error = SqliteShopFile::checkCandidate(part);
    if (!error && tried && failsAt(Step::Verify))
        error = injected("verify");
    if (!error && tried && failsAt(Step::Replace))
        error = injected("replace");
    if (!error)
        error = SqliteShopFile::renameOver(part, target);
    // On any failure the part file and its sidecars are removed. The target was either never
    // renamed over or the rename failed.
    if (error)
        SqliteShopFile::removeCopy(part);
    return error;
}

std::optional<QString> ServerShop::backupTo(const QString &target, const Progress &progress)
{
    // The target is made absolute, so the folder checks and writeFile see the same path whatever
    // the current directory is.
    const QString to = QFileInfo(target).absoluteFilePath();
    if (QFileInfo(to).isDir())
        return u"a folder is in the way: "_s + to;
    if (!QFileInfo(to).absoluteDir().exists())
        return u"no such folder: "_s + QFileInfo(to).absolutePath();
    // For a server shop, databasePath is the connection string that openServer takes, as
    // replaceRows also uses it.
    const QString conninfo = m_dm.databasePath();
    std::optional<QString> error;
    // The lambda writes `error` through a reference, and that value is what backupTo returns after
    // runAside.
    runAside(
        [&](const Progress &report) {
            servercopy::OwnConnection server(u"QPSQL"_s);
            const QSqlDatabase &db = server.db();
            error = engine::openServer(server.db(), conninfo);
            if (error)
                return;
            try {
                // Every table as it stood when the copy began, whatever the
                // other counters commit meanwhile.
                Transaction tx(db);
                // snapshotRead is set before any table is read, so every table that is copied
                // comes from the same committed state.
                run(db, engine::snapshotRead(engine::of(db)));
                // The read transaction is committed even when writeFile failed. The transaction
                // only read, and writeFile's reason is kept.
                error = writeFile(db, to, report, true);
                tx.commit();
            } catch (const DbError &e) {
                // A DbError that comes after writeFile has already failed does not replace the
                // first reason.
                if (!error)
                    error = e.message();
            }
        },
        progress);
    return error;
}

std::optional<QString> ServerShop::replaceRows(const QString &file, const QString &safetyCopy,
                                               const Progress &progress, bool tried) const
{
    // Both connections are local OwnConnections, so every return closes and removes them,
    // including the returns from inside the transaction.
    servercopy::OwnConnection server(u"QPSQL"_s);
    if (auto error = engine::openServer(server.db(), m_dm.databasePath()))
        return error;
    servercopy::OwnConnection source(u"QSQLITE"_s);
    // Connect options must be set before openFile opens the file. The backup file is only ever
    // read.
    source.db().setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (auto error = openFile(source, file))
        return error;
    const QSqlDatabase &db = server.db();
    const engine::Kind kind = engine::of(db);
    const QStringList tables = servercopy::shopTables();
    try {
        Transaction tx(db);
        // No other counter reads or writes the shop until it is replaced whole.
        run(db, engine::lockTables(kind, tables));
        // An empty safetyCopy means no safety copy is written, as when restoreFrom puts the kept
        // shop back.
        if (!safetyCopy.isEmpty())
            if (auto error = writeFile(db, safetyCopy, progress, false))
                return error;
        // Emptied without counting each row out: the commissions and the
        // ledgers' totals are emptied too, and counted anew from the rows loaded.
        run(db, engine::emptyTables(kind, tables));
        servercopy::Copied copied;
        // copyRows expects empty tables, which the emptying just made. On a server it also refills
        // the commissions and the ledger totals from the rows it loads.
        servercopy::copyRows(source.db(), db, copied, {}, progress);
        if (tried && failsAt(Step::Copy))
            return injected("copy");
        // The comparison runs inside the open transaction, so it sees the loaded rows before they
        // are committed.
        if (auto differs = servercopy::difference(db, source.db()))
            return u"the shop loaded differs from the file: "_s + *differs;
        if (tried && failsAt(Step::Verify))
            return injected("verify");
        if (tried && failsAt(Step::Replace))
            return injected("replace");
        tx.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return std::nullopt;
}

std::optional<QString> ServerShop::restoreFrom(const QString &backup, const QString &safetyCopy,
                                               const Progress &progress)
{
    // A missing file is refused before any old candidate is removed or any aside work starts.
    if (!QFileInfo(backup).isFile())
        return u"no such file: "_s + backup;
    // The candidate sits beside the safety copy, not beside any shop file, because a server shop
    // has none. A leftover candidate is removed first.
    const QString candidate = candidateName(safetyCopy);
    if (!SqliteShopFile::removeCopy(candidate))
        return u"cannot remove "_s + candidate;
    std::optional<QString> error;
    runAside(
        [&](const Progress &report) {
            // The chosen file is only read; its copy is checked, brought up to
            // this program's version and loaded.
            error = SqliteShopFile::takeCandidate(backup, candidate, report);
            // Each step runs only if the one before it succeeded. The copy is upgraded before
            // loading, so copyRows finds the columns this schema knows.
            if (!error)
                error = upgradeFile(candidate);
            if (!error)
                error = replaceRows(candidate, safetyCopy, report, true);
            // The candidate is removed whatever happened, because the chosen backup itself was
            // only read.
            SqliteShopFile::removeCopy(candidate);
        },
        progress);
    if (error)
        return error;
    // A successful reload ends the restore. A tried failure at Reopen takes the same path as a
    // real reload failure.
    if (m_dm.reloadShop() && !failsAt(Step::Reopen))
        return std::nullopt;
    // The shop restored cannot be read: the one kept first goes back.
    std::optional<QString> back;
    // Loads the safety copy written during the restore, with tried off and no further safety copy.
    runAside([&](const Progress &report) { back = replaceRows(safetyCopy, QString(), report, false); },
             progress);
    // The shop is reloaded whether or not the put-back succeeded, and the result of this reload is
    // not checked.
    m_dm.reloadShop();
    return u"the restored shop cannot be read; "_s +
           (back ? u"and the shop as it was cannot be put back: "_s + *back
                 : u"the shop was put back as it was"_s);
}

// The Room failure can still be tried here, even though this path does no room check.
std::optional<QString> ServerShop::compact(const Progress &progress)
{
    // The server needs no room for a copy: it compacts every table in place.
    if (failsAt(Step::Room))
        return injected("room");
    const QString conninfo = m_dm.databasePath();
    std::optional<QString> error;
    runAside(
        [&](const Progress &report) {
            // Reports no total yet. report(1, 1) afterwards marks the work done, because
            // reclaimRoom gives no steps in between.
            report(0, 0);
            servercopy::OwnConnection server(u"QPSQL"_s);
            error = engine::openServer(server.db(), conninfo);
            if (error)
                return;
            try {
                // The statements run directly on the fresh connection, with no Transaction object
                // around them.
                run(server.db(), engine::reclaimRoom(engine::of(server.db())));
                report(1, 1);
            } catch (const DbError &e) {
                error = e.message();
            }
        },
        progress);
    // Trying a failure after the compaction: it changed no row either way.
    if (!error && failsAt(Step::Copy))
        error = injected("copy");
    return error;
}

}  // namespace maintenance
