// A list grid as a window onto its statement, on a list of 100,000 rows: the
// model under the item-model tester, the pages it holds, title sorts on the
// database, re-querying, the current row, Enter, colours and sums.
#include "TestSupport.h"
#include "XlsxReader.h"

#include "core/db/Snapshot.h"
#include "core/db/Sql.h"
#include "core/lists/GridRows.h"
#include "core/lists/ListQuery.h"
#include "ui/GridExport.h"
#include "ui/ListGrid.h"
#include "ui/ListWindow.h"
#include "ui/SummedListWindow.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QProgressDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QFont>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using Order = GridRows::Order;

namespace {

// Row count of the shared catalogue; the tests below check that a grid opened on this many rows is
// windowed rather than fetched whole.
constexpr int Articles = 100000;

// Fills sp with count articles in one transaction that is committed only after every insert
// succeeds; any failed insert ends the whole test run through qFatal.
void makeCatalogue(QSqlDatabase db, int count)
{
    // Eight name stems; the last is Latin with an apostrophe, which the lookup test uses as a
    // quoted value and the name-order test expects to sort after the Chinese stems.
    const QStringList kinds{u"不锈钢螺丝"_s, u"膨胀螺栓"_s, u"镀锌管"_s, u"扳手"_s,
                            u"电焊条"_s,     u"水龙头"_s,   u"球阀"_s,   u"O'Brien 钳子"_s};
    Transaction t(db);
    QSqlQuery q(db);
    q.prepare(u"INSERT INTO sp (lb, txm, ppgg, dw, kcsl, kcje) VALUES (?, ?, ?, '个', ?, ?)"_s);
    for (int i = 0; i < count; ++i) {
        // Each row gets a scrambled number n that every other field derives from; with count 150,
        // row 1 gives n = 7919 % 150 = 119.
        const int n = int((qint64(i) * 7919) % count);  // names not in the order of entry
        // Rows 0, 10, 20 and so on fall in the first category, so 100,000 rows give 10,000 of
        // them, the Articles / 10 the tests compare against.
        q.addBindValue(i % 10 == 0 ? u"紧固件"_s : u"五金工具"_s);
        // The code is n % 1000 as text, so many articles share a code, and a lookup by code has to
        // settle on the first one in the shown order.
        q.addBindValue(QString::number(n % 1000));
        // Many articles share a name.
        q.addBindValue(QString(kinds[n % kinds.size()] + u" M"_s + QString::number(n % 50)));
        // Quantity is (n % 200 − 20) · 10000, so it runs from −200,000 to 1,790,000; n = 5 gives
        // −150,000, and such negative rows drive the red-text test.
        q.addBindValue(qlonglong((n % 200 - 20) * 10000));
        // The amount is never negative: (n % 977) · 100, at most 97,600.
        q.addBindValue(qlonglong(n % 977) * 100);
        if (!q.exec())
            qFatal("cannot add goods");
    }
    // Nothing is visible to other connections until this commit.
    t.commit();
}

// Without indexed columns every title sort is one the window sorts itself;
// with them, sorts by name and code are the database's own pages.
ListQuery goodsByName(const QString &where = QString(), const sql::Binds &binds = {},
                      bool indexed = false)
{
    // The base statement carries no ORDER BY; the ListQuery adds the order given below or the one
    // a title click picks.
    QString base = u"SELECT id, txm, ppgg, kcsl, kcje FROM sp"_s;
    if (!where.isEmpty())
        base += u" WHERE "_s + where;
    // The statement's own order is by ppgg; the requery test relies on it matching an ascending
    // click on the name title.
    ListQuery q(base, binds, {{u"ppgg"_s, false, true}});
    // The quantity and amount columns stay out of the indexed set, so clicks on them are sorted by
    // the window even when indexed is true.
    if (indexed)
        q.setIndexedColumns({u"ppgg"_s, u"txm"_s});
    return q;
}

// Column indexes here are the ones titleClick and the model use: 0 code, 1 name, 2 quantity, 3
// amount; each entry is field, title, width.
std::vector<GridColumn> columns()
{
    return {{u"txm"_s, u"编码"_s, 80},
            {u"ppgg"_s, u"商品名称"_s, 160},
            {u"kcsl"_s, u"库存数量"_s, 80},
            {u"kcje"_s, u"库存金额"_s, 80}};
}

// The rows the database gives for the grid's statement in the grid's order.
Snapshot whole(QSqlDatabase db, const GridRows &rows)
{
    // Runs the grid's whole statement in its shown order on the database, a full read used only as
    // the expected result for windowed reads.
    return Snapshot::fetch(db, rows.query().statement(rows.shownOrder()), rows.query().binds());
}

// Sorting marks its column by a bold title font, read here through the header's FontRole.
bool isBold(const ListGrid &g, int column)
{
    return g.model()->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
}

}  // namespace

