// The shop database on both engines: the schema, dmul, the PINYIN order and
// the text comparisons made on a PostgreSQL server agree with the SQLite file
// and with the program's own C++ (Decimal, NameOrder). The server's cases run
// against the throwaway server CTest starts; without it they are skipped.
#include "DocumentFixtures.h"
#include "ServerDatabase.h"
#include "TestSupport.h"

#include "app/Startup.h"
#include "core/db/CommissionTotals.h"
#include "core/documents/Documents.h"
#include "core/maintenance/ServerCopy.h"
#include "core/db/Engine.h"
#include "core/db/LedgerTotals.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/db/TextSearch.h"
#include "core/lists/NameOrder.h"
#include "core/money/Decimal.h"
#include "core/reports/Ledgers.h"
#include "core/reports/Statistics.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Compares the shop database made on a PostgreSQL server with the SQLite file and with the
// program's C++. It covers the schema and indexes, the dmul function, the PINYIN collation, text
// searches, the trigger-kept commission and ledger totals, the copy from file to server, the
// statistics, and the program's command line and start-up. EngineTest keeps one SQLite shop
// (m_file) and one server shop (m_server), both made in initTestCase; the cases that use them
// leave their shop tables as made. Cases that write rows make their own FreshShop or
// ServerDatabase. The helpers turn a database into comparable text: rowsOf lists a table's rows in
// a fixed order, digestOf sums up relations and row counts, and idsOf collects the first column of
// a statement.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// -kMin has no qint64 value, so the row "smallest × -1" must come out as an overflow, while kMax ×
// -1 is just -kMax and fits.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Every row of a table as texts, in the order of its columns.
QStringList rowsOf(const QSqlDatabase &db, const schema::Table &t)
{
    QStringList columns;
    for (const schema::Column &c : t.columns)
        columns << QString::fromLatin1(c.name);
    // Every column joins the ORDER BY, so rows come back in the same sequence on SQLite and
    // PostgreSQL whatever their storage order. That lets two engines' lists be compared as equal
    // QStringLists, with every value read through QVariant::toString.
    sql::Query q = sql::exec(db, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s +
                                     QString::fromLatin1(t.name) + u" ORDER BY "_s +
                                     columns.join(u", "_s));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << q.value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// The number of rows in every table of the shop, and the relations the
// database holds: enough to see that nothing was added or taken away.
QString digestOf(const QSqlDatabase &db)
{
    // to_regclass is PostgreSQL's, so this digest only works on a server database. When there is
    // no sp table, for instance a database holding one foreign table, the digest is just the
    // relation count, which is why the foreign-database case expects exactly "relations 1".
    QStringList parts{u"relations "_s + QString::number(engine::ownRelations(db))};
    if (!sql::scalar(db, u"SELECT to_regclass('sp') IS NOT NULL"_s).toBool())
        return parts.join(u", "_s);
    for (const schema::Table &t : schema::tables())
        parts << QString::fromLatin1(t.name) + u' ' +
                     sql::scalar(db, u"SELECT count(*) FROM "_s + QString::fromLatin1(t.name))
                         .toString();
    // The version comes last so callers can cut it off with section(", version") and compare the
    // rest, as upgradeRunsOnTheServer does.
    parts << u"version "_s + QString::number(engine::storedVersion(db));
    return parts.join(u", "_s);
}

// Runs the program with the arguments; its exit status and what it wrote to stderr.
std::pair<int, QString> runVelbora(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(VELBORA_PROGRAM), arguments);
    // Waits at most 60000 ms. A run that does not end, or that ends by crashing rather than a
    // NormalExit, reports status -1, which callers read as failure since they accept only 0.
    if (!p.waitForFinished(60000))
        return {-1, u"did not end"_s};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The ids a statement returns, in order.
QList<qint64> idsOf(const QSqlDatabase &db, const QString &statement, const sql::Values &binds)
{
    QList<qint64> ids;
    sql::Query q = sql::exec(db, statement, binds);
    // Only column 0 is read, as a 64-bit integer, so a statement returning count(*) yields a
    // one-element list; textComparisonsAgree reads its final count that way.
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

}  // namespace

// Qt Test runs the private slots in declaration order, initTestCase first, and runs each case once
// per row its _data slot adds.
class EngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // The schema made on the server.
    void serverHasEveryTableAndColumn();
    void serverHasTheFilesIndexes();
    void starterRowsAreTheFiles();
    void upgradeRunsOnTheServer();

    // The program's SQL functions and collation on both engines.
    void dmulIsDecimalsProduct_data();
    void dmulIsDecimalsProduct();
    void dmulAgreesOverManyProducts();
    void pinyinOrderIsTheTitleSort();
    void textComparisonsAgree();
    void commissionCountsAgree();
    void shopFileIsCopiedToTheServer();
    void ledgerTotalsAgree();
    void statisticsBeginAlike();

    // The command line and the program on the server.
    void createServerDbMakesTheShopOnce();
    void createServerDbRefusesAForeignDatabase();
    void programStartsOnTheServer();
    void connectionStrings();

private:
    ServerDatabase m_server;  // the shop made on the server by initTestCase
    // The SQLite shop that the server's schema, indexes and starter rows are compared against; it
    // exists even when no server is available.
    std::unique_ptr<FreshShop> m_file;
};

void EngineTest::initTestCase()
{
    // The file is made before the server check, so the SQLite halves of dmulIsDecimalsProduct and
    // pinyinOrderIsTheTitleSort still run without a server.
    m_file = std::make_unique<FreshShop>();
    QCOMPARE(engine::of(m_file->db()), engine::Kind::Sqlite);
    if (!m_server.available()) {
        // Without a server only the reason is logged and setup ends; m_server is then left without
        // a schema.
        qInfo("%s", qPrintable(m_server.why()));
        return;
    }
    QCOMPARE(engine::of(m_server.db()), engine::Kind::Postgres);
    // createOn returns an error text or nothing; the schema built here is what the following
    // server cases inspect.
    const auto error = schema::createOn(m_server.db());
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
}

