// The ledgers' totals by day and sign and the grouped statistics read once:
// on a random ledger of each kind, changed through plain SQL, every shape of
// filter gives the count and the sums the plain statements give, and a
// grouped list the groups, pages, count and sums of its statement.
#include "TestSupport.h"

#include "core/db/LedgerTotals.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/lists/GridRows.h"
#include "core/reports/Ledgers.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace ledgers;

namespace {

const QDate kFirst(2024, 3, 1);

// A ledger of random rows over 20 days: quantities above, below and at 0,
// a few partners, handlers and articles.
void randomRows(const QSqlDatabase &db, const LedgerDescriptor &d, QRandomGenerator &random, int rows)
{
    QString columns = u"dh, rq, "_s + d.partnerColumn + u", jsr, txm, ppgg, dw, sl, jg, je"_s;
    QString marks = u"?, ?, ?, ?, ?, ?, ?, ?, 0, ?"_s;
    if (d.withCost) {
        columns += u", cbje, maoli"_s;
        marks += u", ?, ?"_s;
    }
    for (int i = 0; i < rows; ++i) {
        const qint64 sl = random.bounded(-3, 6) * 10000;
        const qint64 je = sl * random.bounded(1, 500);
        const qint64 cb = je / 3;
        sql::Binds b{u"D%1"_s.arg(random.bounded(30)), kFirst.addDays(random.bounded(20)).toString(Qt::ISODate),
                     u"客户%1"_s.arg(random.bounded(4)), u"员工%1"_s.arg(random.bounded(3)),
                     u"T%1"_s.arg(random.bounded(15)), u"商品%1"_s.arg(random.bounded(2)), u"个"_s, sl, je};
        if (d.withCost) {
            b.push_back(cb);
            b.push_back(je - cb);
        }
        sql::exec(db, u"INSERT INTO "_s + d.table + u" ("_s + columns + u") VALUES ("_s + marks + u")"_s, b);
    }
}

// The same list without the totals and without keeping its result: its
// own statement run for each answer.
ListQuery plain(const ListQuery &q)
{
    return ListQuery(q.base(), q.binds(), q.order(), q.key());
}

QString shown(const QSqlDatabase &db, const ListQuery &q, const QStringList &sums)
{
    QStringList parts{QString::number(q.count(db))};
    for (const QVariant &v : q.sums(db, sums))
        parts << QString::number(v.toLongLong());
    return parts.join(u' ');
}

// Every shape of filter the totals serve, and a few they must not.
std::vector<std::pair<QString, Filter>> filters()
{
    std::vector<std::pair<QString, Filter>> all;
    for (Sign s : {Sign::All, Sign::Positive, Sign::Negative}) {
        const QString sign = s == Sign::All ? u"all"_s : s == Sign::Positive ? u"in"_s : u"out"_s;
        Filter f;
        f.sign = s;
        all.emplace_back(sign, f);
        f.from = kFirst.addDays(3);
        f.to = kFirst.addDays(9);
        all.emplace_back(sign + u" range"_s, f);
        f.to = f.from;
        all.emplace_back(sign + u" one day"_s, f);
        f.to = kFirst.addDays(1);
        all.emplace_back(sign + u" reversed"_s, f);
        f.to.reset();
        all.emplace_back(sign + u" from only"_s, f);
        f.from = kFirst.addDays(-100);
        f.to = kFirst.addDays(-50);
        all.emplace_back(sign + u" before every row"_s, f);
    }
    Filter text;
    text.handler = u"员工1"_s;
    all.emplace_back(u"handler"_s, text);
    text = {};
    text.code = u"T1"_s;
    text.sign = Sign::Negative;
    all.emplace_back(u"code"_s, text);
    return all;
}

void compareEveryFilter(const QSqlDatabase &db, const QString &when)
{
    for (Ledger l : {Ledger::Sales, Ledger::Purchases, Ledger::Movements}) {
        const LedgerDescriptor &d = descriptor(l);
        for (const auto &[name, f] : filters()) {
            const ListQuery q = detailList(d, f);
            const bool typed = !f.handler.isEmpty() || !f.code.isEmpty();
            QVERIFY2(q.hasTotals() != typed, qPrintable(name));
            QCOMPARE(shown(db, q, d.detailSums) + u' ' + d.table + u' ' + name + u' ' + when,
                     shown(db, plain(q), d.detailSums) + u' ' + d.table + u' ' + name + u' ' + when);
        }
    }
}

}  // namespace