// Every test opens a grid or list window on the shared catalogue, or on a small shop it builds
// itself, and compares what the grid answers with what the database returns for the same
// statement.
class TestWindowedList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void modelPassesTheTester();
    void holdsAFewPagesWhereverItIsScrolled();
    void titleClicksSortOnTheDatabase_data();
    void titleClicksSortOnTheDatabase();
    void currentRowFollowsItsRecord_data();
    void currentRowFollowsItsRecord();
    void requeryRestoresTheStatementsOrder();
    void refreshKeepsSortAndPlace();
    void enterDoubleClickAndColours();
    void sumsAndKeysOverTheWholeResult();
    void smallAndLongListsAnswerAlike();
    void failingStatementLeavesTheGridClosed();
    void longReadsLeaveTheWindowPainted_data();
    void longReadsLeaveTheWindowPainted();
    void exportWalksTheStatementCellByCell_data();
    void exportWalksTheStatementCellByCell();
    void printGetsTheListInItsOrder();

private:
    // Holds Articles rows for the whole run; the one test that changes a row reverts the change
    // before returning.
    std::unique_ptr<FreshShop> m_shop;
};

void TestWindowedList::initTestCase()
{
    m_shop = std::make_unique<FreshShop>();
    makeCatalogue(m_shop->db(), Articles);
}

void TestWindowedList::modelPassesTheTester()
{
    ListGrid grid;
    // The tester is attached before columns and the query are set, so every reset, sort, refresh,
    // re-open and close below is checked against the model contract.
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setColumns(columns());
    grid.openQuery(m_shop->db(), goodsByName());
    QCOMPARE(grid.rowCount(), Articles);
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The first click on a title sorts ascending and a second click on the same title reverses it.
    grid.titleClick(2);
    grid.titleClick(2);
    // Moving to the last row makes the model serve rows far from the top before the refresh.
    grid.setCurrentRow(Articles - 1);
    grid.refresh();
    grid.openQuery(m_shop->db(), goodsByName(u"lb = ?"_s, {u"紧固件"_s}));
    QCOMPARE(grid.rowCount(), Articles / 10);
    grid.close();
    // Closing leaves an empty model, not a stale row count.
    QCOMPARE(grid.rowCount(), 0);
}

void TestWindowedList::holdsAFewPagesWhereverItIsScrolled()
{
    ListGrid grid;
    grid.setColumns(columns());
    grid.openQuery(m_shop->db(), goodsByName());
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const GridRows &rows = grid.rows();
    // At 100,000 rows the grid reads pages rather than the whole result.
    QVERIFY(rows.isWindowed());
    const Snapshot expected = whole(m_shop->db(), rows);
    QCOMPARE(expected.rowCount(), Articles);

    QScrollBar *bar = grid.verticalScrollBar();
    // The places jump to the end and then back to 12345 and 5, so pages have to be dropped and
    // read again while the count stays within KeptPages.
    for (int place : {0, 37, Articles / 3, Articles / 2, Articles - 1, 12345, 5}) {
        bar->setValue(place);
        // The repaint makes the view ask the model for the visible rows, which is what loads the
        // pages at the new place.
        grid.viewport()->repaint();
        QVERIFY2(rows.pagesHeld() <= GridRows::KeptPages, qPrintable(QString::number(rows.pagesHeld())));
        // What the grid shows there is what the statement has there.
        const int top = grid.rowAt(0);
        QVERIFY(top >= 0);
        for (int r = top; r < std::min(top + 10, Articles); ++r)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(grid.model()->index(r, c).data().toString(),
                         expected.displayText(r, expected.columnIndex(columns()[size_t(c)].field)));
    }
    // Reading the last row directly agrees with the database, and a row one past the end gives an
    // invalid QVariant rather than failing.
    QCOMPARE(rows.value(Articles - 1, u"id"_s), expected.value(Articles - 1, u"id"_s));
    QVERIFY(!rows.value(Articles, u"id"_s).isValid());
}

