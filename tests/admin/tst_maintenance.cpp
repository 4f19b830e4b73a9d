// Backup, restore, compaction and clearing of the shop database: the copies
// are whole and checked, a bad file or a failure at any step leaves the shop
// as it was, and the copies kept first bring the shop back.
#include "TestSupport.h"
#include "DocumentFixtures.h"
#include "ServerDatabase.h"

#include "core/admin/Operators.h"
#include "core/db/CommissionTotals.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/SqlFunctions.h"
#include "core/maintenance/Maintenance.h"
#include "core/maintenance/ServerCopy.h"
#include "core/maintenance/SqliteShopFile.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>
#include <QtTest>

#include <map>

using namespace Qt::Literals::StringLiterals;
using maintenance::Box;
using maintenance::Step;

namespace {

// The table name is joined into the SQL text rather than bound, because SQL cannot bind
// identifiers. Callers pass names taken from schema::tables() or literals.
int rowCount(const QSqlDatabase &db, const QString &table)
{
    return sql::scalar(db, u"SELECT count(*) FROM "_s + table).toInt();
}

// Row counts of every table of the shop.
std::map<QString, int> counts(const QSqlDatabase &db)
{
    std::map<QString, int> all;
    for (const schema::Table &t : schema::tables())
        all[QString::fromLatin1(t.name)] = rowCount(db, QString::fromLatin1(t.name));
    return all;
}

// Every row of every table of the shop, ids included, in order of entry, as
// texts; then what the handlers' sales earned as counted (those with any)
// and the ledgers' totals that hold rows. Equal on two shops of either
// engine when they hold the same.
QStringList everything(const QSqlDatabase &db)
{
    const engine::Kind kind = engine::of(db);
    QStringList all;
    for (const schema::Table &t : schema::tables()) {
        QStringList columns;
        for (const schema::Column &c : t.columns)
            columns << QString::fromLatin1(c.name);
        // Tables whose first column is a Counter are sorted by id, and the others by the order
        // engine::entryOrder gives for this engine. Rows then come out in the same sequence from a
        // file shop and from a server shop.
        const bool counted = t.columns.front().kind == schema::Kind::Counter;
        sql::Query q = sql::exec(db, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s +
                                         QString::fromLatin1(t.name) + u" ORDER BY "_s +
                                         (counted ? u"id"_s : engine::entryOrder(kind)));
        while (q.next()) {
            QStringList cells;
            // Every cell is turned to text, so a value of the same kind compares the same way
            // whichever engine stored it.
            for (int i = 0; i < columns.size(); ++i)
                cells << q.value(i).toString();
            all << QString::fromLatin1(t.name) + u": "_s + cells.join(u'|');
        }
    }
    sql::Query earned = sql::exec(db, commissiontotals::earnedStatement(QString()));
    while (earned.next())
        if (earned.toLongLong(1) != 0 || earned.toLongLong(2) != 0 || earned.toLongLong(3) != 0)
            all << u"earned: "_s + QStringList{earned.text(0), earned.text(1), earned.text(2),
                                           earned.text(3), earned.text(4)}.join(u'|');
    // Summed over the counters' rows, which a copy or a recount gathers.
    sql::Query totals = sql::exec(
        db, u"SELECT fx, rq, fh, CAST(sum(hs) AS BIGINT), CAST(sum(sl) AS BIGINT),"
            " CAST(sum(je) AS BIGINT), CAST(sum(cbje) AS BIGINT), CAST(sum(maoli) AS BIGINT),"
            " CAST(sum(yc) AS BIGINT) FROM fxhj GROUP BY fx, rq, fh HAVING sum(hs) <> 0"
            " ORDER BY fx, rq, fh"_s);
    // The SELECT has nine columns: fx, rq and fh, then six sums. The CASTs give both engines whole
    // numbers, and HAVING drops groups whose hs cancels out to zero.
    while (totals.next()) {
        QStringList cells;
        for (int i = 0; i < 9; ++i)
            cells << totals.text(i);
        all << u"totals: "_s + cells.join(u'|');
    }
    return all;
}

// A fresh shop on the engine a case names: the file, or a database of the
// test server (the case is skipped when there is none).
class AnyShop
{
public:
    // Exactly one of the two pointers is set, so each accessor below can pick the other one
    // whenever the first is null.
    explicit AnyShop(bool onServer)
    {
        if (onServer)
            m_server = std::make_unique<FreshServerShop>();
        else
            m_file = std::make_unique<FreshShop>();
    }
    // A file shop is always available. A server shop is available only if its own check succeeds.
    bool available() const { return m_file || m_server->available(); }
    QString why() const { return m_server ? m_server->why() : QString(); }
    // This forwards to whichever shop was made, so test code does not depend on the engine.
    TDM1 &dm() { return m_file ? m_file->dm() : m_server->dm(); }
    QSqlDatabase db() { return dm().ADOC1(); }
    QString dir() const { return m_file ? m_file->dir() : m_server->dir(); }

private:
    std::unique_ptr<FreshShop> m_file;
    std::unique_ptr<FreshServerShop> m_server;
};

// This declares the shop in the caller's scope. QSKIP returns from the enclosing function, so the
// macro belongs in a test function's body and not inside a helper.
#define SHOP_ON(shop, onServer)                                                                   \
    AnyShop shop(onServer);                                                                       \
    if (!shop.available())                                                                        \
    QSKIP(qPrintable(shop.why()))

// Rows of a data table for each engine: "file: <name>" and "server: <name>",
// the engine in the column "server", then the row's own values.
QTestData &onEngine(bool server, const char *name)
{
    // The row name gets an engine prefix, and the bool is pushed as the first column. The returned
    // QTestData lets the caller stream that row's remaining values after it.
    return QTest::addRow("%s: %s", server ? "server" : "file", name) << server;
}

// Two rows in every table: goods with stock and prices, an operator besides
// the administrator with a grant, and plain rows everywhere else.
void seedEveryTable(const QSqlDatabase &db)
{
    fixture::addGoods(db, u"A1"_s, u"5 10 50"_s, u"12 11 9"_s);
    fixture::addGoods(db, u"B2"_s, u"3 4 12"_s, u"6 5 4"_s);
    // An operator other than the administrator, with one grant, so that clearing Basics has
    // someone to drop (checked in clearingBasicsKeepsTheAdministrator).
    sql::exec(db, u"INSERT INTO yhsz (yhmc, yhmm) VALUES ('张三', '1')"_s);
    sql::exec(db, u"INSERT INTO quanxian (yh, qx) VALUES ('张三', '零售开单')"_s);
    for (const schema::Table &t : schema::tables()) {
        const QString name = QString::fromLatin1(t.name);
        // Tables seeded above are skipped, along with danwei, which is left as the fresh shop has
        // it. shopName reads one value from danwei, and the clearing test expects exactly one row
        // there.
        if (name == u"sp"_s || name == u"yhsz"_s || name == u"quanxian"_s || name == u"danwei"_s)
            continue;
        // Numbered where a number must be unique (a server's headers).
        const bool numbered = std::any_of(t.columns.begin(), t.columns.end(), [](const auto &c) {
            return QLatin1String(c.name) == QLatin1String("dh");
        });
        // The loop counts the rows already present, so a table that addGoods or the fresh shop has
        // already filled gets fewer inserts, or none. Each dh is the table name followed by the
        // current count, for example "xsglz0" and then "xsglz1", so both are unique within the
        // table.
        while (rowCount(db, name) < 2) {
            if (numbered)
                sql::exec(db, u"INSERT INTO "_s + name + u" (dh) VALUES (?)"_s,
                          sql::Binds{QVariant(name + QString::number(rowCount(db, name)))});
            else
                sql::exec(db, u"INSERT INTO "_s + name + u" DEFAULT VALUES"_s);
        }
    }
}

// Sales that earn commissions, in the ledger and its totals.
void addSales(const QSqlDatabase &db)
{
    // The commission settings go only on A1, and all three ledger rows below are for A1.
    sql::exec(db, u"UPDATE sp SET slt = ?, jet = ? WHERE txm = 'A1'"_s,
              {fixture::units(u"0.5"_s), fixture::units(u"0.02"_s)});
    // These are two sales by one handler on different days, the second with a negative quantity,
    // plus one sale by another handler. The quantities add up to 3 − 1 + 2.5 = 4.5.
    const char *const rows[][4] = {{"2024-03-14", "张三", "3", "36"},
                                   {"2024-03-15", "张三", "-1", "-12"},
                                   {"2024-03-15", "李四", "2.5", "30"}};
    // All three rows share document number XSD1. The numbers in the string table go through
    // fixture::units, while jg is written as a raw value.
    for (const auto &r : rows)
        sql::exec(db,
                  u"INSERT INTO xsfx (dh, rq, kh, jsr, txm, ppgg, dw, sl, jg, je) VALUES"
                  " ('XSD1', ?, '零售', ?, 'A1', ?, '个', ?, 120000, ?)"_s,
                  {QString::fromLatin1(r[0]), QString::fromUtf8(r[1]), fixture::nameOf(u"A1"_s),
                   fixture::units(QString::fromLatin1(r[2])),
                   fixture::units(QString::fromLatin1(r[3]))});
}

QString shopName(const QSqlDatabase &db)
{
    return sql::scalar(db, u"SELECT mczc FROM danwei"_s).toString();
}

// There is no WHERE, so every danwei row is renamed.
void nameShop(const QSqlDatabase &db, const QString &name)
{
    sql::exec(db, u"UPDATE danwei SET mczc = ?"_s, {name});
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty digest. Comparing the digests taken before and
    // after still shows that the file was left as it was, including when it never existed.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a file through a connection of its own (with the
// program's functions, which the goods indexes need).
void onFile(const QString &path, const QStringList &statements)
{
    // A fresh unique connection name keeps this connection from clashing with the shop's own. The
    // inner block destroys the QSqlDatabase before removeDatabase runs, because Qt warns when a
    // connection is removed while it is still in use.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        // QVERIFY inside a void helper returns only from the helper. The failure is still recorded
        // for the test that called it.
        QVERIFY(db.open());
        QVERIFY(registerSqlFunctions(db));
        for (const QString &s : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(s + u": "_s + q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The files in a folder other than the shop's own.
QStringList leftovers(const QString &dir)
{
    // Only files directly in the folder are listed, so the backup subfolder and its copies never
    // show up here. The shop file and its -wal and -shm files are removed from the list, so
    // whatever remains was left behind by an operation.
    QStringList names = QDir(dir).entryList(QDir::Files);
    names.removeAll(schema::databaseFileName());
    names.removeAll(schema::databaseFileName() + u"-wal"_s);
    names.removeAll(schema::databaseFileName() + u"-shm"_s);
    return names;
}

// Returns the path, so a caller can create a file and name it as the target in one expression.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// A fixed moment makes the safety copies' names predictable; at this moment they begin
// QLX20140112-093015-.
const QDateTime kMoment(QDate(2014, 1, 12), QTime(9, 30, 15));

}  // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();

    void backupIsAWholeCheckedCopy_data();
    void backupIsAWholeCheckedCopy();
    void backupOverwritesAnExistingFile();
    void backupRefusesTheShopItselfAndMissingFolders_data();
    void backupRefusesTheShopItselfAndMissingFolders();
    void backupFailureAtEachStepKeepsTheOldFile_data();
    void backupFailureAtEachStepKeepsTheOldFile();
    void backupDuringADocumentRestoresToAConsistentShop();
    void backupOfTheServerIsOneMoment();

    void restoreBringsTheBackupBackAndKeepsASafetyCopy();
    void restoreOnTheServerGivesBackTheFilesRowsAndNumbers();
    void restoreRefusesBadFiles_data();
    void restoreRefusesBadFiles();
    void restoreFailureAtEachStepLeavesTheShop_data();
    void restoreFailureAtEachStepLeavesTheShop();
    void restoreUpgradesAnOlderBackup_data();
    void restoreUpgradesAnOlderBackup();

    void compactionGivesRoomBackAndKeepsEveryRow();
    void compactionFailureLeavesEveryRow_data();
    void compactionFailureLeavesEveryRow();
    void compactionOnTheServerKeepsEveryRow();

    void clearingEmptiesTheBoxesTables_data();
    void clearingEmptiesTheBoxesTables();
    void clearingStockKeepsGoodsAndPrices();
    void clearingBasicsKeepsTheAdministrator();
    void clearingNothingChangesNothing();
    void clearingFailureLeavesEveryRow();
    void clearingSafetyCopyRestoresTheShop_data();
    void clearingSafetyCopyRestoresTheShop();
};

// A path containing .bak anywhere, even in a folder name or before another extension, is kept as
// chosen. Any other path has .bak appended, whatever extension it already has. An empty choice
// stays empty.
void TestMaintenance::names_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("named");
    QTest::newRow("no extension") << u"/b/QLX20140112"_s << u"/b/QLX20140112.bak"_s;
    QTest::newRow("other extension") << u"/b/shop.db"_s << u"/b/shop.db.bak"_s;
    QTest::newRow("with .bak") << u"/b/shop.bak"_s << u"/b/shop.bak"_s;
    QTest::newRow(".bak inside") << u"/b/shop.bak.old"_s << u"/b/shop.bak.old"_s;
    QTest::newRow(".bak in the folder") << u"/x.bak/shop"_s << u"/x.bak/shop"_s;
    QTest::newRow("cancelled") << QString() << QString();
}

void TestMaintenance::names()
{
    QFETCH(QString, chosen);
    QFETCH(QString, named);
    QCOMPARE(maintenance::withBackupExtension(chosen), named);
    QCOMPARE(maintenance::proposedName(QDate(2014, 1, 12)), u"QLX20140112.bak"_s);
    // The day is padded to two digits: 2 January gives 0102.
    QCOMPARE(maintenance::proposedBaseName(QDate(2014, 1, 2)), u"QLX20140102"_s);
    FreshShop shop;
    QCOMPARE(maintenance::backupFolder(shop.dm()), QDir(shop.dir()).filePath(u"数据备份库"_s));
    // A safety copy is named QLX, then the date, the time as hhmmss, and the given label, ending
    // in .bak.
    QCOMPARE(QFileInfo(maintenance::safetyCopyPath(shop.dm(), kMoment, u"恢复前"_s)).fileName(),
             u"QLX20140112-093015-恢复前.bak"_s);
}

void TestMaintenance::backupIsAWholeCheckedCopy_data()
{
    QTest::addColumn<bool>("server");
    onEngine(false, "a copy of the file");
    onEngine(true, "the server's shop in a file");
}

// One backup format serves both engines: a server's backup is a shop file
// as a file shop's is, and comes back on a file shop whole.
void TestMaintenance::backupIsAWholeCheckedCopy()
{
    QFETCH(bool, server);
    SHOP_ON(shop, server);
    seedEveryTable(shop.db());
    addSales(shop.db());
    nameShop(shop.db(), u"老王五金"_s);
    const auto before = counts(shop.db());
    const QStringList rows = everything(shop.db());
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(u"QLX20140112.bak"_s);
    auto store = maintenance::storeOf(shop.dm());
    // Starting at −1 makes the checks below fail if the progress callback is never called.
    qint64 lastDone = -1, lastTotal = -1;
    const auto r = maintenance::backup(*store, target, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    QVERIFY2(r.ok(), qPrintable(r.error.value_or(QString())));
    QVERIFY(lastTotal > 0);
    // The last report must show the work finished, with done equal to total.
    QCOMPARE(lastDone, lastTotal);
    // checkCandidate gives no error for a good backup, which is what std::nullopt means here.
    QCOMPARE(maintenance::SqliteShopFile::checkCandidate(target), std::nullopt);
    // One whole file: nothing left beside it.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{u"QLX20140112.bak"_s});
    // The shop goes on as it was.
    QCOMPARE(counts(shop.db()), before);

    FreshShop other;
    // Both rows restore onto a file shop, including the server's backup, which shows the two
    // engines share one backup format.
    QVERIFY(maintenance::restore(other.dm(), *maintenance::storeOf(other.dm()), target, kMoment).ok());
    QCOMPARE(counts(other.db()), before);
    QCOMPARE(shopName(other.db()), u"老王五金"_s);
    // everything() also compares ids, the earned commissions and the ledger totals, not just the
    // counts checked above.
    QCOMPARE(everything(other.db()), rows);
}

void TestMaintenance::backupOverwritesAnExistingFile()
{
    FreshShop shop;
    QTemporaryDir out;
    // A file with non-database contents sits where the backup goes, and the backup has to replace
    // it with a valid copy.
    const QString target = write(QDir(out.path()).filePath(u"old.bak"_s), "an older backup");
    QVERIFY(maintenance::backup(*maintenance::storeOf(shop.dm()), target).ok());
    QCOMPARE(maintenance::SqliteShopFile::checkCandidate(target), std::nullopt);
}

void TestMaintenance::backupRefusesTheShopItselfAndMissingFolders_data()
{
    // The shop's folder is known only at run time, so each target is written with "<shop>" and the
    // placeholder is replaced later.
    QTest::addColumn<QString>("target");  // "<shop>" for the shop's folder
    QTest::newRow("the shop file") << u"<shop>/QLXData1.db"_s;
    QTest::newRow("the shop file, another way") << u"<shop>/数据备份库/../QLXData1.db"_s;
    QTest::newRow("the shop's log") << u"<shop>/QLXData1.db-wal"_s;
    QTest::newRow("a missing folder") << u"<shop>/不存在/QLX.bak"_s;
    QTest::newRow("a folder") << u"<shop>/数据备份库"_s;
}

void TestMaintenance::backupRefusesTheShopItselfAndMissingFolders()
{
    QFETCH(QString, target);
    FreshShop shop;
    // The backup folder has to exist both for the ".." path and for the row that targets the
    // folder itself.
    QVERIFY(maintenance::makeBackupFolder(shop.dm()));
    seedEveryTable(shop.db());
    const auto before = counts(shop.db());
    target.replace(u"<shop>"_s, shop.dir());
    const auto r = maintenance::backup(*maintenance::storeOf(shop.dm()), target);
    QVERIFY(!r.ok());
    QCOMPARE(counts(shop.db()), before);
    // The shop file must still pass the shop check after the refused backup.
    QCOMPARE(schema::checkShopFile(shop.dm().databasePath()), std::nullopt);
    QCOMPARE(leftovers(shop.dir()), QStringList());
}

void TestMaintenance::backupFailureAtEachStepKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("step");
    for (bool server : {false, true}) {
        onEngine(server, "copy") << int(Step::Copy);
        onEngine(server, "verify") << int(Step::Verify);
        onEngine(server, "replace") << int(Step::Replace);
    }
}

void TestMaintenance::backupFailureAtEachStepKeepsTheOldFile()
{
    QFETCH(bool, server);
    QFETCH(int, step);
    SHOP_ON(shop, server);
    QTemporaryDir out;
    const QString target = write(QDir(out.path()).filePath(u"QLX.bak"_s), "the backup of yesterday");
    const QByteArray old = digest(target);
    auto store = maintenance::storeOf(shop.dm());
    // The failAt hook makes only the chosen step fail, so each row stops the backup at a different
    // point.
    store->failAt = [step](Step s) { return int(s) == step; };
    QVERIFY(!maintenance::backup(*store, target).ok());
    // A partial copy never takes the place of the file there.
    QCOMPARE(digest(target), old);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{u"QLX.bak"_s});
}

void TestMaintenance::backupDuringADocumentRestoresToAConsistentShop()
{
    FreshShop shop;
    const QSqlDatabase db = shop.db();
    fixture::addGoods(db, u"A1"_s, u"10 2 20"_s, u"3 3 2"_s);
    const auto &retail = documents::descriptor(documents::DocumentKind::Retail);
    // Lines entered so far are stored at once; the finalize is under way.
    QCOMPARE(fixture::addLines(db, retail, u"XSD20240315001"_s, u"A1 2 3 2; A1 1 3 2"_s), QString());
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(u"QLX.bak"_s);
    {
        // The finalize stays uncommitted on the shop's connection while the backup runs. The
        // backup must capture only committed data, and the commit happens after the backup.
        Transaction tx(db);
        sql::exec(db, u"INSERT INTO xsglz (dh, kh, shbj) VALUES ('XSD20240315001', '零售', '已审核')"_s);
        sql::exec(db, u"INSERT INTO xsfx (dh, txm, sl) VALUES ('XSD20240315001', 'A1', 30000)"_s);
        sql::exec(db, u"UPDATE sp SET kcsl = kcsl - 30000"_s);
        QVERIFY(maintenance::backup(*maintenance::storeOf(shop.dm()), target).ok());
        tx.commit();
    }
    FreshShop other;
    QVERIFY(maintenance::restore(other.dm(), *maintenance::storeOf(other.dm()), target, kMoment).ok());
    // What was committed when the copy began, nothing of the finalize.
    QCOMPARE(fixture::count(other.db(), u"xsglc"_s, u"dh = 'XSD20240315001' AND bj = 'dz'"_s), 2);
    QCOMPARE(fixture::count(other.db(), u"xsglz"_s), 0);
    QCOMPARE(fixture::count(other.db(), u"xsfx"_s), 0);
    QCOMPARE(fixture::stocks(other.db()), u"A1=10 2 20"_s);
    // And the shop itself has the finalize.
    QCOMPARE(fixture::count(db, u"xsfx"_s), 1);
}

// A backup of the server holds the shop as it stood when it began: a sale
// another counter commits while the rows are being copied is not in it, and
// is no difference to the check either.
void TestMaintenance::backupOfTheServerIsOneMoment()
{
    SHOP_ON(shop, true);
    seedEveryTable(shop.db());
    addSales(shop.db());
    const QStringList atStart = everything(shop.db());
    const QString conninfo = shop.dm().databasePath();
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(u"QLX.bak"_s);
    auto store = maintenance::storeOf(shop.dm());
    QString committed;
    store->failAt = [&](Step s) {
        if (s != Step::Copy || !committed.isEmpty())
            return false;
        servercopy::OwnConnection other(u"QPSQL"_s);
        try {
            if (auto error = engine::openServer(other.db(), conninfo))
                throw DbError(*error);
            Transaction tx(other.db());
            sql::exec(other.db(), u"INSERT INTO xsfx (dh, rq, jsr, txm, ppgg, dw, sl, je) VALUES"
                                  " ('XSD2', '2024-03-16', '张三', 'A1', '商品A1', '个', 10000, 120000)"_s);
            sql::exec(other.db(), u"UPDATE sp SET kcsl = kcsl - 10000 WHERE txm = 'A1'"_s);
            tx.commit();
            committed = u"yes"_s;
        } catch (const DbError &e) {
            committed = e.message();
        }
        return false;
    };
    const auto r = maintenance::backup(*store, target);
    QVERIFY2(r.ok(), qPrintable(r.error.value_or(QString())));
    QCOMPARE(committed, u"yes"_s);
    FreshShop other;
    QVERIFY(maintenance::restore(other.dm(), *maintenance::storeOf(other.dm()), target, kMoment).ok());
    QCOMPARE(everything(other.db()), atStart);
    // The live shop has the extra sale and the restored copy does not, which shows the backup kept
    // the moment it started.
    QCOMPARE(rowCount(shop.db(), u"xsfx"_s), rowCount(other.db(), u"xsfx"_s) + 1);
}

void TestMaintenance::restoreBringsTheBackupBackAndKeepsASafetyCopy()
{
    FreshShop shop;
    seedEveryTable(shop.db());
    nameShop(shop.db(), u"备份时"_s);
    const QString backup = QDir(shop.dir()).filePath(u"QLX.bak"_s);
    auto store = maintenance::storeOf(shop.dm());
    QVERIFY(maintenance::backup(*store, backup).ok());
    const auto atBackup = counts(shop.db());

    nameShop(shop.db(), u"恢复前"_s);
    // The shop is changed after the backup, so the restore has goods and a name to undo.
    sql::exec(shop.db(), u"DELETE FROM sp"_s);
    fixture::addGoods(shop.db(), u"C3"_s, u"1 1 1"_s);
    const QStringList goodsBefore = fixture::dump(shop.db(), u"sp"_s);

    const auto r = maintenance::restore(shop.dm(), *store, backup, kMoment);
    QVERIFY2(r.ok(), qPrintable(r.error.value_or(QString())));
    QCOMPARE(shopName(shop.dm().ADOC1()), u"备份时"_s);
    // Both the connection and the data module's own shop record must show the restored name.
    QCOMPARE(shop.dm().ATdanwei1().mczc, u"备份时"_s);
    QCOMPARE(counts(shop.db()), atBackup);
    QCOMPARE(sql::scalar(shop.db(), u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    // The shop as it was before is in the backup folder, and comes back.
    QCOMPARE(QFileInfo(r.safetyCopy).fileName(), u"QLX20140112-093015-恢复前.bak"_s);
    QCOMPARE(QFileInfo(r.safetyCopy).absolutePath(), maintenance::backupFolder(shop.dm()));
    // Restored again in the same second: the first safety copy stays.
    const auto again = maintenance::restore(shop.dm(), *store, r.safetyCopy, kMoment);
    QVERIFY(again.ok());
    QCOMPARE(QFileInfo(again.safetyCopy).fileName(), u"QLX20140112-093015-恢复前-2.bak"_s);
    QCOMPARE(shopName(shop.db()), u"恢复前"_s);
    QCOMPARE(fixture::dump(shop.db(), u"sp"_s), goodsBefore);
    // Restoring the two safety copies in turn switches between the two states. Each of these
    // restores keeps its own copy in the backup folder, which leftovers does not look into.
    QVERIFY(maintenance::restore(shop.dm(), *store, again.safetyCopy, kMoment).ok());
    QCOMPARE(shopName(shop.db()), u"备份时"_s);
    QVERIFY(maintenance::restore(shop.dm(), *store, r.safetyCopy, kMoment).ok());
    QCOMPARE(shopName(shop.db()), u"恢复前"_s);
    QCOMPARE(leftovers(shop.dir()), QStringList{u"QLX.bak"_s});
}

// A file shop's backup restored onto a server whose rows changed since:
// exactly the file's rows come back with their numbers, the commissions and
// the ledgers' totals counted from them, and new rows are numbered after
// them. No other counter writes while the rows are replaced, and the server
// as it stood comes back from the safety copy.
void TestMaintenance::restoreOnTheServerGivesBackTheFilesRowsAndNumbers()
{
    SHOP_ON(shop, true);
    FreshShop file;
    seedEveryTable(file.db());
    addSales(file.db());
    nameShop(file.db(), u"备份时"_s);
    QTemporaryDir out;
    const QString backup = QDir(out.path()).filePath(u"QLX.bak"_s);
    QVERIFY(maintenance::backup(*maintenance::storeOf(file.dm()), backup).ok());
    const QStringList fileRows = everything(file.db());

    seedEveryTable(shop.db());
    for (const QString &txm : {u"C3"_s, u"D4"_s, u"E5"_s})
        fixture::addGoods(shop.db(), txm, u"1 1 1"_s);
    addSales(shop.db());
    // Deleting a yg row makes the server's ids differ from the file's.
    sql::exec(shop.db(), u"DELETE FROM yg WHERE id = 1"_s);
    nameShop(shop.db(), u"恢复前"_s);
    shop.dm().reloadShop();
    const QStringList serverRows = everything(shop.db());
    QVERIFY(serverRows != fileRows);

    const QString conninfo = shop.dm().databasePath();
    auto store = maintenance::storeOf(shop.dm());
    QString otherCounter;
    store->failAt = [&](Step s) {
        if (s != Step::Copy)
            return false;
        servercopy::OwnConnection other(u"QPSQL"_s);
        try {
            if (auto error = engine::openServer(other.db(), conninfo))
                throw DbError(*error);
            sql::exec(other.db(), u"SET lock_timeout = '200ms'"_s);
            sql::exec(other.db(), u"INSERT INTO szfx (xm) VALUES ('半途')"_s);
            otherCounter = u"wrote"_s;
        } catch (const DbError &e) {
            otherCounter = e.message();
        }
        return false;
    };
    const auto r = maintenance::restore(shop.dm(), *store, backup, kMoment);
    QVERIFY2(r.ok(), qPrintable(r.error.value_or(QString())));
    QVERIFY2(otherCounter.contains(u"lock"_s), qPrintable(otherCounter));
    QCOMPARE(everything(shop.db()), fileRows);
    QCOMPARE(shop.dm().ATdanwei1().mczc, u"备份时"_s);
    // New rows are numbered after the restored ones (and after any number
    // the server gave before, which it never gives again).
    const qint64 restored = sql::scalar(file.db(), u"SELECT max(id) FROM sp"_s).toLongLong();
    const qint64 given = sql::insert(shop.db(), u"INSERT INTO sp (txm) VALUES ('Z9')"_s);
    QVERIFY2(given > restored, qPrintable(u"%1 after %2"_s.arg(given).arg(restored)));

    // The hook is removed so the second restore runs without a competing writer. One second later,
    // the safety copy it keeps carries a new time in its name.
    store->failAt = {};
    QVERIFY(maintenance::restore(shop.dm(), *store, r.safetyCopy, kMoment.addSecs(1)).ok());
    QCOMPARE(everything(shop.db()), serverRows);
    QCOMPARE(shop.dm().ATdanwei1().mczc, u"恢复前"_s);
}

void TestMaintenance::restoreRefusesBadFiles_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("kind");
    for (bool server : {false, true}) {
        onEngine(server, "text file") << u"text"_s;
        onEngine(server, "empty file") << u"empty"_s;
        onEngine(server, "another program's database") << u"foreign"_s;
        onEngine(server, "a shop without our stamp") << u"unstamped"_s;
        onEngine(server, "a table missing") << u"no table"_s;
        onEngine(server, "a column missing") << u"no column"_s;
        onEngine(server, "no shop record") << u"no danwei"_s;
        onEngine(server, "no operator") << u"no operator"_s;
        onEngine(server, "a newer program's shop") << u"newer"_s;
        onEngine(server, "truncated backup") << u"truncated"_s;
        onEngine(server, "no such file") << u"missing"_s;
    }
    // Only the file engine gets this row, since the shop's own database path is a file only there.
    onEngine(false, "the shop itself") << u"itself"_s;
}

void TestMaintenance::restoreRefusesBadFiles()
{
    QFETCH(bool, server);
    QFETCH(QString, kind);
    SHOP_ON(shop, server);
    seedEveryTable(shop.db());
    nameShop(shop.db(), u"原来的店"_s);
    const auto before = counts(shop.db());
    QTemporaryDir out;
    const QString file = kind == u"itself"_s ? shop.dm().databasePath()
                                              : QDir(out.path()).filePath(u"chosen.bak"_s);
    auto store = maintenance::storeOf(shop.dm());
    // Nothing is written: the chosen file is the live shop file.
    if (kind == u"itself"_s) {
    } else if (kind == u"text"_s) {
        write(file, "这不是数据库\n");
    } else if (kind == u"empty"_s) {
        write(file, QByteArray());
    } else if (kind == u"foreign"_s) {
        onFile(file, {u"CREATE TABLE notes (x TEXT)"_s, u"INSERT INTO notes VALUES ('hi')"_s});
    } else if (kind != u"missing"_s) {
        QVERIFY(maintenance::backup(*store, file).ok());
        const std::map<QString, QStringList> spoil{
            {u"unstamped"_s, {u"PRAGMA application_id = 0"_s}},
            {u"no table"_s, {u"DROP TABLE kctj"_s}},
            {u"no column"_s, {u"ALTER TABLE szfx DROP COLUMN bz"_s}},
            {u"no danwei"_s, {u"DELETE FROM danwei"_s}},
            {u"no operator"_s, {u"DELETE FROM yhsz"_s}},
            {u"newer"_s, {u"PRAGMA user_version = %1"_s.arg(schema::SchemaVersion + 1)}},
        };
        // "truncated" is not in the map, so it only gets cut to half its size below.
        if (spoil.count(kind))
            onFile(file, spoil.at(kind));
        if (kind == u"truncated"_s) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        }
    }
    const QByteArray chosen = digest(file);

    const auto r = maintenance::restore(shop.dm(), *store, file, kMoment);
    QVERIFY(!r.ok());
    QVERIFY(r.safetyCopy.isEmpty());
    // The shop answers as before, and the chosen file is as it was.
    QCOMPARE(counts(shop.dm().ADOC1()), before);
    QCOMPARE(shopName(shop.db()), u"原来的店"_s);
    QCOMPARE(digest(file), chosen);
    QCOMPARE(leftovers(shop.dir()), QStringList());
    QCOMPARE(QDir(maintenance::backupFolder(shop.dm())).entryList(QDir::Files), QStringList());
}

void TestMaintenance::restoreFailureAtEachStepLeavesTheShop_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("step");
    for (bool server : {false, true}) {
        onEngine(server, "copy") << int(Step::Copy);
        onEngine(server, "verify") << int(Step::Verify);
        onEngine(server, "replace") << int(Step::Replace);
        onEngine(server, "reopen") << int(Step::Reopen);
    }
}