class TestLedgerTotals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void totalsAgreeThroughChanges();
    void outsizedValueIsSummedFromTheLedger();
    void olderFileIsSummedWhenUpgraded();
    void groupedListReadsItsGroupsOnce();
    void headIsTheListsBeginning_data();
    void headIsTheListsBeginning();

private:
    std::unique_ptr<FreshShop> m_shop;
};

void TestLedgerTotals::init()
{
    m_shop = std::make_unique<FreshShop>();
    QRandomGenerator random(7);
    for (Ledger l : {Ledger::Sales, Ledger::Purchases, Ledger::Movements})
        randomRows(m_shop->db(), descriptor(l), random, 400);
}

void TestLedgerTotals::cleanup()
{
    m_shop.reset();
}

// Rows added, removed and changed in every way that moves them between days
// and signs, or changes only what the totals do not hold.
void TestLedgerTotals::totalsAgreeThroughChanges()
{
    const QSqlDatabase db = m_shop->db();
    compareEveryFilter(db, u"as made"_s);
    QRandomGenerator random(8);
    for (Ledger l : {Ledger::Sales, Ledger::Purchases, Ledger::Movements})
        randomRows(db, descriptor(l), random, 50);
    compareEveryFilter(db, u"added"_s);
    for (const QString &t : ledgertotals::ledgers()) {
        sql::exec(db, u"DELETE FROM "_s + t + u" WHERE id % 7 = 0"_s);
        // Moved to another day, turned round to the other sign, set to 0.
        sql::exec(db, u"UPDATE "_s + t + u" SET rq = '2024-03-25' WHERE id % 11 = 0"_s);
        sql::exec(db, u"UPDATE "_s + t + u" SET sl = -sl, je = je + 1 WHERE id % 5 = 0"_s);
        sql::exec(db, u"UPDATE "_s + t + u" SET sl = 0 WHERE id % 13 = 1"_s);
        sql::exec(db, u"UPDATE "_s + t + u" SET jsr = 'x', txm = 'y' WHERE id % 3 = 0"_s);
    }
    sql::exec(db, u"UPDATE xsfx SET cbje = cbje + 7, maoli = maoli - 7 WHERE id % 4 = 0"_s);
    compareEveryFilter(db, u"changed"_s);
    for (const QString &t : ledgertotals::ledgers())
        sql::exec(db, u"DELETE FROM "_s + t);
    compareEveryFilter(db, u"emptied"_s);
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM fxhj WHERE hs <> 0 OR sl <> 0 OR je <> 0 OR yc <> 0"_s)
                 .toLongLong(),
             0);
}

// A value too large to be summed safely by day leaves the totals aside for
// the days it is in (the ledger's own sum then says what it says) until it
// is gone again.
void TestLedgerTotals::outsizedValueIsSummedFromTheLedger()
{
    const QSqlDatabase db = m_shop->db();
    sql::exec(db, u"UPDATE cgfx SET je = 9000000000000000 WHERE id = 10"_s);
    sql::exec(db, u"UPDATE cgfx SET je = -8000000000000000 WHERE id = 11"_s);
    const auto unsure = [&] {
        return sql::scalar(db, u"SELECT coalesce(sum(yc), 0) FROM fxhj WHERE fx = 'cgfx'"_s).toLongLong();
    };
    QCOMPARE(unsure(), 2);
    compareEveryFilter(db, u"outsized"_s);
    const ListQuery q = detailList(descriptor(Ledger::Purchases), Filter{});
    QCOMPARE(q.sums(db, {u"je"_s}).front().toLongLong(),
             sql::scalar(db, u"SELECT sum(je) FROM cgfx"_s).toLongLong());
    sql::exec(db, u"UPDATE cgfx SET je = 1 WHERE id IN (10, 11)"_s);
    QCOMPARE(unsure(), 0);
    compareEveryFilter(db, u"back to size"_s);
}