void TestWindowedList::titleClicksSortOnTheDatabase_data()
{
    // Each click test runs once with no indexed columns and once with name and code indexed.
    QTest::addColumn<bool>("indexed");
    QTest::newRow("sorted by the window") << false;
    QTest::newRow("name and code by an index") << true;
}

// The rows shown after each click are the database's for that ORDER BY, in
// both ways of sorting: the window's own sort of the keys and the database's
// pages.
void TestWindowedList::titleClicksSortOnTheDatabase()
{
    QFETCH(bool, indexed);
    ListGrid grid;
    grid.setColumns(columns());
    grid.openQuery(m_shop->db(), goodsByName({}, {}, indexed));
    const GridRows &rows = grid.rows();

    // One title click and the sort direction it should produce.
    struct Click {
        int column;
        Order order;
    };
    // Name up, name down, code up, quantity up, quantity down, name up again.
    for (const Click &click : {Click{1, Order::Ascending}, Click{1, Order::Descending},
                               Click{0, Order::Ascending}, Click{2, Order::Ascending},
                               Click{2, Order::Descending}, Click{1, Order::Ascending}}) {
        // Clicking a new title starts ascending, so the sequence checks both the toggle and the
        // reset on switching columns.
        grid.titleClick(click.column);
        QCOMPARE(rows.sortOrder(), click.order);
        QCOMPARE(rows.sortField(), columns()[size_t(click.column)].field);
        QVERIFY(isBold(grid, click.column));
        QCOMPARE(grid.rowCount(), Articles);
        // sortedKeys is set only when the window sorts the keys itself: for every column without
        // indexes, and for quantity alone with them.
        QCOMPARE(rows.sortedKeys() != nullptr, !indexed || click.column == 2);
        const Snapshot expected = whole(m_shop->db(), rows);
        const int field = expected.columnIndex(columns()[size_t(click.column)].field);
        const int id = expected.columnIndex(u"id"_s);
        // Ids are compared at both ends, in the middle and around rows 200, so reads that cross
        // from one part of the result into the next are checked too.
        for (int r : {0, 1, 199, 200, 201, Articles / 2, Articles - 2, Articles - 1})
            QCOMPARE(rows.value(r, u"id"_s), expected.value(r, id));
        // The order is the column's and, among equal values, the order of
        // entry (turned round going down).
        for (int r = 1; r < 3000; ++r) {
            const QVariant a = expected.value(r - 1, field), b = expected.value(r, field);
            if (a == b) {
                QCOMPARE(expected.toLongLong(r - 1, id) < expected.toLongLong(r, id),
                         click.order == Order::Ascending);
            } else if (click.column == 2) {
                QCOMPARE(a.toLongLong() < b.toLongLong(), click.order == Order::Ascending);
            }
        }
    }
    // Only one bold title.
    QVERIFY(!isBold(grid, 0) && !isBold(grid, 2) && !isBold(grid, 3));
}

void TestWindowedList::currentRowFollowsItsRecord_data()
{
    // The same two rows, windowed sort and indexed sort.
    titleClicksSortOnTheDatabase_data();
}