void TestMaintenance::restoreFailureAtEachStepLeavesTheShop()
{
    QFETCH(bool, server);
    QFETCH(int, step);
    SHOP_ON(shop, server);
    QTemporaryDir out;
    const QString backup = QDir(out.path()).filePath(u"QLX.bak"_s);
    auto store = maintenance::storeOf(shop.dm());
    // The backup is taken before seeding, so it differs from what the shop holds when the restore
    // fails.
    QVERIFY(maintenance::backup(*store, backup).ok());
    seedEveryTable(shop.db());
    addSales(shop.db());
    nameShop(shop.db(), u"现在的店"_s);
    const auto before = counts(shop.db());
    const QStringList rows = everything(shop.db());
    store->failAt = [step](Step s) { return int(s) == step; };
    QVERIFY(!maintenance::restore(shop.dm(), *store, backup, kMoment).ok());
    QCOMPARE(counts(shop.dm().ADOC1()), before);
    QCOMPARE(everything(shop.db()), rows);
    QCOMPARE(shopName(shop.db()), u"现在的店"_s);
    QCOMPARE(leftovers(shop.dir()), QStringList());
    // The shop is open and writes.
    fixture::addGoods(shop.db(), u"Z9"_s, u"0 0 0"_s);
}

void TestMaintenance::restoreUpgradesAnOlderBackup_data()
{
    QTest::addColumn<bool>("server");
    onEngine(false, "onto the file");
    onEngine(true, "onto the server");
}