void EngineTest::serverHasEveryTableAndColumn()
{
    REQUIRE_SERVER(m_server);
    const QSqlDatabase db = m_server.db();
    QVERIFY(schema::isShopDatabase(db));
    QCOMPARE(engine::storedVersion(db), schema::SchemaVersion);
    for (const schema::Table &t : schema::tables()) {
        // information_schema lists columns by ordinal position and the loop walks the declared
        // columns in their own order, so a column out of place fails on its name just as an absent
        // one fails on q.next().
        sql::Query q = sql::exec(
            db,
            u"SELECT column_name, data_type, coalesce(collation_name, ''), is_identity, is_nullable"
            " FROM information_schema.columns WHERE table_schema = current_schema()"
            " AND table_name = ? ORDER BY ordinal_position"_s,
            {QString::fromLatin1(t.name)});
        for (const schema::Column &c : t.columns) {
            const QString where = QString::fromLatin1(t.name) + u'.' + QString::fromLatin1(c.name);
            QVERIFY2(q.next(), qPrintable(where + u" is missing"_s));
            QCOMPARE(q.value(0).toString(), QString::fromLatin1(c.name));
            // Texts and dates are stored as text, with no collation on any other kind; an empty
            // collation name compares equal to QString().
            const bool text = c.kind == schema::Kind::Text || c.kind == schema::Kind::Date;
            // 64 bits for every number: a Decimal's units overflow a 32-bit integer at 214748.3647.
            QCOMPARE(q.value(1).toString(), text ? u"text"_s : u"bigint"_s);
            // Texts compare by their bytes, as in the file.
            QCOMPARE(q.value(2).toString(), text ? u"C"_s : QString());
            // Only Counter columns may be identity columns, and no column may allow NULL.
            QCOMPARE(q.value(3).toString(), c.kind == schema::Kind::Counter ? u"YES"_s : u"NO"_s);
            QCOMPARE(q.value(4).toString(), u"NO"_s);
        }
        // A table without a counter numbers its rows in the order of entry.
        if (schema::keptInEntryOrder(t)) {
            // That extra column follows the declared ones, so it is simply the next row of the
            // same query, named by engine::entryOrder for PostgreSQL.
            QVERIFY2(q.next(), qPrintable(QString::fromLatin1(t.name) + u" has no order of entry"_s));
            QCOMPARE(q.value(0).toString(), engine::entryOrder(engine::Kind::Postgres));
            QCOMPARE(q.value(1).toString(), u"bigint"_s);
            QCOMPARE(q.value(3).toString(), u"YES"_s);
        }
        // Nothing may follow, so a column present on the server but not in schema::tables fails
        // here.
        QVERIFY2(!q.next(), qPrintable(QString::fromLatin1(t.name) + u" has a column more"_s));
    }
}

void EngineTest::serverHasTheFilesIndexes()
{
    REQUIRE_SERVER(m_server);
    // The file's indexes, and its text index (a table of its own there).
    QStringList inFile;
    QStringList partialInFile;
    // SQLite makes sqlite_autoindex entries by itself for constraints and gives them no SQL, hence
    // the coalesce and their exclusion, since no named index on the server matches them.
    sql::Query f = sql::exec(m_file->db(),
                             u"SELECT name, coalesce(sql, '') FROM sqlite_master WHERE type = 'index'"
                             " AND name NOT LIKE 'sqlite_autoindex%'"_s);
    while (f.next()) {
        inFile << f.value(0).toString();
        // An index counts as partial when its SQL holds " WHERE "; partial names are compared on
        // their own, so an index partial on one engine but whole on the other fails even when the
        // names match.
        if (f.value(1).toString().contains(u" WHERE "_s))
            partialInFile << f.value(0).toString();
    }
    inFile << schema::goodsTextIndex().name;
    // Requiring at least four partial indexes keeps the partial comparison from passing on two
    // empty lists.
    QVERIFY(partialInFile.size() >= 4);

    QStringList onServer;
    QStringList partialOnServer;
    int uniqueNumbers = 0;
    sql::Query s = sql::exec(m_server.db(),
                             u"SELECT indexname, indexdef FROM pg_indexes"
                             " WHERE schemaname = current_schema() AND indexname NOT LIKE '%\\_pkey'"_s);
    while (s.next()) {
        // The server's own: one number per header, as several counters
        // insert headers at once there.
        if (s.value(0).toString().endsWith(u"_dh_unique"_s)) {
            // These must be unique indexes; they are counted, not put into onServer, because the
            // file's list holds nothing to match them.
            QVERIFY(s.value(1).toString().startsWith(u"CREATE UNIQUE INDEX"_s));
            ++uniqueNumbers;
            continue;
        }
        onServer << s.value(0).toString();
        if (s.value(1).toString().contains(u" WHERE "_s))
            partialOnServer << s.value(0).toString();
    }
    QCOMPARE(uniqueNumbers, 3);
    // Both sides are sorted, so only the sets of names count, not the order each catalogue returns
    // them in.
    inFile.sort();
    onServer.sort();
    QCOMPARE(onServer, inFile);
    partialInFile.sort();
    partialOnServer.sort();
    QCOMPARE(partialOnServer, partialInFile);
    // The name order's indexes are in the PINYIN order there too.
    QVERIFY(sql::scalar(m_server.db(),
                        u"SELECT indexdef FROM pg_indexes WHERE indexname = 'sp_name'"_s)
                .toString()
                .contains(u"COLLATE pinyin"_s));
}

void EngineTest::starterRowsAreTheFiles()
{
    REQUIRE_SERVER(m_server);
    // Each table's rows, every column as text in full-column order, must equal the file's. Two
    // empty tables would match too, hence the check below that the first table holds a row.
    for (const schema::Table &t : schema::tables())
        QCOMPARE(rowsOf(m_server.db(), t), rowsOf(m_file->db(), t));
    QVERIFY(!rowsOf(m_server.db(), schema::tables().front()).isEmpty());  // the administrator
}

void EngineTest::upgradeRunsOnTheServer()
{
    REQUIRE_SERVER(m_server);
    // A separate server database, so dropping indexes and lowering the version leave m_server
    // untouched for the other cases.
    ServerDatabase older;
    QVERIFY(older.available());
    const QSqlDatabase db = older.db();
    QVERIFY(!schema::createOn(db));
    // A shop of version 6: without the ledger, owed-document and stock indexes.
    for (const QString &index : schema::ledgerReportIndexNames())
        sql::exec(db, u"DROP INDEX "_s + index);
    sql::exec(db, u"DROP INDEX xsglz_owed"_s);
    sql::exec(db, u"DROP INDEX sp_lb_stock"_s);
    // With version 6 stored, the upgrade sees an older shop, and the checks after it expect every
    // dropped index back.
    engine::storeVersion(db, 6);
    // The digest is taken after the drops, so the comparison below is about rows and relations and
    // not about the dropped indexes.
    const QString before = digestOf(db);

    const auto error = schema::upgrade(db);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(engine::storedVersion(db), schema::SchemaVersion);
    for (const QString &index : schema::ledgerReportIndexNames() + QStringList{u"xsglz_owed"_s, u"sp_lb_stock"_s})
        QVERIFY2(sql::scalar(db, u"SELECT to_regclass(?) IS NOT NULL"_s, {index}).toBool(),
                 qPrintable(index));
    // Everything but the version must match, so the row counts show the upgrade added or removed
    // no rows.
    QCOMPARE(digestOf(db).section(u", version"_s, 0, 0), before.section(u", version"_s, 0, 0));
    // Up to date: nothing more to do.
    QVERIFY(!schema::upgrade(db));
}