void TestWindowedList::currentRowFollowsItsRecord()
{
    QFETCH(bool, indexed);
    ListGrid grid;
    grid.setColumns(columns());
    grid.openQuery(m_shop->db(), goodsByName({}, {}, indexed));
    // A freshly opened grid starts on row 0.
    QCOMPARE(grid.currentRow(), 0);
    grid.setCurrentRow(73456);
    const QVariant id = grid.currentValue(u"id"_s);
    const QString name = grid.currentValue(u"ppgg"_s).toString();
    // Column 2 is clicked twice to reverse it; after every click the same record must still be
    // current and be the one selected row.
    for (int column : {0, 2, 2, 1, 3}) {
        grid.titleClick(column);
        QCOMPARE(grid.currentValue(u"id"_s), id);
        QCOMPARE(grid.currentValue(u"ppgg"_s).toString(), name);
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid.selectionModel()->selectedRows().first().row(), grid.currentRow());
    }

    // Found by any field, in the order shown, wherever it is.
    const qint64 last = sql::scalar(m_shop->db(), u"SELECT max(id) FROM sp"_s).toLongLong();
    QVERIFY(grid.selectWhere(u"id"_s, last));
    QCOMPARE(grid.currentValue(u"id"_s).toLongLong(), last);
    // Code 999 is shared by many articles; selectWhere must land on the first of them in the shown
    // order, which the loop finds in the database's rows.
    QVERIFY(grid.selectWhere(u"txm"_s, u"999"_s));
    const Snapshot expected = whole(m_shop->db(), grid.rows());
    int first = 0;
    while (expected.value(first, u"txm"_s).toString() != u"999"_s)
        ++first;
    QCOMPARE(grid.currentRow(), first);
    // The apostrophe in the value has to survive the lookup.
    QVERIFY(grid.selectWhere(u"ppgg"_s, u"O'Brien 钳子 M7"_s));
    QCOMPARE(grid.currentValue(u"ppgg"_s).toString(), u"O'Brien 钳子 M7"_s);
    const int before = grid.currentRow();
    // A lookup that finds nothing, or names an unknown field, returns false and leaves the current
    // row where it was.
    QVERIFY(!grid.selectWhere(u"ppgg"_s, u"没有"_s));
    QVERIFY(!grid.selectWhere(u"nosuchfield"_s, 1));
    QCOMPARE(grid.currentRow(), before);
}

void TestWindowedList::requeryRestoresTheStatementsOrder()
{
    ListGrid grid;
    grid.setColumns(columns());
    grid.openQuery(m_shop->db(), goodsByName());
    // The id first in the statement's own order, which the descending sort has to move away from
    // row 0.
    const QVariant firstByName = grid.rows().value(0, u"id"_s);
    grid.titleClick(1);
    grid.titleClick(1);
    QCOMPARE(grid.rows().sortOrder(), Order::Descending);
    QVERIFY(grid.rows().value(0, u"id"_s) != firstByName);

    // A category click: the statement's order, the bold title as it was, and
    // the next click on it ascending.
    grid.openQuery(m_shop->db(), goodsByName(u"lb = ?"_s, {u"紧固件"_s}));
    // Re-opening with a new statement drops the sort direction but keeps the bold title and puts
    // the current row back to 0.
    QCOMPARE(grid.rows().sortOrder(), Order::None);
    QVERIFY(isBold(grid, 1));
    QCOMPARE(grid.currentRow(), 0);
    const Snapshot own = whole(m_shop->db(), grid.rows());
    QCOMPARE(grid.rows().value(0, u"id"_s), own.value(0, u"id"_s));
    grid.titleClick(1);
    // After a re-open, the next click on the bold title starts ascending rather than continuing
    // from descending.
    QCOMPARE(grid.rows().sortOrder(), Order::Ascending);
    // Sorted up by name is the statement's own order.
    QCOMPARE(grid.rows().value(5000, u"id"_s), own.value(5000, u"id"_s));
}