// A backup from before the goods' code order and the commissions' counts:
// it comes back brought up to this version, its commissions counted.
void TestMaintenance::restoreUpgradesAnOlderBackup()
{
    QFETCH(bool, server);
    SHOP_ON(shop, server);
    seedEveryTable(shop.db());
    addSales(shop.db());
    const QStringList rows = everything(shop.db());
    QTemporaryDir out;
    const QString backup = QDir(out.path()).filePath(u"QLX.bak"_s);
    auto store = maintenance::storeOf(shop.dm());
    QVERIFY(maintenance::backup(*store, backup).ok());
    // These steps turn the backup into an older layout: the sp_code index, the commission triggers
    // and the commission tables are dropped, and the stored version is set to 2.
    QStringList older{u"DROP INDEX sp_code"_s};
    for (const QString &trigger : commissiontotals::sqliteTriggerNames())
        older << u"DROP TRIGGER "_s + trigger;
    for (const QString &table : commissiontotals::tableNames())
        older << u"DROP TABLE "_s + table;
    onFile(backup, older << u"PRAGMA user_version = 2"_s);
    // The shop's ledger is emptied, so matching rows afterwards must come from the upgraded
    // backup, with commissions and totals recounted from it.
    sql::exec(shop.db(), u"DELETE FROM xsfx"_s);
    QVERIFY(maintenance::restore(shop.dm(), *store, backup, kMoment).ok());
    QCOMPARE(engine::storedVersion(shop.db()), schema::SchemaVersion);
    QCOMPARE(everything(shop.db()), rows);
    // The index is looked up in sqlite_master, which exists only on the file engine.
    if (!server)
        QVERIFY(sql::exists(shop.db(), u"SELECT 1 FROM sqlite_master WHERE name = 'sp_code'"_s));
}