void EngineTest::dmulIsDecimalsProduct_data()
{
    // Each row's expected value is whatever Decimal's product gives; the engines' dmul must match
    // it or fail exactly where it is invalid.
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    // Units of 0.0001: 10000 is 1.
    QTest::addRow("0.5 × 0.0001, a tie: to the even 0") << qint64(5000) << qint64(1);
    // A product of two unit counts carries eight decimals and is scaled back by 10000: 15000 × 1 =
    // 15000 is 1.5 units, a tie, and the row names record which way each tie should go.
    QTest::addRow("1.5 × 0.0001, a tie: to the even 0.0002") << qint64(15000) << qint64(1);
    QTest::addRow("2.5 × 0.0001, a tie: to the even 0.0002") << qint64(25000) << qint64(1);
    QTest::addRow("-0.5 × 0.0001, a tie: to 0") << qint64(-5000) << qint64(1);
    QTest::addRow("-1.5 × 0.0001, a tie: to -0.0002") << qint64(-15000) << qint64(1);
    QTest::addRow("-2.5 × 0.0001, a tie: to -0.0002") << qint64(-25000) << qint64(1);
    QTest::addRow("0.0001 × -0.0001 below half: 0") << qint64(1) << qint64(-1);
    QTest::addRow("just over a tie, up") << qint64(5001) << qint64(1);
    QTest::addRow("just under a tie, down") << qint64(4999) << qint64(1);
    QTest::addRow("-just over a tie, down") << qint64(-5001) << qint64(1);
    // 12345 × 12345 = 152399025, that is 15239.9025 units once scaled, no tie; to the nearest it
    // is 15240, or 1.524.
    QTest::addRow("1.2345 × 1.2345") << qint64(12345) << qint64(12345);
    QTest::addRow("-1.2345 × 6.789") << qint64(-12345) << qint64(67890);
    QTest::addRow("0.9999 × 0.9999") << qint64(9999) << qint64(9999);
    QTest::addRow("x × 0") << qint64(123456789) << qint64(0);
    // kMax × 10000 scales back to kMax, yet the raw product of the units is far past 64 bits, so
    // these rows need a right result even though the intermediate cannot fit a qint64.
    QTest::addRow("largest × 1") << kMax << qint64(10000);
    QTest::addRow("smallest × 1") << kMin << qint64(10000);
    QTest::addRow("largest × -1") << kMax << qint64(-10000);
    QTest::addRow("largest × 0.5, a tie: to even") << kMax << qint64(5000);
    QTest::addRow("smallest × 0.5") << kMin << qint64(5000);
    QTest::addRow("smallest × -0.5") << kMin << qint64(-5000);
    QTest::addRow("largest × 0.0001") << kMax << qint64(1);
    QTest::addRow("large quantity × price") << qint64(9'999'999'990'000) << qint64(123'456);
    // 3037000499 squared is just under kMax (about 9.2233720e18); it is the largest square that
    // still fits 64 bits, and scaled it is about 9.22e14 units.
    QTest::addRow("near the square root") << qint64(3'037'000'499) << qint64(3'037'000'499);
    // These four overflow after scaling: kMax × 1.0001 exceeds kMax, -kMin has no qint64 value,
    // and 1e12 × 1e12 scales to 1e20 units against kMax's 9.22e18, so Decimal's product is invalid
    // and each engine must raise an error.
    QTest::addRow("overflow: largest × 1.0001") << kMax << qint64(10001);
    QTest::addRow("overflow: smallest × -1") << kMin << qint64(-10000);
    QTest::addRow("overflow: a large square") << qint64(1'000'000'000'000) << qint64(1'000'000'000'000);
    QTest::addRow("overflow: negative") << qint64(-1'000'000'000'000) << qint64(1'000'000'000'000);
}

void EngineTest::dmulIsDecimalsProduct()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    const Decimal expected = Decimal::fromUnits(a) * Decimal::fromUnits(b);
    // The SQLite file is always checked and the server joins only when available, so this case
    // still tests the file alone.
    std::vector<std::pair<const char *, QSqlDatabase>> engines{{"SQLite", m_file->db()}};
    if (m_server.available())
        engines.push_back({"PostgreSQL", m_server.db()});
    for (const auto &[name, db] : engines) {
        try {
            // A returned value is acceptable only when Decimal's product is valid, and then it
            // must equal its units exactly.
            const QVariant p = sql::scalar(db, u"SELECT dmul(?, ?)"_s, {a, b});
            QVERIFY2(expected.isValid(), name);
            QCOMPARE(p.toLongLong(), expected.units());
        } catch (const DbError &e) {
            QVERIFY2(!expected.isValid(), qPrintable(QString::fromLatin1(name) + u": "_s + e.message()));
            QVERIFY2(e.message().contains(u"out of range"_s), qPrintable(e.message()));
        }
        // NULL on either side gives NULL.
        QVERIFY(sql::scalar(db, u"SELECT dmul(NULL, ?)"_s, {a}).isNull());
    }
    // Skipping after the SQLite half reports that the server half did not run, instead of passing
    // as if both had.
    if (!m_server.available())
        QSKIP(qPrintable(m_server.why()));
}