void TestWindowedList::refreshKeepsSortAndPlace()
{
    // A small shop of its own, so the insert below does not disturb the shared catalogue.
    FreshShop shop;
    makeCatalogue(shop.db(), 5000);
    ListGrid grid;
    grid.setColumns(columns());
    grid.openQuery(shop.db(), goodsByName());
    grid.titleClick(2);
    grid.titleClick(2);
    grid.setCurrentRow(2500);
    // 999,990,000 is above the largest generated quantity of 1,790,000, so in the descending sort
    // the new row becomes row 0.
    sql::exec(shop.db(), u"INSERT INTO sp (lb, txm, ppgg, dw, kcsl) VALUES ('紧固件', 'N', '新', '个', ?)"_s,
              {qlonglong(999990000)});
    // The spy is set up just before the refresh so that exactly the refresh's own rowsChanged is
    // counted.
    QSignalSpy changed(&grid, &ListGrid::rowsChanged);
    grid.refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(grid.rowCount(), 5001);
    QCOMPARE(grid.rows().sortOrder(), Order::Descending);
    // The place kept is the row number 2500, even though the new first row shifts every other
    // record down by one.
    QCOMPARE(grid.currentRow(), 2500);
    // The new article has the most in stock: first going down.
    QCOMPARE(grid.rows().value(0, u"ppgg"_s).toString(), u"新"_s);
    QVERIFY(isBold(grid, 2));
}

void TestWindowedList::enterDoubleClickAndColours()
{
    ListGrid grid;
    grid.setColumns(columns());
    // The rule gives red text only to rows with negative stock; other rows get a RowLook left at
    // its defaults.
    grid.setRowRule([](const GridRow &row) {
        RowLook look;
        if (row.decimal(u"kcsl"_s).isNegative())
            look.text = Qt::red;
        return look;
    });
    grid.openQuery(m_shop->db(), goodsByName());
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QAbstractItemModel *m = grid.model();
    for (int r : {0, 1, 500, 77777, Articles - 1}) {
        const bool negative = grid.rows().value(r, u"kcsl"_s).toLongLong() < 0;
        // Only rows whose quantity is below zero answer ForegroundRole with a value; the rest give
        // an invalid QVariant.
        QCOMPARE(m->index(r, 1).data(Qt::ForegroundRole).isValid(), negative);
    }
    // The quantity column is right aligned and vertically centred.
    QCOMPARE(m->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);

    grid.setCurrentRow(64000);
    QSignalSpy chosen(&grid, &ListGrid::rowChosen);
    // The Down key moves the current row by one from a row far from the top, and Return emits
    // rowChosen once.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.currentRow(), 64001);
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    const QRect cell = grid.visualRect(m->index(64001, 1));
    // The single click makes the cell's row current, and the double click emits rowChosen a second
    // time.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(chosen.count(), 2);
    // Ctrl+End goes to the last row of the whole result, not the last row held in memory.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.currentRow(), Articles - 1);
}

void TestWindowedList::sumsAndKeysOverTheWholeResult()
{
    ListWindow w;
    w.grid()->setColumns(columns());
    w.showRecordCount();
    QVERIFY(w.query(m_shop->db(), goodsByName(u"lb = ?"_s, {u"紧固件"_s})));
    // The record count covers the whole filtered result of 10,000 rows.
    QCOMPARE(w.recordCountText(), u"记录数：10000"_s);
    // Sums cover the whole result, not only the pages held; the unknown field gives 0 in its place
    // instead of failing the call.
    const std::vector<QVariant> sums = w.grid()->rows().sums({u"kcsl"_s, u"nosuch"_s, u"kcje"_s});
    QCOMPARE(sums[0].toLongLong(),
             sql::scalar(m_shop->db(), u"SELECT sum(kcsl) FROM sp WHERE lb = '紧固件'"_s).toLongLong());
    QCOMPARE(sums[1].toLongLong(), 0);
    QCOMPARE(sums[2].toLongLong(),
             sql::scalar(m_shop->db(), u"SELECT sum(kcje) FROM sp WHERE lb = '紧固件'"_s).toLongLong());
    w.grid()->titleClick(0);
    // keys() lists every id in the shown order, here sorted by code, one per row.
    const std::vector<qint64> keys = w.grid()->rows().keys();
    QCOMPARE(keys.size(), size_t(10000));
    for (int r : {0, 4999, 9999})
        QCOMPARE(keys[size_t(r)], w.grid()->rows().value(r, u"id"_s).toLongLong());
}