// A file of the version before the totals is summed whole when it opens,
// and kept summed from then on.
void TestLedgerTotals::olderFileIsSummedWhenUpgraded()
{
    const QSqlDatabase db = m_shop->db();
    for (const QString &trigger : ledgertotals::sqliteTriggerNames())
        sql::exec(db, u"DROP TRIGGER "_s + trigger);
    sql::exec(db, u"DROP TABLE fxhj"_s);
    sql::exec(db, u"PRAGMA user_version = 11"_s);
    QCOMPARE(schema::upgrade(db), std::nullopt);
    QCOMPARE(sql::scalar(db, u"PRAGMA user_version"_s).toInt(), schema::SchemaVersion);
    compareEveryFilter(db, u"upgraded"_s);
    QRandomGenerator random(9);
    randomRows(db, descriptor(Ledger::Sales), random, 20);
    sql::exec(db, u"UPDATE xsfx SET sl = -sl WHERE id % 2 = 0"_s);
    compareEveryFilter(db, u"upgraded, then changed"_s);
}

// The grouped list groups once: its count, sums, pages, keys and places are
// its statement's, copies share what was read, and a window's reload sees
// rows written since.
void TestLedgerTotals::groupedListReadsItsGroupsOnce()
{
    const QSqlDatabase db = m_shop->db();
    // Codes and partners that order by their bytes: case, a prefix, Chinese,
    // an accent, the empty text, an apostrophe, and texts level on their
    // first eight or sixteen bytes, shorter and longer than that.
    for (const QString &text : {u"b"_s, u"B"_s, u"T1"_s, u"T1é"_s, u"扳手"_s, u""_s, u"O'Brien"_s,
                                 u"ABCDEFGHZ"_s, u"ABCDEFGH"_s, u"ABCDEFGHA"_s, u"长长的编号"_s,
                                 u"ABCDEFGHIJKLMNOP"_s, u"ABCDEFGHIJKLMNOPA"_s, u"ABCDEFGHIJKLMNO"_s,
                                 u"ABCDEFGHIJKLMNOP0"_s, u"长长的编号码"_s, u"长长的编号码们"_s})
        for (const QString &t : {u"xsfx"_s, u"rkfx"_s}) {
            const QString partner = t == u"xsfx"_s ? u"kh"_s : u"lx"_s;
            sql::exec(db,
                      u"INSERT INTO "_s + t + u" (dh, rq, "_s + partner +
                          u", jsr, txm, ppgg, dw, sl, jg, je) VALUES ('X', '2024-03-05', ?, ?, ?, '商品0', '个', 10000, 0, 3)"_s,
                      {text, text, text});
        }
    for (Ledger l : {Ledger::Sales, Ledger::Movements}) {
        const LedgerDescriptor &d = descriptor(l);
        for (Grouping g : {Grouping::None, Grouping::Partner, Grouping::Handler}) {
            Filter f;
            f.from = kFirst.addDays(2);
            f.to = kFirst.addDays(15);
            const ListQuery q = groupedList(d, f, g);
            QVERIFY(q.keepsWhole());
            const ListQuery p = plain(q);
            QCOMPARE(shown(db, q, d.groupSums), shown(db, p, d.groupSums));
            // The sums of the groups are the sums of their rows.
            QCOMPARE(shown(db, q, d.groupSums).section(u' ', 1),
                     shown(db, detailList(d, f), d.detailSums).section(u' ', 1));
            const qint64 n = p.count(db);
            QVERIFY(n > 20);
            for (const auto &[first, limit] : {std::pair<qint64, int>{0, 7}, {n - 5, 10}, {n, 3}, {5, 0}}) {
                const Snapshot a = q.page(db, q.order(), first, limit);
                const Snapshot b = p.page(db, p.order(), first, limit);
                QCOMPARE(a.rowCount(), b.rowCount());
                for (int r = 0; r < a.rowCount(); ++r)
                    for (int c = 0; c < a.columnCount(); ++c)
                        QCOMPARE(a.value(r, c), b.value(r, c));
            }
            QCOMPARE(q.keys(db, q.order()), p.keys(db, p.order()));
            const std::vector<qint64> keys = p.keys(db, p.order());
            for (size_t i : {size_t(0), keys.size() / 2, keys.size() - 1})
                QCOMPARE(q.positionOf(db, q.order(), keys[i]), qint64(i));
            QCOMPARE(q.positionOf(db, q.order(), qlonglong(-1)), qint64(-1));
            // Another order is the statement's own business.
            const ListOrder byAmount = q.sortedBy(u"zje"_s, true, false);
            QCOMPARE(q.keys(db, byAmount), p.keys(db, byAmount));
            // A title sort: keys sorted in the window, rows read by key.
            for (int column : {0, 1}) {
                GridRows kept, run;
                for (GridRows *grid : {&kept, &run}) {
                    grid->setColumns({{u"zje"_s, u"金额"_s}, {u"ppgg"_s, u"名称"_s}});
                    grid->openQuery(db, grid == &kept ? q : p);
                    grid->sort(column, GridRows::Order::Descending);
                }
                QCOMPARE(kept.rowCount(), run.rowCount());
                for (int r = 0; r < run.rowCount(); ++r)
                    for (const QString &field : {u"id"_s, u"fenzu"_s, u"txm"_s, u"zsl"_s, u"zje"_s})
                        QCOMPARE(kept.value(r, field), run.value(r, field));
                QCOMPARE(q.rowsOfKeys(db, keys.data() + 2, 3).value(2, u"id"_s).toLongLong(), keys[4]);
            }
        }
    }

    // Every row as shown (printing) comes from the kept groups, in the
    // list's order and after a title sort: the statement (here one that
    // cannot run) is not run again.
    {
        const ListQuery whole = groupedList(descriptor(Ledger::Sales), Filter{}, Grouping::Partner);
        const Snapshot rows = whole.page(db, whole.order(), 0, 100000);
        ListQuery kept(u"SELECT * FROM no_such_table"_s, {}, whole.order());
        kept.keepWhole([rows](const QSqlDatabase &) { return std::optional<Snapshot>(rows); });
        GridRows grid;
        grid.setColumns({{u"zje"_s, u"金额"_s}, {u"txm"_s, u"编码"_s}});
        grid.openQuery(db, kept);
        for (bool sorted : {false, true}) {
            if (sorted)
                grid.sort(0, GridRows::Order::Descending);
            const Snapshot shown = grid.shownRowsOn(db);
            QCOMPARE(shown.rowCount(), rows.rowCount());
            for (int r = 0; r < shown.rowCount(); ++r)
                QCOMPARE(shown.value(r, u"id"_s), grid.value(r, u"id"_s));
        }
    }

    // A value that is not a whole number is left to the statement.
    {
        const LedgerDescriptor &d = descriptor(Ledger::Purchases);
        sql::exec(db, u"UPDATE cgfx SET sl = 1.5 WHERE id = 3"_s);
        const ListQuery q = groupedList(d, Filter{}, Grouping::Handler);
        const ListQuery p = plain(q);
        QCOMPARE(q.count(db), p.count(db));
        QCOMPARE(q.sums(db, d.groupSums), p.sums(db, d.groupSums));
        const Snapshot a = q.page(db, q.order(), 0, 500);
        const Snapshot b = p.page(db, p.order(), 0, 500);
        QCOMPARE(a.rowCount(), b.rowCount());
        for (int r = 0; r < a.rowCount(); ++r)
            for (int c = 0; c < a.columnCount(); ++c)
                QCOMPARE(a.value(r, c), b.value(r, c));
    }

    // Rows written after the groups were read: a copy still shows what was
    // read, a window's reload reads them anew.
    const LedgerDescriptor &d = descriptor(Ledger::Sales);
    const ListQuery q = groupedList(d, Filter{}, Grouping::None);
    GridRows grid;
    grid.openQuery(db, q);
    const int before = grid.rowCount();
    QCOMPARE(qint64(before), q.count(db));
    sql::exec(db,
              u"INSERT INTO xsfx (dh, rq, kh, jsr, txm, ppgg, dw, sl, jg, je, cbje, maoli)"
              " VALUES ('N', '2024-03-02', '', '', 'NEW', '新商品', '个', 10000, 0, 5, 2, 3)"_s);
    QCOMPARE(q.count(db), qint64(before));
    grid.reload();
    QCOMPARE(grid.rowCount(), before + 1);
    QCOMPARE(grid.sums({u"zje"_s}).front().toLongLong(),
             sql::scalar(db, u"SELECT sum(je) FROM xsfx"_s).toLongLong());
}