void EngineTest::dmulAgreesOverManyProducts()
{
    REQUIRE_SERVER(m_server);
    // Quantities and prices of every size and sign, a quarter of them ties.
    QRandomGenerator random(20240601);
    std::vector<std::pair<qint64, qint64>> pairs;
    for (int i = 0; i < 2000; ++i) {
        // a spans about -1e9 to 2e12 units and b about -1e8 to 1e8, so raw products reach about
        // 2e20, past 64 bits, while the scaled results, up to about 2e16, always fit, which the
        // isValid check below depends on.
        const qint64 a = qint64(random.bounded(2'000'000'000)) * (1 + random.bounded(1000)) -
                         1'000'000'000;
        // Every fourth b is 5000, 10000, 15000, -15000, -30000 or -45000. With a made odd by a |
        // 1, the multiples of 5000 that are odd in 5000s, such as a × 5000 / 10000 = a / 2, end in
        // .5 and are ties; 10000 and -30000 stay exact.
        const qint64 b = i % 4 == 0 ? (random.bounded(2) ? 5000 : -15000) * (1 + random.bounded(3))
                                    : qint64(random.bounded(200'000'000)) - 100'000'000;
        pairs.emplace_back(i % 4 == 0 ? (a | 1) : a, b);
    }
    const QSqlDatabase db = m_server.db();
    // The pairs go into a temporary table so one SELECT computes every product on the server, with
    // n mapping each result back to its pair.
    sql::exec(db, u"CREATE TEMP TABLE pairs (n integer, a bigint, b bigint)"_s);
    {
        Transaction tx(db);
        for (size_t n = 0; n < pairs.size(); ++n)
            sql::exec(db, u"INSERT INTO pairs (n, a, b) VALUES (?, ?, ?)"_s,
                      {int(n), pairs[n].first, pairs[n].second});
        tx.commit();
    }
    sql::Query q = sql::exec(db, u"SELECT n, dmul(a, b) FROM pairs ORDER BY n"_s);
    int checked = 0;
    while (q.next()) {
        const auto &[a, b] = pairs[size_t(q.value(0).toInt())];
        const Decimal expected = Decimal::fromUnits(a) * Decimal::fromUnits(b);
        QVERIFY(expected.isValid());
        QCOMPARE(q.value(1).toLongLong(), expected.units());
        ++checked;
    }
    // Every pair must come back, so a row lost between the inserts and the SELECT fails here.
    QCOMPARE(checked, int(pairs.size()));
}

void EngineTest::pinyinOrderIsTheTitleSort()
{
    // Digits, Chinese, Latin in both cases, full-width forms, the empty
    // name, punctuation, accents (one of them decomposed), a character
    // beyond the basic plane, and names that mix them.
    const QStringList names{
        u""_s,        u"0"_s,           u"10"_s,       u"9"_s,          u"１２３"_s,
        u"123"_s,     u"a"_s,           u"A"_s,        u"b"_s,          u"B"_s,
        u"abc"_s,     u"Abc"_s,         u"ABC"_s,      u"Zhang"_s,      u"zhang"_s,
        u"ｚｈａｎｇ"_s, u"ＡＢＣ"_s,      u"张三"_s,     u"张"_s,         u"章"_s,
        u"长"_s,      u"阿"_s,          u"啊"_s,       u"安全帽"_s,     u"扳手"_s,
        u"板子"_s,    u"螺丝刀"_s,      u"螺母"_s,     u"M6螺丝"_s,     u"m6螺丝"_s,
        u"六角螺栓M8"_s, u"不锈钢"_s,   u"-"_s,        u"_x"_s,         u" 空格"_s,
        u"é"_s,       u"e\u0301"_s,     u"e"_s,        u"E"_s,          u"ö"_s,
        u"o"_s,       u"Ω"_s,           u"𠀀"_s,       u"〇"_s,         u"一"_s,
        u"二"_s,      u"十"_s,          u"中文English"_s, u"English中文"_s, u"（全角括号）"_s,
        u"(半角括号)"_s, u"5米"_s,       u"５米"_s,      u"PVC管"_s,      u"pvc管"_s,
    };
    // NameOrder is the C++ comparator the collation's order must agree with.
    const NameOrder order;
    std::vector<std::pair<const char *, QSqlDatabase>> engines{{"SQLite", m_file->db()}};
    if (m_server.available())
        engines.push_back({"PostgreSQL", m_server.db()});
    for (const auto &[engineName, db] : engines) {
        // A temporary table on each engine; id breaks ties between names the collation holds
        // equal, so each engine returns one fixed order.
        sql::exec(db, u"CREATE TEMP TABLE names (id integer, name text)"_s);
        for (int i = 0; i < names.size(); ++i)
            sql::exec(db, u"INSERT INTO names (id, name) VALUES (?, ?)"_s, {i, names[i]});
        QStringList sorted;
        sql::Query q = sql::exec(db, u"SELECT name FROM names ORDER BY name COLLATE PINYIN, id"_s);
        while (q.next())
            sorted << q.value(0).toString();
        // The query is finished so no open statement still reads names when the table is dropped.
        q.finish();
        sql::exec(db, u"DROP TABLE names"_s);
        // Every inserted name must come back once; the check that follows accepts equal neighbours
        // in either order, so only the comparator's strict orderings are enforced.
        QCOMPARE(sorted.size(), names.size());
        // In the title click's order: no name after one the comparator puts after it.
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY2(order.compare(sorted[i - 1], sorted[i]) <= 0,
                     qPrintable(QString::fromLatin1(engineName) + u": \""_s + sorted[i - 1] +
                                u"\" before \""_s + sorted[i] + u'"'));
    }
    if (!m_server.available())
        QSKIP(qPrintable(m_server.why()));
}

void EngineTest::textComparisonsAgree()
{
    REQUIRE_SERVER(m_server);
    // A file and server shop of its own, since the sp and kh rows are replaced below and the
    // shared shops must keep their starter rows.
    FreshShop file;
    ServerDatabase server;
    QVERIFY(server.available());
    QVERIFY(!schema::createOn(server.db()));
    // The same goods and customers on both engines.
    const QList<QStringList> goods{
        {u"Abc扳手"_s, u"AB-100"_s, u"五金工具"_s},  {u"abc螺丝"_s, u"x_1"_s, u"紧固件"_s},
        {u"100%纯铜"_s, u"50%off"_s, u"水暖管件"_s}, {u"Ärger"_s, u"äRG"_s, u"杂项"_s},
        {u"ＡＢＣ全角"_s, u"ａｂｃ"_s, u""_s},         {u"back\\slash"_s, u"a_b"_s, u"q'q"_s},
        {u"扳手套装"_s, u"BS01"_s, u"五金工具"_s},     {u"xyz"_s, u"XYZ"_s, u"ABC"_s},
    };
    const QStringList customers{u" Acme "_s, u"ACME"_s, u"acme"_s,    u"Äpfel"_s,
                                u"äpfel"_s,  u"ＡＣＭＥ"_s, u"acme co"_s, u"O'Brien"_s};
    const std::vector<std::pair<engine::Kind, QSqlDatabase>> engines{
        {engine::Kind::Sqlite, file.db()}, {engine::Kind::Postgres, server.db()}};
    // Both engines get the same rows in the same order, so their ids stay in step apart from where
    // each counter starts.
    for (const auto &[kind, db] : engines) {
        Transaction tx(db);
        sql::exec(db, u"DELETE FROM sp"_s);
        sql::exec(db, u"DELETE FROM kh"_s);
        for (const QStringList &g : goods)
            sql::exec(db, u"INSERT INTO sp (ppgg, txm, lb) VALUES (?, ?, ?)"_s, {g[0], g[1], g[2]});
        for (const QString &mc : customers)
            sql::exec(db, u"INSERT INTO kh (mc) VALUES (?)"_s, {mc});
        tx.commit();
    }
    const auto firstIds = [](const QSqlDatabase &db, const QString &table) {
        return sql::scalar(db, u"SELECT min(id) FROM "_s + table).toLongLong();
    };
    // relative subtracts each table's smallest id, so lists from engines whose counters start at
    // different numbers still compare: ids 40 and 42 with first 40 become 0 and 2.
    const auto relative = [](QList<qint64> ids, qint64 first) {
        for (qint64 &id : ids)
            id -= first;
        return ids;
    };

    // The texts sought mix cases, full-width forms and accents with LIKE's own characters %, _ and
    // backslash and a quote, so both engines must treat those characters alike when they are part
    // of the text sought.
    const QStringList searched{u"abc"_s, u"ABC"_s, u"Abc"_s, u"%纯铜"_s, u"0%o"_s, u"x_1"_s,
                               u"a_b"_s, u"\\sl"_s, u"ärg"_s, u"ÄRG"_s, u"äRG"_s, u"ＡＢＣ"_s,
                               u"ａｂｃ"_s, u"扳手套"_s, u"五金工"_s, u"b-1"_s, u"q'q"_s, u"___"_s,
                               u"%%%"_s, u"XYZ"_s};
    for (const QString &text : searched) {
        // canSearch must accept every text here, so each one really reaches the search.
        QVERIFY(textsearch::canSearch(text));
        QList<QList<qint64>> found;
        for (const auto &[kind, db] : engines)
            found << relative(idsOf(db,
                                    u"SELECT id FROM sp WHERE "_s +
                                        textsearch::containsCondition(schema::goodsTextIndex(), kind) +
                                        u" ORDER BY id"_s,
                                    {text}),
                              firstIds(db, u"sp"_s));
        // found[0] is the file's result and found[1] the server's.
        QVERIFY2(found[0] == found[1], qPrintable(u"searching "_s + text));
        // With a limit above any result size, countUpTo must give the server's full match count.
        QCOMPARE(textsearch::countUpTo(server.db(), schema::goodsTextIndex(), text, 100),
                 int(found[1].size()));
    }
    // At least two rows contain "abc", so a limit of 2 stops the count at 2.
    QCOMPARE(textsearch::countUpTo(server.db(), schema::goodsTextIndex(), u"abc"_s, 2), 2);

    const QStringList typed{u"acme"_s, u"ACME"_s, u"ÄPFEL"_s, u"äpfel"_s, u"ａｃｍｅ"_s,
                            u"o'brien"_s, u"acme co"_s};
    // The comparison is made on trim(mc), so spaces around a name, as in " Acme ", do not count
    // against a match.
    for (const QString &text : typed) {
        QList<QList<qint64>> found;
        for (const auto &[kind, db] : engines)
            found << relative(idsOf(db,
                                    u"SELECT id FROM kh WHERE "_s +
                                        textsearch::equalsIgnoringCase(u"trim(mc)"_s, kind) +
                                        u" ORDER BY id"_s,
                                    {text}),
                              firstIds(db, u"kh"_s));
        QVERIFY2(found[0] == found[1], qPrintable(u"comparing "_s + text));
    }
    // "acme" is the three Latin spellings, never the full-width one or Äpfel's.
    QCOMPARE(idsOf(server.db(),
                   u"SELECT count(*) FROM kh WHERE "_s +
                       textsearch::equalsIgnoringCase(u"trim(mc)"_s, engine::Kind::Postgres),
                   {u"acme"_s})
                 .value(0),
             3);
}

// The commissions' counts kept by the triggers, each engine its own: the
// same sales and catalogue changes leave the same counts on both, the worked
// example's 5, 4, 9 lowered by its return, a rate changed afterwards
// counted through the changed articles until settled.
void EngineTest::commissionCountsAgree()
{
    ServerDatabase server;
    REQUIRE_SERVER(server);
    QVERIFY(!schema::createOn(server.db()));
    FreshShop file;
    // earned renders each row of earnedStatement as its text and four 64-bit numbers, rows
    // separated by "; ", so both engines' results compare as one string.
    const auto earned = [](const QSqlDatabase &db) {
        QStringList rows;
        sql::Query q = sql::exec(db, commissiontotals::earnedStatement(QString()));
        while (q.next())
            rows << QStringList{q.text(0), QString::number(q.toLongLong(1)),
                                QString::number(q.toLongLong(2)), QString::number(q.toLongLong(3)),
                                QString::number(q.toLongLong(4))}
                        .join(u' ');
        return rows.join(u"; "_s);
    };
    // sale binds only jsr, sl and je; every other value is fixed, and each row is for article A.
    const auto sale = [](const QSqlDatabase &db, const QString &jsr, qint64 sl, qint64 je) {
        sql::exec(db,
                  u"INSERT INTO xsfx (dh, rq, kh, jsr, txm, ppgg, dw, sl, jg, je)"
                  " VALUES ('D1', '2024-03-01', '', ?, 'A', '商品A', '个', ?, 0, ?)"_s,
                  {jsr, sl, je});
    };
    QStringList results;
    for (const QSqlDatabase &db : {file.db(), server.db()}) {
        // One sp row for article A with slt 5000 and jet 200, that is 0.5 and 0.02 in units of
        // 0.0001.
        sql::exec(db,
                  u"INSERT INTO sp (lb, txm, ppgg, dw, slt, jet) VALUES ('五金工具', 'A', '商品A', '个', 5000, 200)"_s);
        sale(db, u"张三"_s, 100000, 2000000);
        sale(db, u"O'Brien"_s, 10000, 15);
        // The expected values equal products in units of 0.0001: 100000 × 5000 / 10000 = 50000 (10
        // × 0.5 = 5) and 2000000 × 200 / 10000 = 40000 (200 × 0.02 = 4); the second row's 15 × 200
        // / 10000 is 0.3 of a unit and rounds to 0.
        QCOMPARE(earned(db), u"张三 50000 40000 1 0; O'Brien 5000 0 1 0"_s);
        // Turning the second row into sl -20000 and je -400000 must lower its figures to -20000 ×
        // 5000 / 10000 = -10000 and -400000 × 200 / 10000 = -8000.
        sql::exec(db, u"UPDATE xsfx SET sl = -20000, je = -400000 WHERE jsr = 'O''Brien'"_s);
        QCOMPARE(earned(db), u"张三 50000 40000 1 0; O'Brien -10000 -8000 1 0"_s);
        // New rates: counted through the changed article until settled.
        sql::exec(db, u"UPDATE sp SET slt = 10000"_s);
        // The one sp row changed, so one changed article, and the counts follow the new rate at
        // once: 100000 × 10000 / 10000 = 100000 for the first row.
        QCOMPARE(commissiontotals::changedArticles(db), 1);
        const QString changed = earned(db);
        QCOMPARE(changed, u"张三 100000 40000 1 0; O'Brien -20000 -8000 1 0"_s);
        {
            // settle runs in a committed transaction; afterwards no article is left changed, yet
            // the counts stay as they were before settling.
            Transaction t(db);
            commissiontotals::settle(db);
            t.commit();
        }
        QCOMPARE(commissiontotals::changedArticles(db), 0);
        QCOMPARE(earned(db), changed);
        // The goods row gone: the sales earn nothing and no one is counted.
        sql::exec(db, u"DELETE FROM sp"_s);
        // Each engine's final counts are collected; the file's must be all zeros and the server's
        // equal to the file's.
        results << earned(db);
    }
    QCOMPARE(results[0], u"张三 0 0 0 0; O'Brien 0 0 0 0"_s);
    QCOMPARE(results[1], results[0]);
}

// A shop file moves onto an empty server database whole: every table's rows
// with their numbers, texts with quotes, the documents' postings and the
// commissions counted; new rows go on from the largest number. A second copy
// is refused, and a row the server cannot take keeps nothing at all.
void EngineTest::shopFileIsCopiedToTheServer()
{
    ServerDatabase server;
    REQUIRE_SERVER(server);
    QTemporaryDir dir;
    // A shop file made from scratch in a temporary directory, the source of every copy below.
    const QString file = QDir(dir.path()).filePath(schema::databaseFileName());
    QVERIFY(!schema::createDatabaseFile(file));
    {
        // The block ends the shop object's life before copyShop reads the file.
        TDM1 shop(dir.path());
        QVERIFY(!shop.open());
        const QSqlDatabase db = shop.ADOC1();
        fixture::addGoods(db, u"A"_s, u"20 10 200"_s);
        fixture::addGoods(db, u"B"_s, u"5 3.5 17.5"_s);
        // The doubled quote stores a single quote in bz, which the copy must carry through
        // unchanged.
        sql::exec(db, u"UPDATE sp SET bz = 'O''Neil扳手', slt = 5000, jet = 200 WHERE txm = 'A'"_s);
        const auto &retail = documents::descriptor(documents::DocumentKind::Retail);
        QCOMPARE(fixture::post(db, retail, u"XSD20240315001"_s, u"A 2 30 60"_s, u"甲 0 60"_s),
                 QString());
        QCOMPARE(fixture::post(db, retail, u"XSD20240315002"_s, u"B 1 8 8"_s, u"甲 0 8"_s), QString());
        sql::exec(db, u"DELETE FROM sp WHERE txm = 'B'"_s);  // a gap in the numbers
        // A handler whose only sale went again: counted in and out, all 0.
        sql::exec(db, u"INSERT INTO xsfx (dh, rq, jsr, txm, ppgg, dw, sl, je) VALUES"
                      " ('XSD20240315003', '2024-03-15', '李四', 'A', '商品A', '个', 10000, 300000)"_s);
        sql::exec(db, u"DELETE FROM xsfx WHERE jsr = '李四'"_s);
    }
    servercopy::Copied copied;
    QStringList heard;
    // copyShop returns an error text or nothing; its callback must be called as many times as
    // tables were copied.
    QVERIFY2(!servercopy::copyShop(file, server.db(), &copied,
                                   [&](const QString &t) { heard << t; }),
             "copy");
    QCOMPARE(copied.tables, int(schema::tables().size()));
    QCOMPARE(heard.size(), copied.tables);
    QVERIFY(copied.rows > 20);
    const QSqlDatabase db = server.db();
    QVERIFY(schema::isShopDatabase(db));
    QCOMPARE(sql::scalar(db, u"SELECT bz FROM sp WHERE txm = 'A'"_s).toString(), u"O'Neil扳手"_s);
    // Only two xsfx rows arrive; the row inserted and then deleted in the file is not among them.
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM xsfx"_s).toInt(), 2);
    // The next goods row takes the number after the largest copied.
    const qint64 largest = sql::scalar(db, u"SELECT max(id) FROM sp"_s).toLongLong();
    sql::exec(db, u"INSERT INTO sp (lb, txm, ppgg, dw) VALUES ('五金工具', 'C', 'C', '个')"_s);
    // The server's counter must go on after the largest copied id, or a new row would take an id
    // the copy already used.
    QCOMPARE(sql::scalar(db, u"SELECT id FROM sp WHERE txm = 'C'"_s).toLongLong(), largest + 1);
    QCOMPARE(sql::scalar(db, u"SELECT sum(sltc) FROM xstc"_s).toLongLong(), 10000);

    // Not twice.
    QVERIFY(servercopy::copyShop(file, db).has_value());
    // The refused second copy adds nothing: still two xsfx rows.
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM xsfx"_s).toInt(), 2);

    // A text the server cannot hold (a NUL character) fails the copy whole.
    {
        TDM1 shop(dir.path());
        QVERIFY(!shop.open());
        // u"a\0b"_s keeps the NUL because the literal's length includes it, and PostgreSQL text
        // cannot hold a NUL character.
        sql::exec(shop.ADOC1(), u"UPDATE sp SET bz = ? WHERE txm = 'A'"_s,
                  {QString(u"a\0b"_s)});
    }
    ServerDatabase empty;
    QVERIFY(empty.available());
    // A fresh empty database, so the failed copy can be seen to leave no relation behind.
    const auto failed = servercopy::copyShop(file, empty.db());
    QVERIFY(failed.has_value());
    QVERIFY2(failed->contains(u"nothing was kept"_s), qPrintable(*failed));
    QCOMPARE(engine::ownRelations(empty.db()), 0);

    // Not a shop file.
    QFile text(QDir(dir.path()).filePath(u"notes.txt"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a shop");
    text.close();
    // A file that is no shop is refused as well, again creating nothing.
    QVERIFY(servercopy::copyShop(text.fileName(), empty.db()).has_value());
    QCOMPARE(engine::ownRelations(empty.db()), 0);
}

// The ledgers' totals by day and sign kept by each engine's triggers: the
// same rows added, changed and removed leave the same totals on both, equal
// to the ledgers' own sums, and the upgrade's filling sums them alike.
void EngineTest::ledgerTotalsAgree()
{
    ServerDatabase server;
    REQUIRE_SERVER(server);
    QVERIFY(!schema::createOn(server.db()));
    FreshShop file;
    // The sign index s (0, 1, 2) picks the label for its totals.
    const QStringList shapes{u"All"_s, u"Positive"_s, u"Negative"_s};
    // totals renders, for every ledger and each sign, with and without the day range, the six
    // numbers totalsStatement returns, so the whole state of the totals compares as one string.
    const auto totals = [&](const QSqlDatabase &db) {
        QStringList rows;
        for (const QString &l : ledgertotals::ledgers())
            for (int s = 0; s < 3; ++s)
                for (bool ranged : {false, true}) {
                    // The ledger name is always the first bind; the ranged form adds the two ends
                    // of the range after it.
                    sql::Binds binds{l};
                    if (ranged) {
                        binds.push_back(u"2024-03-02"_s);
                        binds.push_back(u"2024-03-03"_s);
                    }
                    sql::Query q = sql::exec(
                        db, ledgertotals::totalsStatement(ledgertotals::Sign(s), ranged), binds);
                    QStringList values{l, shapes[s], ranged ? u"ranged"_s : u"every day"_s};
                    while (q.next())
                        for (int c = 0; c < 6; ++c)
                            values << QString::number(q.toLongLong(c));
                    rows << values.join(u' ');
                }
        return rows.join(u"; "_s);
    };
    // plainSums computes the same figures straight from a ledger: count and sums of sl and je,
    // plus cbje and maoli for xsfx (0 and 0 for the others). The trailing 0 is the sixth number,
    // which the regex below shows counting outsized rows.
    const auto plainSums = [](const QSqlDatabase &db, const QString &ledger) -> QString {
        const bool cost = ledger == u"xsfx"_s;
        sql::Query q = sql::exec(db, u"SELECT count(*), coalesce(sum(sl), 0), coalesce(sum(je), 0), "_s +
                                         (cost ? u"coalesce(sum(cbje), 0), coalesce(sum(maoli), 0)"_s
                                               : u"0, 0"_s) +
                                         u" FROM "_s + ledger);
        QStringList values{ledger, u"All every day"_s};
        while (q.next())
            for (int c = 0; c < 5; ++c)
                values << QString::number(q.toLongLong(c));
        return values.join(u' ') + u" 0"_s;
    };
    QStringList results;
    const auto earned = [](const QSqlDatabase &db) {
        QStringList rows;
        sql::Query q = sql::exec(db, commissiontotals::earnedStatement(QString()));
        while (q.next())
            rows << QStringList{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)}.join(u' ');
        return rows.join(u"; "_s);
    };
    // The try wraps each engine's whole pass, so a DbError from either engine fails the case with
    // its message instead of leaving the test function.
    for (const QSqlDatabase &db : {file.db(), server.db()}) try {
        sql::exec(db, u"INSERT INTO sp (lb, txm, ppgg, dw, slt, jet) VALUES ('五金工具', 'A', '商品A', '个',"
                      " 5000, 200)"_s);
        for (const QString &l : ledgertotals::ledgers()) {
            // The partner column differs by ledger: kh for xsfx, ghs for cgfx, lx for any other.
            const QString partner = l == u"xsfx"_s ? u"kh"_s : l == u"cgfx"_s ? u"ghs"_s : u"lx"_s;
            // sl cycles negative, zero, positive as i % 3 - 1 goes -1, 0, 1, times (i + 1) ×
            // 10000; je grows by 12345 a row; the day is one of four by i % 4.
            for (int i = 0; i < 12; ++i)
                sql::exec(db,
                          u"INSERT INTO "_s + l + u" (dh, rq, "_s + partner +
                              u", jsr, txm, ppgg, dw, sl, jg, je) VALUES ('D1', ?, 'O''Brien', '张三', "
                              "'A', '商品A', '个', ?, 0, ?)"_s,
                          {u"2024-03-0%1"_s.arg(1 + i % 4), qint64(i % 3 - 1) * 10000 * (i + 1),
                           qint64(i) * 12345});
            // Rows whose id % 4 is 1 flip sign and change day, so the triggers must take an amount
            // out of one total and put it into another.
            sql::exec(db, u"UPDATE "_s + l + u" SET sl = -sl, rq = '2024-03-02' WHERE id % 4 = 1"_s);
            sql::exec(db, u"UPDATE "_s + l + u" SET je = 90000000000000 WHERE id = 6"_s);
            // With ids 1 to 12 the deletes take 5 and 10, leaving 10 rows; the copy below adds the
            // 9 other than id 6, giving the 19 the cgfx check expects.
            sql::exec(db, u"DELETE FROM "_s + l + u" WHERE id % 5 = 0"_s);
            sql::exec(db, u"UPDATE "_s + l + u" SET jsr = '李四' WHERE id = 3"_s);
            // Many rows of several days, signs and handlers in one statement.
            sql::exec(db, u"INSERT INTO "_s + l + u" (dh, rq, "_s + partner +
                              u", jsr, txm, ppgg, dw, sl, jg, je) SELECT 'D2', rq, "_s + partner +
                              u", jsr, txm, ppgg, dw, sl, jg, je FROM "_s + l + u" WHERE id <> 6"_s);
        }
        // cbje and maoli always add up to je: for je 12345 they are 6172 and 6173.
        sql::exec(db, u"UPDATE xsfx SET cbje = je / 2, maoli = je - je / 2"_s);
        // The outsized amount is counted as a row not summed, on both.
        const QString outsized = totals(db);
        // The regex fixes the count at 19 and the last three numbers at 0, 0 and 1 for cgfx,
        // whatever the two sums are.
        QVERIFY2(outsized.contains(QRegularExpression(u"cgfx All every day 19 -?\\d+ -?\\d+ 0 0 1;"_s)), qPrintable(outsized));
        results << outsized;
        // Setting id 6 back to small amounts lets every total be checked against the plain sums.
        for (const QString &l : ledgertotals::ledgers())
            sql::exec(db, u"UPDATE "_s + l + u" SET je = 7 WHERE id = 6"_s);
        sql::exec(db, u"UPDATE xsfx SET cbje = 3, maoli = 4 WHERE id = 6"_s);
        const QString kept = totals(db);
        // Each ledger's "All every day" totals must equal its plain sums, now with no outsized
        // row.
        for (const QString &l : ledgertotals::ledgers())
            QVERIFY2(kept.contains(plainSums(db, l)), qPrintable(kept + u" / "_s + plainSums(db, l)));
        const QString commissions = earned(db);
        QVERIFY(commissions.contains(u"张三 "_s));
        // The filling statements work the totals and commissions out again from the ledger rows;
        // the results must equal what the triggers kept step by step.
        for (const QString &statement : ledgertotals::filling() + commissiontotals::filling())
            sql::exec(db, statement);
        QCOMPARE(totals(db), kept);
        QCOMPARE(earned(db), commissions);
        results << kept;
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Two results per engine: [0] and [1] from the file, [2] and [3] from the server, each
    // compared with its counterpart.
    QCOMPARE(results.size(), 4);
    QCOMPARE(results[2], results[0]);
    QCOMPARE(results[3], results[1]);
}

// The beginning of a year's statistics on both engines (the grouped ledger
// statistics and the in/out/stock): the same rows, the first of the whole's.
void EngineTest::statisticsBeginAlike()
{
    ServerDatabase server;
    REQUIRE_SERVER(server);
    QVERIFY(!schema::createOn(server.db()));
    FreshShop file;
    using namespace ledgers;
    const LedgerDescriptor &d = descriptor(Ledger::Sales);
    Filter f;
    f.from = QDate(2024, 3, 2);
    f.to = QDate(2024, 3, 20);
    QStringList results;
    for (const QSqlDatabase &db : {file.db(), server.db()}) try {
        // The same seed on each engine gives both the same 1200 rows.
        QRandomGenerator random(3);
        {
            Transaction tx(db);
            // Rows fall on 25 consecutive days. Every fifth row shares one kh and the rest spread
            // over three; every eleventh has txm "b" and the rest spread over 400 values; je stays
            // under 1000.
            for (int i = 0; i < 1200; ++i)
                sql::exec(db,
                          u"INSERT INTO xsfx (dh, rq, kh, jsr, txm, ppgg, dw, sl, jg, je)"
                          " VALUES ('D', ?, ?, '张三', ?, '商品', '个', 10000, 0, ?)"_s,
                          {QDate(2024, 3, 1).addDays(random.bounded(25)).toString(Qt::ISODate),
                           i % 5 == 0 ? u"O'Brien"_s : u"客户%1"_s.arg(random.bounded(3)),
                           i % 11 == 0 ? u"b"_s : u"A%1"_s.arg(random.bounded(400)),
                           random.bounded(1000)});
            tx.commit();
        }
        for (Grouping g : {Grouping::None, Grouping::Partner, Grouping::Handler}) {
            // The only handler: too many rows to group at once, walked to.
            HeadLimits limits;
            limits.groupedAtOnce = 50;
            limits.walkedGroups = 30;
            // groupedHead is given small limits so its rows can differ from the whole list; it
            // must still return a query.
            const std::optional<ListQuery> head = groupedHead(db, d, f, g, limits);
            QVERIFY(head);
            const ListQuery whole = groupedList(d, f, g);
            const int n = int(head->count(db));
            // The head must hold rows but fewer than the whole list, and its n rows must equal the
            // whole list's first n in the whole's order, cell by cell.
            QVERIFY(n > 0 && n < whole.count(db));
            const Snapshot a = head->page(db, head->order(), 0, n);
            const Snapshot b = whole.page(db, whole.order(), 0, n);
            QStringList rows;
            for (int r = 0; r < n; ++r) {
                QStringList cells, expected;
                for (int c = 0; c < a.columnCount(); ++c) {
                    cells << a.value(r, c).toString();
                    expected << b.value(r, c).toString();
                }
                QCOMPARE(cells, expected);
                rows << cells.join(u'|');
            }
            // The head's sums of groupSums must equal the whole list's, not just the sums of its
            // own rows.
            const auto sums = head->sums(db, d.groupSums);
            QCOMPARE(sums, whole.sums(db, d.groupSums));
            results << rows.join(u"; "_s);
        }
        // The in/out/stock statistics: the walk on the file, the statement
        // on the server.
        const statistics::StockFilter stock{QString(), statistics::DateRange{f.from, f.to}};
        const QStringList summed{u"ysl"_s, u"yje"_s};
        // stockBeginning must return both its first rows and the sums of the ysl and yje columns.
        const auto first = statistics::stockBeginning(db, stock, summed);
        QVERIFY(first && first->sums);
        const Snapshot whole = statistics::stockStatistics(db, stock);
        // As with the lists: some rows but not all, each equal to the whole statistics' row at the
        // same position.
        QVERIFY(first->rows.rowCount() > 0 && first->rows.rowCount() < whole.rowCount());
        QStringList rows;
        for (int r = 0; r < first->rows.rowCount(); ++r) {
            QStringList cells, expected;
            for (int c = 0; c < whole.columnCount(); ++c) {
                cells << first->rows.value(r, c).toString();
                expected << whole.value(r, c).toString();
            }
            QCOMPARE(cells, expected);
            rows << cells.join(u'|');
        }
        const std::vector<Decimal> sums = statistics::sumsOf(whole, summed);
        // The beginning's sums must equal sumsOf over the whole statistics, column by column.
        for (size_t i = 0; i < sums.size(); ++i)
            QCOMPARE(first->sums->at(i).toShortest(), sums[i].toShortest());
        results << rows.join(u"; "_s);
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Four results per engine, three groupings and the stock statistics; the server's four must
    // equal the file's.
    QCOMPARE(results.size(), 8);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(results[4 + i], results[i]);
}

void EngineTest::createServerDbMakesTheShopOnce()
{
    REQUIRE_SERVER(m_server);
    ServerDatabase empty;
    QVERIFY(empty.available());
    // The real program is run against an empty database; exit status 0 means it made the shop.
    const auto [made, madeSaid] = runVelbora({u"--create-server-db"_s, empty.conninfo()});
    QVERIFY2(made == 0, qPrintable(madeSaid));
    const QSqlDatabase db = empty.db();
    QVERIFY(schema::isShopDatabase(db));
    // The shop it made holds the same starter rows as the file.
    for (const schema::Table &t : schema::tables())
        QCOMPARE(rowsOf(db, t), rowsOf(m_file->db(), t));
    // A change since, which a second run must not undo or repeat.
    sql::exec(db, u"INSERT INTO kh (mc) VALUES ('老客户')"_s);
    const QString before = digestOf(db);

    // A second run on the now filled database must fail with "holds a shop already" and leave both
    // the digest and the added kh row as they were.
    const auto [again, againSaid] = runVelbora({u"--create-server-db"_s, empty.conninfo()});
    QVERIFY(again != 0);
    QVERIFY2(againSaid.contains(u"holds a shop already"_s), qPrintable(againSaid));
    QCOMPARE(digestOf(db), before);
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM kh WHERE mc = '老客户'"_s).toInt(), 1);
}

void EngineTest::createServerDbRefusesAForeignDatabase()
{
    REQUIRE_SERVER(m_server);
    ServerDatabase foreign;
    QVERIFY(foreign.available());
    // A database with one table of its own and no shop.
    sql::exec(foreign.db(), u"CREATE TABLE notes (line text)"_s);
    sql::exec(foreign.db(), u"INSERT INTO notes VALUES ('keep me')"_s);

    const auto [status, said] = runVelbora({u"--create-server-db"_s, foreign.conninfo()});
    QVERIFY(status != 0);
    QVERIFY2(said.contains(u"not empty"_s), qPrintable(said));
    // With no sp, digestOf stops at the relation count; still one relation means the program
    // created nothing.
    QCOMPARE(digestOf(foreign.db()), u"relations 1"_s);
    QCOMPARE(sql::scalar(foreign.db(), u"SELECT line FROM notes"_s).toString(), u"keep me"_s);

    // No server there: said, and a failure.
    const auto [unreachable, why] = runVelbora(
        {u"--create-server-db"_s, u"host=/nonexistent/velbora port=5432 dbname=x"_s});
    // A host path that does not exist must give a failure and a "cannot connect" message on
    // stderr.
    QVERIFY(unreachable != 0);
    QVERIFY2(why.contains(u"cannot connect"_s), qPrintable(why));
}

void EngineTest::programStartsOnTheServer()
{
    REQUIRE_SERVER(m_server);
    ServerDatabase shop;
    QVERIFY(shop.available());
    // createServerDatabase returns an error text or nothing; here it builds the shop the program
    // then opens.
    QVERIFY(!schema::createServerDatabase(shop.conninfo()));

    TDM1 dm(TDM1::Server{shop.conninfo(), QString()});
    const auto error = dm.open();
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(dm.ATdanwei1().mczc, u"五金商行"_s);
    // onServer must recognise the opened connection as a server's.
    QVERIFY(engine::onServer(dm.ADOC1()));

    // The whole start: splash, data module, main window, the session.
    ScriptedMessages messages;
    StartOptions options;
    options.server = shop.conninfo();
    options.splashMs = 0;
    // login returns administratorName at once and eventLoop returns 0 at once, so runProgram goes
    // through start-up and ends without waiting for a user.
    options.login = [](TDM1 &) { return std::optional<QString>(schema::administratorName()); };
    options.eventLoop = [] { return 0; };
    QCOMPARE(::runProgram(options), 0);
    // No message may have been shown while starting.
    QVERIFY2(messages.shown().empty(), qPrintable(messages.texts().join(u"; "_s)));

    // A database that is no shop is refused with the start-up message.
    ServerDatabase foreign;
    QVERIFY(foreign.available());
    options.server = foreign.conninfo();
    // A database without a shop makes runProgram return 1, and the last message shown must be
    // missingDatabaseMessage.
    QCOMPARE(::runProgram(options), 1);
    QCOMPARE(messages.last(), TDM1::missingDatabaseMessage());
}

void EngineTest::connectionStrings()
{
    // A QPSQL connection under its own name is only configured, never opened, so this case needs
    // no server.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"conninfo-test"_s);
    // The string has spaces around "=", a quoted dbname holding a space, a backslash-escaped quote
    // in the password and two keys with no QSqlDatabase field; setConnectionString returns an
    // error text or nothing.
    QVERIFY(!engine::setConnectionString(
        db, u"host=/run/postgresql port = 5433 dbname='my shop' user=till1 password='it\\'s'"
            " sslmode=require application_name='till 1'"_s));
    QCOMPARE(db.hostName(), u"/run/postgresql"_s);
    QCOMPARE(db.port(), 5433);
    QCOMPARE(db.databaseName(), u"my shop"_s);
    QCOMPARE(db.userName(), u"till1"_s);
    QCOMPARE(db.password(), u"it's"_s);
    // Keys without a field of their own go into connectOptions as key='value', joined by ";".
    QCOMPARE(db.connectOptions(), u"sslmode='require';application_name='till 1'"_s);
    // Each of these must give an error: a port that is not a number, a quote never closed, words
    // with no "=", and a value holding ";", the separator connectOptions uses.
    QVERIFY(engine::setConnectionString(db, u"port=abc"_s));
    QVERIFY(engine::setConnectionString(db, u"dbname='open"_s));
    QVERIFY(engine::setConnectionString(db, u"just words"_s));
    QVERIFY(engine::setConnectionString(db, u"options='-c a=1;b'"_s));
    // The last QSqlDatabase copy is released before removeDatabase, which Qt otherwise warns about
    // as a connection still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"conninfo-test"_s);
}

QTEST_MAIN(EngineTest)
#include "tst_engine.moc"