// Rows fetched whole and rows seen through a window answer the same calls
// alike: the same texts, the same current row after a title click, the same
// rows found.
void TestWindowedList::smallAndLongListsAnswerAlike()
{
    // 150 rows, few enough that open() holds all of them as one fetched result.
    FreshShop shop;
    makeCatalogue(shop.db(), 150);
    const ListQuery q = goodsByName();
    ListGrid fetched, windowed;
    for (ListGrid *g : {&fetched, &windowed})
        g->setColumns(columns());
    // The fetched grid gets the query's statement in its own order, so both grids start from the
    // same rows.
    fetched.open(shop.db(), q.statement(q.order()), q.binds());
    windowed.openQuery(shop.db(), q);
    auto same = [&] {
        QCOMPARE(windowed.rowCount(), fetched.rowCount());
        for (int r = 0; r < fetched.rowCount(); ++r)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(windowed.rows().text(r, c), fetched.rows().text(r, c));
        QCOMPARE(windowed.currentRow(), fetched.currentRow());
    };
    same();
    // Both grids make row 77 current and then sort by quantity, first ascending and then
    // descending.
    for (ListGrid *g : {&fetched, &windowed}) {
        g->setCurrentRow(77);
        g->titleClick(2);  // by quantity: numbers either way
        g->titleClick(2);
    }
    same();
    for (ListGrid *g : {&fetched, &windowed})
        QVERIFY(g->selectWhere(u"txm"_s, fetched.rows().value(120, u"txm"_s)));
    same();
    // Names in the lists' name order (pinyin, Latin after Chinese) both ways,
    // equal names in the order of entry.
    for (int click = 0; click < 2; ++click) {
        for (ListGrid *g : {&fetched, &windowed})
            g->titleClick(1);
        same();
    }
    QCOMPARE(windowed.rows().sortOrder(), Order::Descending);
    QVERIFY(windowed.rows().text(0, 1).startsWith(u"O'Brien"_s));
}

void TestWindowedList::failingStatementLeavesTheGridClosed()
{
    // Captures message boxes instead of showing them, so the one error can be counted and read.
    ScriptedMessages messages;
    ListWindow w;
    w.grid()->setColumns(columns());
    w.showRecordCount();
    QVERIFY(w.query(m_shop->db(), goodsByName()));
    // A statement on a missing table returns false, shows one error box and closes the grid the
    // previous query had opened, resetting the count to 0.
    QVERIFY(!w.query(m_shop->db(), ListQuery(u"SELECT * FROM nosuchtable"_s, {}, {})));
    QCOMPARE(messages.shown().size(), size_t(1));
    QCOMPARE(messages.shown()[0].caption, u"错误"_s);
    QVERIFY(!w.grid()->isOpen());
    QCOMPARE(w.recordCountText(), u"记录数：0"_s);
}

// The export of a window onto 10,000 rows, sorted by a title click: every
// cell read back is the statement's in the grid's order, a hidden column
// stays empty, and the list keeps its order, current row and few pages.
void TestWindowedList::longReadsLeaveTheWindowPainted_data()
{
    // fails makes the first read throw; again reads a second time after a change to sp.
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("again");  // read anew after a change elsewhere
    QTest::newRow("opened") << false << false;
    QTest::newRow("read anew") << false << true;
    QTest::newRow("failed") << true << false;
}