void TestMaintenance::compactionGivesRoomBackAndKeepsEveryRow()
{
    FreshShop shop;
    const QSqlDatabase db = shop.db();
    {
        Transaction tx(db);
        // 3000 rows with a 200-character bz each are inserted in one transaction. The delete below
        // keeps only ids that are multiples of 10, which is 300 rows if the ids run from 1 to
        // 3000, leaving most pages free.
        for (int i = 0; i < 3000; ++i)
            sql::exec(db, u"INSERT INTO szfx (xm, bz) VALUES (?, ?)"_s,
                      {u"项目%1"_s.arg(i), QString(200, u'备')});
        tx.commit();
    }
    sql::exec(db, u"DELETE FROM szfx WHERE id % 10 <> 0"_s);
    // A TRUNCATE checkpoint moves the WAL into the main file and empties the WAL, so the size
    // taken below covers all the pages before compaction.
    sql::exec(db, u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    const auto before = counts(db);
    const QStringList rows = fixture::dump(db, u"szfx"_s);
    const qint64 size = QFileInfo(shop.dm().databasePath()).size();

    const auto r = maintenance::compact(*maintenance::storeOf(shop.dm()));
    QVERIFY2(r.ok(), qPrintable(r.error.value_or(QString())));
    // Compaction has to at least halve the file.
    QVERIFY2(QFileInfo(shop.dm().databasePath()).size() < size / 2,
             qPrintable(u"%1 -> %2"_s.arg(size).arg(QFileInfo(shop.dm().databasePath()).size())));
    QCOMPARE(counts(shop.db()), before);
    QCOMPARE(fixture::dump(shop.db(), u"szfx"_s), rows);
    QVERIFY(schema::isShopDatabase(shop.db()));
    QCOMPARE(sql::scalar(shop.db(), u"PRAGMA user_version"_s).toInt(), schema::SchemaVersion);
    QCOMPARE(leftovers(shop.dir()), QStringList());
    // The goods indexes still answer in their order.
    fixture::addGoods(shop.db(), u"Z9"_s, u"0 0 0"_s);
    // The insert just before uses the goods indexes, and the integrity check then confirms the
    // compacted file is sound.
    QCOMPARE(sql::scalar(shop.db(), u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

void TestMaintenance::compactionFailureLeavesEveryRow_data()
{
    QTest::addColumn<int>("step");  // -1: a folder where the compacted copy goes
    QTest::newRow("no room") << int(Step::Room);
    QTest::newRow("copy") << int(Step::Copy);
    QTest::newRow("verify") << int(Step::Verify);
    QTest::newRow("replace") << int(Step::Replace);
    QTest::newRow("reopen") << int(Step::Reopen);
    QTest::newRow("the copy cannot be written") << -1;
}

void TestMaintenance::compactionFailureLeavesEveryRow()
{
    QFETCH(int, step);
    FreshShop shop;
    seedEveryTable(shop.db());
    sql::exec(shop.db(), u"DELETE FROM szfx WHERE id = 1"_s);
    const auto before = counts(shop.db());
    const QStringList goods = fixture::dump(shop.db(), u"sp"_s);
    // A SqliteShopFile made directly gives access to compactedName for the −1 row.
    maintenance::SqliteShopFile store(shop.dm());
    if (step < 0)
        QVERIFY(QDir().mkpath(store.compactedName() + u"/in the way"_s));
    else
        store.failAt = [step](Step s) { return int(s) == step; };
    QVERIFY(!maintenance::compact(store).ok());
    QCOMPARE(counts(shop.dm().ADOC1()), before);
    QCOMPARE(fixture::dump(shop.db(), u"sp"_s), goods);
    if (step >= 0)
        QCOMPARE(leftovers(shop.dir()), QStringList());
    fixture::addGoods(shop.db(), u"Z9"_s, u"0 0 0"_s);
}

// The server compacts in place; no row changes, whether it succeeds or a
// failure is tried.
void TestMaintenance::compactionOnTheServerKeepsEveryRow()
{
    SHOP_ON(shop, true);
    seedEveryTable(shop.db());
    addSales(shop.db());
    sql::exec(shop.db(), u"DELETE FROM szfx WHERE id = 1"_s);
    const QStringList rows = everything(shop.db());
    auto store = maintenance::storeOf(shop.dm());
    qint64 lastDone = -1, lastTotal = -1;
    const auto r = maintenance::compact(*store, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    QVERIFY2(r.ok(), qPrintable(r.error.value_or(QString())));
    QVERIFY(lastTotal > 0);
    QCOMPARE(lastDone, lastTotal);
    QCOMPARE(everything(shop.db()), rows);
    // On the server only the Room and Copy steps are made to fail, and neither may change any row.
    for (Step step : {Step::Room, Step::Copy}) {
        store->failAt = [step](Step s) { return s == step; };
        QVERIFY(!maintenance::compact(*store).ok());
        QCOMPARE(everything(shop.db()), rows);
    }
    fixture::addGoods(shop.db(), u"Z9"_s, u"0 0 0"_s);
}

void TestMaintenance::clearingEmptiesTheBoxesTables_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("box");
    QTest::addColumn<QStringList>("emptied");
    for (bool server : {false, true}) {
        // For each box, the tables that clearing it must empty.
        onEngine(server, "basics") << int(Box::Basics)
                                   << QStringList{u"ghs"_s, u"kh"_s, u"yg"_s, u"sp"_s, u"lb"_s, u"dw"_s};
        onEngine(server, "purchases") << int(Box::Purchases)
                                      << QStringList{u"cgglz"_s, u"cgglc"_s, u"cgfx"_s, u"cghz"_s};
        onEngine(server, "sales") << int(Box::Sales)
                                  << QStringList{u"xsglz"_s, u"xsglc"_s, u"xsfx"_s, u"xshz"_s, u"xstj3"_s};
        onEngine(server, "stock") << int(Box::Stock)
                                  << QStringList{u"kctj"_s, u"zu"_s,   u"chai"_s, u"rkglz"_s,
                                                 u"rkglc"_s, u"rkfx"_s, u"rkhz"_s, u"rklx"_s};
        onEngine(server, "finance") << int(Box::Finance)
                                    << QStringList{u"fkfx"_s, u"skfx"_s, u"szxm"_s, u"szfx"_s};
    }
}

void TestMaintenance::clearingEmptiesTheBoxesTables()
{
    QFETCH(bool, server);
    QFETCH(int, box);
    QFETCH(QStringList, emptied);
    SHOP_ON(shop, server);
    seedEveryTable(shop.db());
    addSales(shop.db());
    const auto before = counts(shop.db());
    const auto r = maintenance::clear(shop.dm(), *maintenance::storeOf(shop.dm()), {Box(box)}, kMoment);
    QVERIFY2(r.ok(), qPrintable(r.error.value_or(QString())));
    const auto after = counts(shop.db());
    // Every table is checked: those listed must be empty, and the rest must keep their counts. The
    // exceptions are yhsz and quanxian, where the seeded operator and grant can be dropped, as
    // clearingBasicsKeepsTheAdministrator shows.
    for (const auto &[table, n] : before) {
        if (emptied.contains(table))
            QVERIFY2(after.at(table) == 0, qPrintable(table));
        else if (table != u"yhsz"_s && table != u"quanxian"_s)
            QVERIFY2(after.at(table) == n, qPrintable(table));
    }
    QCOMPARE(rowCount(shop.db(), u"danwei"_s), 1);
    QVERIFY(QFileInfo::exists(r.safetyCopy));
    // What the triggers keep agrees with the ledgers left: the totals of each
    // ledger and the commissions (nothing earned once the sales are gone).
    for (const QString &ledger : {u"xsfx"_s, u"cgfx"_s, u"rkfx"_s})
        QCOMPARE(sql::scalar(shop.db(), u"SELECT CAST(coalesce(sum(hs), 0) AS BIGINT) FROM fxhj"
                                        " WHERE fx = ?"_s, {ledger}).toLongLong(),
                 qint64(rowCount(shop.db(), ledger)));
    sql::Query earned = sql::exec(shop.db(), commissiontotals::earnedStatement(QString()));
    qint64 sltc = 0;
    while (earned.next())
        sltc += earned.toLongLong(1);
    // A sale whose goods are gone earns nothing either.
    const bool earning = box != int(Box::Sales) && box != int(Box::Basics);
    // 2.25 equals 0.5 (the slt that addSales gives A1) times 4.5 (the sum of its three
    // quantities).
    QCOMPARE(sltc, earning ? fixture::units(u"2.25"_s) : 0);
}

void TestMaintenance::clearingStockKeepsGoodsAndPrices()
{
    FreshShop shop;
    seedEveryTable(shop.db());
    QVERIFY(maintenance::clear(shop.dm(), *maintenance::storeOf(shop.dm()), {Box::Stock}, kMoment).ok());
    // After clearing Stock, the first and last of the three values set by addGoods are zero and
    // the middle one is kept: A1 "5 10 50" becomes "0 10 0", and B2 "3 4 12" becomes "0 4 0".
    QCOMPARE(fixture::stocks(shop.db()), u"A1=0 10 0; B2=0 4 0"_s);
    QCOMPARE(fixture::dump(shop.db(), u"sp"_s).join(u'|').count(u"xjls=120000"_s), 1);
    // 47 is the sum of the second strings passed to addGoods, 12+11+9 for A1 and 6+5+4 for B2, so
    // every price is kept.
    QCOMPARE(sql::scalar(shop.db(), u"SELECT sum(xjls + xjpf + jj) FROM sp"_s).toLongLong(),
             fixture::units(u"47"_s));
}

void TestMaintenance::clearingBasicsKeepsTheAdministrator()
{
    FreshShop shop;
    const QSqlDatabase db = shop.db();
    const QSet<QString> grants = operators::grantsOf(db, schema::administratorName());
    QVERIFY(!grants.isEmpty());
    seedEveryTable(db);
    QVERIFY(maintenance::clear(shop.dm(), *maintenance::storeOf(shop.dm()), {Box::Basics}, kMoment).ok());
    QCOMPARE(operators::names(db), QStringList{schema::administratorName()});
    QCOMPARE(operators::checkLogin(db, schema::administratorName(),
                                   schema::defaultAdministratorPassword()),
             operators::LoginCheck::Accepted);
    QCOMPARE(operators::grantsOf(db, schema::administratorName()), grants);
    QVERIFY(operators::grantsOf(db, u"张三"_s).isEmpty());
    // Documents and ledgers stay, naming goods that are gone.
    QCOMPARE(fixture::count(db, u"xsfx"_s), 2);
}

void TestMaintenance::clearingNothingChangesNothing()
{
    FreshShop shop;
    seedEveryTable(shop.db());
    const auto before = counts(shop.db());
    // With no box chosen, the call succeeds, keeps no safety copy and changes no row.
    const auto r = maintenance::clear(shop.dm(), *maintenance::storeOf(shop.dm()), {}, kMoment);
    QVERIFY(r.ok());
    QVERIFY(r.safetyCopy.isEmpty());
    QCOMPARE(counts(shop.db()), before);
    QVERIFY(QDir(maintenance::backupFolder(shop.dm())).entryList(QDir::Files).isEmpty());
}

void TestMaintenance::clearingFailureLeavesEveryRow()
{
    FreshShop shop;
    seedEveryTable(shop.db());
    // The very last statement of all five fails.
    sql::exec(shop.db(), u"CREATE TRIGGER no_clearing BEFORE DELETE ON szfx "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const auto before = counts(shop.db());
    const QStringList goods = fixture::dump(shop.db(), u"sp"_s);
    // Only the szfx delete is refused, so the counts matching afterwards show that the deletes
    // from all five boxes were undone together.
    const auto r = maintenance::clear(
        shop.dm(), *maintenance::storeOf(shop.dm()),
        {Box::Basics, Box::Purchases, Box::Sales, Box::Stock, Box::Finance}, kMoment);
    QVERIFY(!r.ok());
    QCOMPARE(counts(shop.db()), before);
    QCOMPARE(fixture::dump(shop.db(), u"sp"_s), goods);

    // No copy to keep, no clearing either.
    FreshShop other;
    seedEveryTable(other.db());
    const auto otherBefore = counts(other.db());
    auto store = maintenance::storeOf(other.dm());
    // The safety copy is kept and verified before any delete. A failed verification stops the
    // clearing before it starts.
    store->failAt = [](Step s) { return s == Step::Verify; };
    QVERIFY(!maintenance::clear(other.dm(), *store, {Box::Sales}, kMoment).ok());
    QCOMPARE(counts(other.db()), otherBefore);
}

void TestMaintenance::clearingSafetyCopyRestoresTheShop_data()
{
    QTest::addColumn<bool>("server");
    onEngine(false, "the file");
    onEngine(true, "the server");
}

void TestMaintenance::clearingSafetyCopyRestoresTheShop()
{
    QFETCH(bool, server);
    SHOP_ON(shop, server);
    seedEveryTable(shop.db());
    addSales(shop.db());
    const auto before = counts(shop.db());
    const QStringList rows = everything(shop.db());
    auto store = maintenance::storeOf(shop.dm());
    const auto r = maintenance::clear(shop.dm(), *store, {Box::Basics, Box::Sales}, kMoment);
    QVERIFY(r.ok());
    // A clearing's safety copy carries its own label in the name, just as a restore's does.
    QCOMPARE(QFileInfo(r.safetyCopy).fileName(), u"QLX20140112-093015-清除前.bak"_s);
    QCOMPARE(rowCount(shop.db(), u"sp"_s), 0);
    // A moment one minute later gives this restore's safety copy a time of its own, apart from the
    // clearing's copy.
    QVERIFY(maintenance::restore(shop.dm(), *store, r.safetyCopy, kMoment.addSecs(60)).ok());
    QCOMPARE(counts(shop.db()), before);
    QCOMPARE(everything(shop.db()), rows);
}

// Builds a main with a QCoreApplication and no GUI, which runs every private slot of
// TestMaintenance in turn.
QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
