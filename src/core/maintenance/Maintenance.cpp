/*
 * Names the backup folder and backup files, holds the messages shown after each maintenance task,
 * and runs backup, restore, compaction and clearing through the shop store and the database.
 * Restore and clearing first make sure the backup folder exists and pick a safety-copy path in it
 * from the moment given; clearing backs up to that path before deleting anything. clearingOf()
 * turns a Box into the statements that empty it, and clearTables() runs those of all boxes in one
 * transaction, then declares the tables changed. Failures come back as messages and are logged.
 */
#include "core/maintenance/Maintenance.h"

#include "core/db/CommissionTotals.h"
#include "core/db/DataChanges.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/db/Udm1.h"

#include <QDir>
#include <QtDebug>

namespace maintenance {

QString backupFolderName()
{
    return QStringLiteral("数据备份库");
}

QString backupFolder(const TDM1 &dm)
{
    return QDir(dm.dataDir()).filePath(backupFolderName());
}

bool makeBackupFolder(const TDM1 &dm)
{
    return QDir().mkpath(backupFolder(dm));
}

// The day goes in as yyyyMMdd after the prefix, so the names of different days sort by date.
QString proposedBaseName(const QDate &day)
{
    return QStringLiteral("QLX") + day.toString(QStringLiteral("yyyyMMdd"));
}

QString proposedName(const QDate &day)
{
    return proposedBaseName(day) + QStringLiteral(".bak");
}

// A name that holds the extension anywhere, not only at its end, is kept as it is, and an empty
// choice stays empty.
QString withBackupExtension(const QString &chosen)
{
    if (chosen.isEmpty() || chosen.contains(QStringLiteral(".bak")))
        return chosen;
    return chosen + QStringLiteral(".bak");
}

// The moment to the second and the purpose form the name; when that file exists, -2, -3 and so on
// are tried, e.g. base-2.bak, until a name is free.
QString safetyCopyPath(const TDM1 &dm, const QDateTime &moment, const QString &what)
{
    const QString base = QStringLiteral("QLX") +
                         moment.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral("-") + what;
    const QDir folder(backupFolder(dm));
    // A copy kept earlier in the same second is never overwritten.
    QString name = base + QStringLiteral(".bak");
    for (int n = 2; folder.exists(name); ++n)
        name = base + QStringLiteral("-%1.bak").arg(n);
    return folder.filePath(name);
}

QString backupDone() { return QStringLiteral("数据库备份成功！"); }
QString backupFailed() { return QStringLiteral("数据库备份失败！"); }
QString restoreDone() { return QStringLiteral("数据库恢复成功！"); }
QString restoreFailed() { return QStringLiteral("数据库恢复失败！"); }
QString compactDone() { return QStringLiteral("数据库压缩成功！"); }
QString compactFailed() { return QStringLiteral("数据库压缩失败！"); }
QString clearingDone() { return QStringLiteral("数据清除完毕！"); }
QString clearingFailed() { return QStringLiteral("数据清除失败！"); }

// Each Clearing pairs a statement and its bound values with the table it touches, which
// clearTables() reports as changed.
std::vector<Clearing> clearingOf(Box box)
{
    // all() makes one unconditional DELETE per table, with no bound values.
    const auto all = [](std::initializer_list<const char *> tables) {
        std::vector<Clearing> statements;
        for (const char *t : tables)
            statements.push_back({QStringLiteral("DELETE FROM ") + QString::fromLatin1(t), {},
                                  QString::fromLatin1(t)});
        return statements;
    };
    switch (box) {
    case Box::Basics: {
        std::vector<Clearing> s = all({"ghs", "kh", "yg", "sp", "lb", "dw"});
        // The sales kept counted for the commissions now earn nothing.
        for (const QString &statement : commissiontotals::settling())
            s.push_back({statement, {}, QStringLiteral("xstc")});
        // The administrator stays, with his password and his grants.
        s.push_back({QStringLiteral("DELETE FROM yhsz WHERE yhmc <> ?"),
                     {schema::administratorName()}, QStringLiteral("yhsz")});
        s.push_back({QStringLiteral("DELETE FROM quanxian WHERE yh <> ?"),
                     {schema::administratorName()}, QStringLiteral("quanxian")});
        return s;
    }
    case Box::Purchases:
        return all({"cgglz", "cgglc", "cgfx", "cghz"});
    case Box::Sales:
        return all({"xsglz", "xsglc", "xsfx", "xshz", "xstj3", "xstc", "xstc_changed"});
    case Box::Stock: {
        // The goods stay with their prices and unit cost; only what is in
        // stock goes.
        std::vector<Clearing> s{
            {QStringLiteral("UPDATE sp SET kcsl = 0, kcje = 0"), {}, QStringLiteral("sp")}};
        for (Clearing &c : all({"kctj", "zu", "chai", "rkglz", "rkglc", "rkfx", "rkhz", "rklx"}))
            s.push_back(std::move(c));
        return s;
    }
    case Box::Finance:
        return all({"fkfx", "skfx", "szxm", "szfx"});
    }
    // Reached only for a value outside the enumerators, which clears nothing.
    return {};
}

// The store's error, if any, becomes the result's message.
Result backup(ShopStore &store, const QString &target, const Progress &progress)
{
    Result r;
    r.error = store.backupTo(target, progress);
    if (r.error)
        qWarning("backup to %s failed: %s", qPrintable(target), qPrintable(*r.error));
    return r;
}

// The safety-copy path is handed to restoreFrom() together with the file; when the folder cannot
// be made, nothing is restored.
Result restore(TDM1 &dm, ShopStore &store, const QString &file, const QDateTime &moment,
               const Progress &progress)
{
    Result r;
    if (!makeBackupFolder(dm)) {
        r.error = QStringLiteral("cannot make the backup folder ") + backupFolder(dm);
    } else {
        r.safetyCopy = safetyCopyPath(dm, moment, QStringLiteral("恢复前"));
        r.error = store.restoreFrom(file, r.safetyCopy, progress);
    }
    if (r.error) {
        qWarning("restore from %s failed: %s", qPrintable(file), qPrintable(*r.error));
        // On failure the path is cleared, so a result names a safety copy only after a restore
        // that succeeded.
        r.safetyCopy.clear();
    }
    return r;
}

Result compact(ShopStore &store, const Progress &progress)
{
    Result r;
    r.error = store.compact(progress);
    if (r.error)
        qWarning("compaction failed: %s", qPrintable(*r.error));
    return r;
}

// Every box runs inside one Transaction that is committed only after all statements and the
// declaration; a DbError returns its message, success returns nothing. A table touched by several
// statements is declared once.
std::optional<QString> clearTables(const QSqlDatabase &db, const std::vector<Box> &boxes)
{
    try {
        Transaction tx(db);
        QStringList changed;
        for (Box box : boxes) {
            for (const Clearing &c : clearingOf(box)) {
                sql::exec(db, c.statement, sql::Values(c.values));
                if (!changed.contains(c.table))
                    changed << c.table;
            }
        }
        // Emptying a table at once is not seen row by row.
        DataChanges::of(db)->declare(changed);
        tx.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return std::nullopt;
}

// No boxes means no safety copy and no error. Tables are cleared only once the safety copy is
// made, and unlike restore the copy's path stays in the result on failure.
Result clear(TDM1 &dm, ShopStore &store, const std::vector<Box> &boxes, const QDateTime &moment,
             const Progress &progress)
{
    Result r;
    if (boxes.empty())
        return r;
    if (!makeBackupFolder(dm)) {
        r.error = QStringLiteral("cannot make the backup folder ") + backupFolder(dm);
    } else {
        r.safetyCopy = safetyCopyPath(dm, moment, QStringLiteral("清除前"));
        r.error = store.backupTo(r.safetyCopy, progress);
        if (!r.error)
            r.error = clearTables(dm.ADOC1(), boxes);
    }
    // A copy made before a failed clearing stays: it is the shop as it was.
    if (r.error)
        qWarning("clearing failed: %s", qPrintable(*r.error));
    return r;
}

}  // namespace maintenance