// A list's long read (here its groups, held until the window's own thread has
// shown the progress) runs aside: the window's thread goes on, the progress
// says what is going on, the result is read once and shown whole, a failure
// leaves neither rows nor sums.
void TestWindowedList::longReadsLeaveTheWindowPainted()
{
    QFETCH(bool, fails);
    QFETCH(bool, again);
    ScriptedMessages messages;
    // A list window with sum panels over a list whose groups are read as one long read.
    SummedListWindow w;
    w.grid()->setColumns(columns());
    // The kcje sum goes to panel 1, the panel checked against the database total below.
    w.setSumPanels(2, {{u"kcje"_s, 1}});
    w.setReadingWords(u"统计"_s, u"正在统计，请稍候……"_s);
    // Watching sp is what makes the update in the again case start a second read without any call
    // from the test.
    w.showsTables(m_shop->db(), {u"sp"_s});
    w.show();

    // These flags are atomics because the read runs off the window's thread while the timer polls
    // on it.
    std::atomic<bool> shown{false};
    std::atomic<int> reads{0};
    std::atomic<bool> failing{false};
    QString progressText;
    QTimer watch;
    // Every 20 ms, on the window's thread, looks for a visible modal progress dialog and keeps its
    // label text.
    connect(&watch, &QTimer::timeout, &w, [&] {
        if (auto *p = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            p && p->isVisible()) {
            progressText = p->labelText();
            shown = true;
        }
    });
    watch.start(20);
    ListQuery q(u"SELECT id, txm, ppgg, kcsl, kcje FROM sp"_s, {}, {});
    std::atomic<qint64> waited{0};
    // The read blocks until the progress has been seen, for at most 500 × 20 ms = 10 s, then
    // either throws or returns nullopt.
    q.keepWhole([&](const QSqlDatabase &) -> std::optional<Snapshot> {
        ++reads;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 500 && !shown; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waited = t.elapsed();
        if (failing)
            throw DbError(u"disk I/O error"_s);
        return std::nullopt;  // the statement's rows
    });
    // The total is taken before any change, as the expected value of the sum panel.
    const qint64 total = sql::scalar(m_shop->db(), u"SELECT sum(kcje) FROM sp"_s).toLongLong();

    // In the fails case only the first read throws; the again case never fails.
    failing = fails && !again;
    const bool opened = w.openList(m_shop->db(), q);
    QVERIFY(shown);
    // Within a moment, not after the dialog's own default of seconds.
    QVERIFY2(waited < 2000, qPrintable(QString::number(waited)));
    QCOMPARE(progressText, u"正在统计，请稍候……"_s);
    QCOMPARE(reads.load(), 1);
    // A change to id 3 has to trigger a second read whose sum rises by exactly 10,000 while the
    // current row stays at 7; the change is then reverted so the shared catalogue stays as it was
    // built.
    if (again) {
        QVERIFY(opened);
        shown = false;
        w.grid()->setCurrentRow(7);
        sql::exec(m_shop->db(), u"UPDATE sp SET kcje = kcje + 10000 WHERE id = 3"_s);
        QTRY_COMPARE(reads.load(), 2);
        QTRY_COMPARE(w.sumOf(u"kcje"_s).units(), total + 10000);
        QVERIFY(shown);
        QCOMPARE(w.grid()->currentRow(), 7);
        sql::exec(m_shop->db(), u"UPDATE sp SET kcje = kcje - 10000 WHERE id = 3"_s);
        return;
    }
    QCOMPARE(opened, !fails);
    QCOMPARE(w.grid()->isOpen(), !fails);
    // A failed read shows its error text once and leaves the sum panel empty.
    if (fails) {
        QCOMPARE(messages.texts(), QStringList{u"disk I/O error"_s});
        QCOMPARE(w.panelText(1), QString());
        return;
    }
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(w.grid()->rowCount(), Articles);
    QCOMPARE(w.sumOf(u"kcje"_s).units(), total);
    // The panel shows the total formatted by Decimal::toShortest.
    QCOMPARE(w.panelText(1), Decimal::fromUnits(total).toShortest());
}

void TestWindowedList::exportWalksTheStatementCellByCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("indexed");
    // Quantity is never indexed, so its sort is the window's own; the indexed name is read from
    // the database in its order.
    QTest::newRow("quantity, keys sorted by the window") << 2 << false;
    QTest::newRow("name, the statement walked") << 1 << true;
}