QTEST_GUILESS_MAIN(TestLedgerTotals)
void TestLedgerTotals::headIsTheListsBeginning_data()
{
    QTest::addColumn<int>("ledger");
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QString>("code");  // typed in the query dialog
    QTest::addColumn<int>("days");      // of the range
    QTest::addColumn<bool>("head");
    QTest::addColumn<int>("atOnce");  // the most rows of one value grouped whole
    const int sales = int(Ledger::Sales), movements = int(Ledger::Movements);
    const int none = int(Grouping::None), partner = int(Grouping::Partner),
              handler = int(Grouping::Handler);
    QTest::newRow("per article") << sales << none << QString() << 18 << true << 100000;
    QTest::newRow("per article, a code typed") << sales << none << u"7"_s << 18 << true << 100000;
    // Values before the one the head reaches.
    QTest::newRow("per customer") << sales << partner << QString() << 18 << true << 100000;
    // Each handler holds more rows than the head reaches: the first one's
    // groups alone, grouped whole, or (too many to group) walked to.
    QTest::newRow("per handler") << sales << handler << QString() << 18 << true << 100000;
    QTest::newRow("per handler, walked") << sales << handler << QString() << 18 << true << 50;
    QTest::newRow("per handler, walked, a code typed") << sales << handler << u"A"_s << 18 << true << 50;
    QTest::newRow("a short range") << sales << none << QString() << 1 << false << 100000;
    QTest::newRow("per article, movements") << movements << none << QString() << 18 << true << 100000;
    QTest::newRow("per reason, movements") << movements << partner << QString() << 18 << false << 100000;
}