void TestWindowedList::exportWalksTheStatementCellByCell()
{
    QFETCH(int, column);
    QFETCH(bool, indexed);
    QTemporaryDir dir;
    // Exports go to a folder inside a temporary directory, and the opener records the file instead
    // of opening it.
    gridexport::setFolder(QDir(dir.path()).filePath(u"导出数据"_s));
    QStringList opened;
    int ticks = 0, ticksWhenWritten = -1;
    gridexport::setOpener([&](const QString &path) {
        ticksWhenWritten = ticks;
        opened << path;
        return true;
    });
    QTimer timer;
    // A 5 ms timer counts ticks; a nonzero count when the file is written shows the event loop ran
    // during the export.
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);

    ScriptedMessages messages;
    ListWindow w;
    w.setWindowTitle(u"商品资料"_s);
    auto shownColumns = columns();
    // The amount column is hidden, so the sheet has only three columns.
    shownColumns[3].hidden = true;
    w.grid()->setColumns(shownColumns);
    QVERIFY(w.query(m_shop->db(), goodsByName(u"lb = ?"_s, {u"紧固件"_s}, indexed)));
    w.grid()->titleClick(column);
    w.grid()->titleClick(column);  // going down
    QCOMPARE(w.grid()->rows().sortedKeys() != nullptr, !indexed);
    w.grid()->setCurrentRow(4321);
    const QVariant current = w.grid()->currentValue(u"id"_s);
    w.exportGrid();
    // The folder and opener are global, so they are reset before any check can return early.
    gridexport::setOpener({});
    gridexport::setFolder({});

    QVERIFY2(messages.shown().empty(), qPrintable(messages.texts().join(u'|')));
    QCOMPARE(opened.size(), 1);
    QVERIFY2(ticksWhenWritten > 0, "the event loop stood still during the export");
    const auto sheet = xlsxread::readFirstSheet(opened[0]);
    QVERIFY(sheet);
    const Snapshot expected = whole(m_shop->db(), w.grid()->rows());
    QCOMPARE(expected.rowCount(), 10000);
    // One header row of titles plus one row for each of the 10,000 statement rows.
    QCOMPARE(sheet->lastRow, expected.rowCount() + 1);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(sheet->cell(1, c + 1), shownColumns[size_t(c)].title);
    for (int r = 0; r < expected.rowCount(); ++r) {
        for (int c = 0; c < 3; ++c)
            QCOMPARE(sheet->cell(r + 2, c + 1),
                     expected.displayText(r, expected.columnIndex(shownColumns[size_t(c)].field))
                         .trimmed());
        QVERIFY(!sheet->cells.contains(xlsxread::Sheet::reference(r + 2, 4)));
    }
    // The code column is written in the sheet's text format.
    QCOMPARE(sheet->cellFormat(2, 1), xlsxread::TextFormat);
    // The export leaves the sort, the current record and the page count as they were.
    QCOMPARE(w.grid()->rows().sortOrder(), Order::Descending);
    QCOMPARE(w.grid()->currentValue(u"id"_s), current);
    QVERIFY(w.grid()->rows().pagesHeld() <= GridRows::KeptPages);
}

void TestWindowedList::printGetsTheListInItsOrder()
{
    ListGrid grid;
    grid.setColumns(columns());
    grid.openQuery(m_shop->db(), goodsByName(u"lb = ?"_s, {u"紧固件"_s}));
    grid.titleClick(0);
    // shownRows() with no arguments gives every row of the statement in the grid's current order,
    // with the same columns.
    const Snapshot printed = grid.rows().shownRows();
    const Snapshot expected = whole(m_shop->db(), grid.rows());
    QCOMPARE(printed.rowCount(), 10000);
    QCOMPARE(printed.columns(), expected.columns());
    for (int r = 0; r < printed.rowCount(); ++r)
        QCOMPARE(printed.toLongLong(r, 0), expected.toLongLong(r, 0));
    // A piece of it, as the export of rows at hand takes them.
    const Snapshot piece = grid.rows().shownRows(9990, 50);
    // Asking for 50 rows from row 9990 yields only the 10 that remain, ending at the last row.
    QCOMPARE(piece.rowCount(), 10);
    QCOMPARE(piece.value(9, u"id"_s), expected.value(9999, u"id"_s));
}

// QTEST_MAIN builds the QApplication the widgets, dialogs and timers need.
QTEST_MAIN(TestWindowedList)
#include "tst_windowedlist.moc"