// What a statistics window shows first is exactly the beginning of the whole
// list, ordered as it is, and with nothing typed its sums are the whole's.
void TestLedgerTotals::headIsTheListsBeginning()
{
    QFETCH(int, ledger);
    QFETCH(int, grouping);
    QFETCH(QString, code);
    QFETCH(int, days);
    QFETCH(bool, head);
    QFETCH(int, atOnce);
    const QSqlDatabase db = m_shop->db();
    const LedgerDescriptor &d = descriptor(Ledger(ledger));
    // Many articles, among them codes and partners level on their bytes but
    // for case, length or a Chinese letter, and the empty text.
    QRandomGenerator random(21);
    const QStringList odd{u""_s, u"b"_s, u"B"_s, u"O'Brien"_s, u"扳手"_s, u"扳手1"_s};
    Transaction tx(db);
    for (int i = 0; i < 3000; ++i) {
        const QString article = i % 10 == 0 ? odd[i / 10 % odd.size()] : u"A%1"_s.arg(random.bounded(900));
        sql::exec(db,
                  u"INSERT INTO "_s + d.table + u" (dh, rq, "_s + d.partnerColumn +
                      u", jsr, txm, ppgg, dw, sl, jg, je) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"_s,
                  {u"H%1"_s.arg(i), kFirst.addDays(random.bounded(20)).toString(Qt::ISODate),
                   i % 7 == 0 ? odd[i / 7 % odd.size()] : u"客户%1"_s.arg(random.bounded(3)),
                   u"员工%1"_s.arg(random.bounded(2)), article, u"商品%1"_s.arg(random.bounded(2)),
                   i % 3 == 0 ? u"个"_s : u"盒"_s, random.bounded(-2, 5) * 10000, random.bounded(-99, 999)});
    }
    tx.commit();

    Filter f;
    f.code = code;
    f.from = kFirst.addDays(1);
    f.to = kFirst.addDays(days);
    HeadLimits limits;
    limits.groupedAtOnce = atOnce;
    limits.walkedGroups = 30;
    const std::optional<ListQuery> h = groupedHead(db, d, f, Grouping(grouping), limits);
    QCOMPARE(h.has_value(), head);
    if (!head)
        return;
    const ListQuery whole = groupedList(d, f, Grouping(grouping));
    const qint64 n = h->count(db);
    QVERIFY(n > 0);
    QVERIFY(n < whole.count(db));
    const Snapshot a = h->page(db, h->order(), 0, int(n));
    const Snapshot b = whole.page(db, whole.order(), 0, int(n));
    QCOMPARE(a.rowCount(), int(n));
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.columnCount(); ++c)
            QCOMPARE(a.value(r, c), b.value(r, c));
    if (code.isEmpty())
        QCOMPARE(shown(db, *h, d.groupSums).section(u' ', 1), shown(db, whole, d.groupSums).section(u' ', 1));
    else
        QVERIFY(!h->hasTotals());
}

#include "tst_ledgertotals.moc"
