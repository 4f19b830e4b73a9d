// The list-window machinery: title-click sorting of the fetched rows, the
// grid's model, the frame's counter and panels, and the spreadsheet export.
#include "TestSupport.h"
#include "XlsxReader.h"

#include "core/db/Sql.h"
#include "core/lists/GridRows.h"
#include "core/lists/KeyTable.h"
#include "core/lists/SheetExport.h"
#include "ui/GridExport.h"
#include "ui/ListGrid.h"
#include "ui/ListWindow.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using Order = GridRows::Order;

namespace {

// Rows of a goods list: id, code, name, quantity (a decimal, in units).
Snapshot goods(const std::vector<std::tuple<qint64, QString, QString, qint64>> &rows)
{
    // Flattens the rows row by row, four cells each in the order id, code, name, quantity. The
    // quantity is an integer that the grid shows divided by 10000: -12500 shows as "-1.25" and
    // 30000 as "3".
    std::vector<QVariant> cells;
    for (const auto &[id, txm, ppgg, kcsl] : rows) {
        cells.push_back(id);
        cells.push_back(txm);
        cells.push_back(ppgg);
        cells.push_back(kcsl);
    }
    // The field names match the fields of goodsColumns(), so cells are found by the same names the
    // columns use.
    return Snapshot({u"id"_s, u"txm"_s, u"ppgg"_s, u"kcsl"_s}, std::move(cells));
}

std::vector<GridColumn> goodsColumns()
{
    // Each entry is a field, a title and a width. The later tests rely on these widths: 160 for
    // the name column, and 360 in total for the fit test.
    return {{u"id"_s, u"序号"_s, 40},
            {u"txm"_s, u"编码"_s, 80},
            {u"ppgg"_s, u"商品名称"_s, 160},
            {u"kcsl"_s, u"库存数量"_s, 80}};
}

// The ids in the order shown.
QList<qint64> shownIds(const GridRows &rows)
{
    // Reads the id by field name at each shown row index, so the list follows the current sort and
    // not the statement's order.
    QList<qint64> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, u"id"_s).toLongLong();
    return out;
}

QList<qint64> ids(std::initializer_list<qint64> l)
{
    return QList<qint64>(l);
}

void addGoods(QSqlDatabase db, const QString &txm, const QString &ppgg, qint64 kcsl)
{
    // Only code, name and quantity vary. The tests expect goodsStatement() to return the rows in
    // the order they were inserted here, because it orders by id.
    sql::exec(db, u"INSERT INTO sp (lb, txm, ppgg, dw, kcsl) VALUES ('五金工具', ?, ?, '把', ?)"_s,
              {txm, ppgg, kcsl});
}

QString goodsStatement()
{
    // Selects exactly the four fields that goodsColumns() names.
    return u"SELECT id, txm, ppgg, kcsl FROM sp ORDER BY id"_s;
}

bool isBold(const ListGrid &g, int column)
{
    // The title of the column the grid is sorted on is reported bold through the header's font
    // role. Plain titles are not bold.
    return g.model()->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
}

QList<int> boldColumns(const ListGrid &g)
{
    // Scans every column's title, so a test can check that exactly one title, or none, is bold.
    QList<int> out;
    for (int c = 0; c < g.model()->columnCount(); ++c)
        if (isBold(g, c))
            out << c;
    return out;
}

}  // namespace

// Each private slot is one Qt test function. A slot ending in _data supplies the rows for the slot
// of the same name. init() and cleanup() run around every test function.
class TestLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void titleClicks_data();
    void titleClicks();
    void sortIsStableInBothDirections();
    void sortComparesByKind_data();
    void sortComparesByKind();

    void gridSortsAndBoldsAcrossRequery();
    void gridIgnoresClicksWhenClosedOrUnsortable();
    void gridRefreshKeepsSortAndPlace();
    void gridCellsAlignmentAndRowColours();
    void enterAndDoubleClickChooseARow();
    void gridFitsItsColumnsWhenAsked();

    void frameCounterPanelsAndEsc();
    void closedListAnswersWithItsOwnMessage();

    void exportCellByCell();
    void exportOfEmptyListHasTitlesOnly();
    void exportOfLongListFollowsGridOrder();
    void exportWithoutSpreadsheetProgram();
    void exportThatCannotWrite();
    void reservedNamesAreUnique();
    void keyTableFindsEveryKeyAfterGrowing();

private:
    // A fresh temporary directory for each test, holding that test's export folder.
    std::unique_ptr<QTemporaryDir> m_exportDir;
    // The paths the export handed to the opener that init() installs, in the order they came.
    QStringList m_opened;
};

void TestLists::init()
{
    // Each test gets a new temporary directory, so exports from one test never show up in another.
    m_exportDir = std::make_unique<QTemporaryDir>();
    gridexport::setFolder(QDir(m_exportDir->path()).filePath(u"导出数据"_s));
    m_opened.clear();
    // The stub opener only records the path and reports success. exportWithoutSpreadsheetProgram
    // swaps in one that reports failure, and exportOfLongListFollowsGridOrder swaps in one that
    // also counts timer ticks.
    gridexport::setOpener([this](const QString &path) {
        m_opened << path;
        return true;
    });
}

void TestLists::cleanup()
{
    // Clears the opener and the folder before the directory is removed, so nothing is left
    // pointing into a deleted path.
    gridexport::setOpener({});
    gridexport::setFolder({});
    m_exportDir.reset();
}

// ---- sorting the fetched rows ------------------------------------------------

void TestLists::titleClicks_data()
{
    // Each entry is a grid column index passed to titleClicked(), applied in turn.
    QTest::addColumn<QList<int>>("clicks");  // grid columns clicked in turn
    QTest::addColumn<int>("order");          // the order after the last click
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<qint64>>("shown");

    // Statement order 1..4; names 螺丝 luosi, 扳手 banshou, 钉子 dingzi, 阿胶 ajiao
    QTest::newRow("first click ascending") << QList<int>{2} << int(Order::Ascending) << u"ppgg"_s
                                           << ids({4, 2, 3, 1});
    // The ascending name order is 4, 2, 3, 1 (ajiao, banshou, dingzi, luosi). A second click on
    // the same column reverses it.
    QTest::newRow("second click descending")
        << QList<int>{2, 2} << int(Order::Descending) << u"ppgg"_s << ids({1, 3, 2, 4});
    QTest::newRow("third click ascending again")
        << QList<int>{2, 2, 2} << int(Order::Ascending) << u"ppgg"_s << ids({4, 2, 3, 1});
    // Switching to the quantity column starts ascending, whatever the previous column's state was.
    // The quantities -20000, 50000, 90000 and 1000000 give ids 3, 1, 4, 2.
    QTest::newRow("another column starts ascending")
        << QList<int>{2, 2, 3} << int(Order::Ascending) << u"kcsl"_s << ids({3, 1, 4, 2});
    // Going back to a column that was sorted earlier also starts ascending: its previous direction
    // is not remembered.
    QTest::newRow("back to the first column ascending")
        << QList<int>{2, 3, 2} << int(Order::Ascending) << u"ppgg"_s << ids({4, 2, 3, 1});
}

void TestLists::titleClicks()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, order);
    QFETCH(QString, field);
    QFETCH(QList<qint64>, shown);

    GridRows rows;
    rows.setColumns(goodsColumns());
    // The ids come in the statement order 1..4, which differs from both the name order and the
    // quantity order.
    rows.open(goods({{1, u"001"_s, u"螺丝"_s, 50000},
                     {2, u"002"_s, u"扳手"_s, 1000000},
                     {3, u"003"_s, u"钉子"_s, -20000},
                     {4, u"004"_s, u"阿胶"_s, 90000}}));
    // The clicks go to the rows object directly, without any widget.
    for (int c : clicks)
        rows.titleClicked(c);
    QCOMPARE(int(rows.sortOrder()), order);
    QCOMPARE(rows.sortField(), field);
    QCOMPARE(shownIds(rows), shown);
    // The rows as shown, for printing and export, in the same order.
    const Snapshot printed = rows.shownRows();
    QList<qint64> printedIds;
    for (int r = 0; r < printed.rowCount(); ++r)
        printedIds << printed.value(r, u"id"_s).toLongLong();
    QCOMPARE(printedIds, shown);
    // The printed snapshot holds the same cell values as the live rows, not only the same ids.
    QCOMPARE(printed.value(0, u"ppgg"_s), rows.value(0, u"ppgg"_s));

    // Opening again restores the statement's order and forgets the sort.
    rows.open(rows.snapshot());
    QCOMPARE(shownIds(rows), ids({1, 2, 3, 4}));
    QCOMPARE(rows.shownRows().value(0, u"id"_s).toLongLong(), 1);
    QCOMPARE(rows.sortOrder(), Order::None);
    // After reopening, one click on the same column gives ascending even when the last state was
    // descending (for example in the {2, 2} row).
    rows.titleClicked(clicks.last());
    QCOMPARE(rows.sortOrder(), Order::Ascending);
}

void TestLists::sortIsStableInBothDirections()
{
    // Many rows with few names, interleaved in the statement: equal names keep
    // the statement's order whichever way the list is sorted.
    const QStringList names{u"螺丝"_s, u"扳手"_s, u"钉子"_s};
    std::vector<std::tuple<qint64, QString, QString, qint64>> statement;
    for (int i = 0; i < 300; ++i)
        statement.emplace_back(i + 1, QString::number(i % 7), names[(i * 7 + i / 5) % 3], 0);
    GridRows rows;
    rows.setColumns(goodsColumns());
    rows.open(goods(statement));
    // Compares each shown row with the one above it. Equal names must have increasing ids in both
    // directions, so a descending sort does not reverse ties. Different names must follow pinyin
    // order in the requested direction.
    auto check = [&rows](bool ascending) {
        for (int r = 1; r < rows.rowCount(); ++r) {
            const QString previous = rows.text(r - 1, 2);
            const QString name = rows.text(r, 2);
            if (previous == name) {
                QVERIFY2(rows.value(r - 1, u"id"_s).toLongLong() < rows.value(r, u"id"_s).toLongLong(),
                         "equal names out of the statement's order");
            } else {
                // 扳手 banshou, 钉子 dingzi, 螺丝 luosi
                const QStringList order{u"扳手"_s, u"钉子"_s, u"螺丝"_s};
                // When sorting descending this expects the earlier row's name to come later in
                // pinyin order.
                QCOMPARE(order.indexOf(previous) < order.indexOf(name), ascending);
            }
        }
    };
    rows.titleClicked(2);
    check(true);
    rows.titleClicked(2);
    check(false);
    // Every sort starts from the statement's order, not from the previous
    // sort: by code first, then by name, gives the same as by name alone.
    rows.titleClicked(1);
    rows.titleClicked(2);
    check(true);
}

void TestLists::sortComparesByKind_data()
{
    // Only the ascending ids are listed. The descending case expects the exact reverse, which
    // holds because no two rows tie in any of these columns.
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<qint64>>("ascending");

    // decimals: 10, -2, 9.5, empty, 100 -> empty, -2, 9.5, 10, 100
    QTest::newRow("decimals as numbers") << 3 << ids({4, 2, 3, 1, 5});
    // codes "10", "010", "9", "", "100" -> "", "010", "10", "100", "9"
    QTest::newRow("codes as texts") << 1 << ids({4, 2, 1, 5, 3});
    // 张三 zhang, 阿强 a, 白云 bai, "", 陈皮 chen: pinyin, not code points
    QTest::newRow("Chinese in pinyin order") << 2 << ids({4, 2, 3, 5, 1});
}

void TestLists::sortComparesByKind()
{
    QFETCH(int, column);
    QFETCH(QList<qint64>, ascending);

    // Four cells per row. Row 4 has an empty code and a null name and quantity, and the expected
    // orders put it first when ascending and last when descending. The quantities read 10, -2,
    // 9.5, 100.
    std::vector<QVariant> cells = {
        qint64(1), u"10"_s,  u"张三"_s, qint64(100000), qint64(2), u"010"_s, u"阿强"_s, qint64(-20000),
        qint64(3), u"9"_s,   u"白云"_s, qint64(95000),  qint64(4), u""_s,    QVariant(), QVariant(),
        qint64(5), u"100"_s, u"陈皮"_s, qint64(1000000)};
    GridRows rows;
    rows.setColumns(goodsColumns());
    rows.open(Snapshot({u"id"_s, u"txm"_s, u"ppgg"_s, u"kcsl"_s}, cells));
    rows.sort(column, Order::Ascending);
    QCOMPARE(shownIds(rows), ascending);
    // Building the expected order from reversed iterators checks that empties go last when
    // descending.
    rows.sort(column, Order::Descending);
    QList<qint64> descending(ascending.rbegin(), ascending.rend());
    QCOMPARE(shownIds(rows), descending);

    // Counters 2 and 10 compare as numbers.
    GridRows counters;
    // Only a field and a title are given here, so the column's width is left at its default.
    counters.setColumns({{u"id"_s, u"序号"_s}});
    // Compared as texts, the order would be 10, 2, 33. Compared as numbers it is 2, 10, 33.
    counters.open(Snapshot({u"id"_s}, {qint64(10), qint64(2), qint64(33)}));
    counters.sort(0, Order::Ascending);
    QCOMPARE(shownIds(counters), ids({2, 10, 33}));
}

// ---- the grid --------------------------------------------------------------

void TestLists::gridSortsAndBoldsAcrossRequery()
{
    FreshShop shop;
    addGoods(shop.db(), u"003"_s, u"扳手"_s, 10000);
    addGoods(shop.db(), u"001"_s, u"螺丝"_s, 20000);
    addGoods(shop.db(), u"002"_s, u"阿胶"_s, 30000);

    ListGrid grid;
    // Checks the grid model's consistency while the test sorts and re-queries, and turns any
    // breach into a QtTest failure.
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setColumns(goodsColumns());
    grid.open(shop.db(), goodsStatement());
    auto names = [&grid] {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out << grid.model()->index(r, 2).data().toString();
        return out;
    };
    // Before any click the rows keep the insertion order, and no title is bold.
    QCOMPARE(names(), (QStringList{u"扳手"_s, u"螺丝"_s, u"阿胶"_s}));
    QVERIFY(boldColumns(grid).isEmpty());

    // Through the header, as the operator clicks it.
    QHeaderView *titles = grid.horizontalHeader();
    // The header must be shown and laid out before sectionViewportPosition() and a synthetic click
    // can hit the right section.
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // A point 20 pixels inside the name title, halfway down the header.
    const QPoint nameTitle(titles->sectionViewportPosition(2) + 20, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, nameTitle);
    QCOMPARE(names(), (QStringList{u"阿胶"_s, u"扳手"_s, u"螺丝"_s}));
    QCOMPARE(boldColumns(grid), QList<int>{2});
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, nameTitle);
    QCOMPARE(names(), (QStringList{u"螺丝"_s, u"扳手"_s, u"阿胶"_s}));
    QCOMPARE(boldColumns(grid), QList<int>{2});

    // Another title: the previous one goes back to regular.
    grid.titleClick(1);
    QCOMPARE(names(), (QStringList{u"螺丝"_s, u"阿胶"_s, u"扳手"_s}));
    QCOMPARE(boldColumns(grid), QList<int>{1});
    // Two clicks leave the name column sorted descending when the query runs again.
    grid.titleClick(2);
    grid.titleClick(2);

    // Re-querying: the statement's order, the bold title as it was, and the
    // next click on it ascending.
    addGoods(shop.db(), u"004"_s, u"钉子"_s, 0);
    grid.open(shop.db(), goodsStatement());
    // The new query comes back in the statement's order even though a sort was active. Only the
    // bold title survives.
    QCOMPARE(names(), (QStringList{u"扳手"_s, u"螺丝"_s, u"阿胶"_s, u"钉子"_s}));
    QCOMPARE(boldColumns(grid), QList<int>{2});
    grid.titleClick(2);
    // In pinyin order: ajiao, banshou, dingzi, luosi.
    QCOMPARE(names(), (QStringList{u"阿胶"_s, u"扳手"_s, u"钉子"_s, u"螺丝"_s}));
}

void TestLists::gridIgnoresClicksWhenClosedOrUnsortable()
{
    FreshShop shop;
    addGoods(shop.db(), u"1"_s, u"螺丝"_s, 0);
    addGoods(shop.db(), u"2"_s, u"扳手"_s, 0);

    ListGrid closed;
    closed.setColumns(goodsColumns());
    // Counts rowsChanged so the test can show that a click on a grid that was never opened emits
    // nothing.
    QSignalSpy closedSpy(&closed, &ListGrid::rowsChanged);
    closed.titleClick(2);
    QVERIFY(boldColumns(closed).isEmpty());
    QCOMPARE(closedSpy.count(), 0);
    QVERIFY(!closed.isOpen());

    ListGrid fixed;
    fixed.setColumns(goodsColumns());
    // Set before open(). Title clicks then neither reorder the rows nor bold any title.
    fixed.setSortable(false);
    fixed.open(shop.db(), goodsStatement());
    fixed.titleClick(2);
    QVERIFY(boldColumns(fixed).isEmpty());
    QCOMPARE(fixed.model()->index(0, 2).data().toString(), u"螺丝"_s);

    // A statement that fails leaves the grid closed and says why.
    ListGrid broken;
    broken.setColumns(goodsColumns());
    // The grid is opened successfully first, so the checks after the failure show that a failing
    // open closes a grid that was already open and empties it.
    broken.open(shop.db(), goodsStatement());
    // ListGrid::open() reports the failure by throwing DbError. ListWindow::query() instead
    // returns false and shows a message (see frameCounterPanelsAndEsc).
    QVERIFY_THROWS_EXCEPTION(DbError, broken.open(shop.db(), u"SELECT * FROM nosuchtable"_s));
    QVERIFY(!broken.isOpen());
    QCOMPARE(broken.rowCount(), 0);
}

void TestLists::gridRefreshKeepsSortAndPlace()
{
    FreshShop shop;
    // Every code is "-", so only the name column tells the rows apart.
    for (const QString &name : {u"扳手"_s, u"螺丝"_s, u"阿胶"_s, u"钉子"_s})
        addGoods(shop.db(), u"-"_s, name, 0);
    ListGrid grid;
    grid.setColumns(goodsColumns());
    grid.open(shop.db(), goodsStatement());
    grid.titleClick(2);
    grid.titleClick(2);  // 螺丝 钉子 扳手 阿胶
    // In the descending name order, row 1 is 钉子.
    grid.setCurrentRow(1);
    QCOMPARE(grid.currentValue(u"ppgg"_s).toString(), u"钉子"_s);
    // The current row stays on its record through a sort.
    grid.titleClick(3);
    QCOMPARE(grid.currentValue(u"ppgg"_s).toString(), u"钉子"_s);
    grid.titleClick(2);
    grid.titleClick(2);
    grid.setCurrentRow(1);

    // The window's own change: the sort stays and the place is kept.
    addGoods(shop.db(), u"-"_s, u"铁锤"_s, 0);  // tie chui
    grid.refresh();
    QCOMPARE(grid.rows().sortOrder(), Order::Descending);
    QStringList names;
    for (int r = 0; r < grid.rowCount(); ++r)
        names << grid.rows().text(r, 2);
    QCOMPARE(names, (QStringList{u"铁锤"_s, u"螺丝"_s, u"钉子"_s, u"扳手"_s, u"阿胶"_s}));
    // Refresh keeps the row index, not the record. Row 1 is now 螺丝, while a sort would have
    // followed 钉子.
    QCOMPARE(grid.currentRow(), 1);
    // selectWhere() moves the current row to the matching record and returns true. It returns
    // false, with no row to move to, when nothing matches.
    QVERIFY(grid.selectWhere(u"ppgg"_s, u"阿胶"_s));
    QCOMPARE(grid.currentRow(), 4);
    QVERIFY(!grid.selectWhere(u"ppgg"_s, u"没有"_s));
}

void TestLists::gridCellsAlignmentAndRowColours()
{
    ListGrid grid;
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto columns = goodsColumns();
    columns[0].hidden = true;
    columns[1].alignment = Qt::AlignHCenter;
    grid.setColumns(columns);
    // The rule runs per row and returns a RowLook. Here it gives red text for a negative quantity
    // and a yellow background for an empty code. A part of the look left unset is reported as no
    // value at all.
    grid.setRowRule([](const GridRow &row) {
        RowLook look;
        if (row.decimal(u"kcsl"_s).isNegative())
            look.text = Qt::red;
        if (row.text(u"txm"_s).isEmpty())
            look.background = Qt::yellow;
        return look;
    });
    // openRows() takes a snapshot directly, without a database. Row 1 has quantity -1.25, and row
    // 2 has an empty code.
    grid.openRows(goods({{1, u"007"_s, u"螺丝"_s, -12500}, {2, QString(), u"扳手"_s, 30000}}));

    QAbstractItemModel *m = grid.model();
    QVERIFY(grid.isColumnHidden(0));
    QCOMPARE(grid.columnWidth(2), 160);
    QCOMPARE(m->index(0, 3).data().toString(), u"-1.25"_s);
    QCOMPARE(m->index(0, 1).data().toString(), u"007"_s);
    auto align = [m](int row, int column) {
        return m->index(row, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    // By default numbers align right and texts align left. An alignment set on the column replaces
    // the horizontal part. Vertical centring is always added.
    QCOMPARE(align(0, 3), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(align(0, 2), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(align(0, 1), Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), u"商品名称"_s);

    QCOMPARE(m->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A look part the rule did not set yields an invalid QVariant, not a default colour.
    QVERIFY(!m->index(0, 2).data(Qt::BackgroundRole).isValid());
    QVERIFY(!m->index(1, 2).data(Qt::ForegroundRole).isValid());
    QCOMPARE(m->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    // The rule follows its row through a sort.
    grid.titleClick(3);
    QCOMPARE(m->index(0, 2).data().toString(), u"螺丝"_s);
    // Descending moves 螺丝 to row 1, and it is still red: the look is worked out for the record,
    // not for its row index.
    grid.titleClick(3);
    QCOMPARE(m->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Column widths and hidden columns survive the sorts.
    QCOMPARE(grid.columnWidth(2), 160);
    QVERIFY(grid.isColumnHidden(0));
}

// A grid asked to keep its columns in sight narrows them to the room it has,
// the widest most and none below its title; with room it keeps its own
// widths, and once the operator drags a border the widths are his.
void TestLists::gridFitsItsColumnsWhenAsked()
{
    // The widths add up to 360, more than the 300-pixel grid can show.
    const std::vector<GridColumn> columns = goodsColumns();  // 40 + 80 + 160 + 80
    ListGrid grid;
    grid.setColumns(columns);
    grid.openRows(goods({{1, u"001"_s, u"螺丝"_s, 0}, {2, u"002"_s, u"扳手"_s, 0}}));
    grid.setFitColumns(true);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const auto widths = [&grid] {
        QList<int> out;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            out << grid.columnWidth(c);
        return out;
    };
    // A column counts as fitted when it is no wider than its own width and no narrower than its
    // title's text in the header font, and all the columns together fit in the viewport.
    const auto inSight = [&] {
        int sum = 0;
        for (int c = 0; c < int(columns.size()); ++c) {
            const int w = grid.columnWidth(c);
            const int title =
                grid.horizontalHeader()->fontMetrics().horizontalAdvance(columns[size_t(c)].title);
            if (w > columns[size_t(c)].width || w < title)
                return false;
            sum += w;
        }
        return sum <= grid.viewport()->width();
    };
    QVERIFY2(inSight(), qPrintable(QDebug::toString(widths())));
    // Retried until the layout settles. A maximum of 0 means there is no horizontal scrolling.
    QTRY_COMPARE(grid.horizontalScrollBar()->maximum(), 0);
    // The narrowing falls hardest on the widest column. The name column gives up more pixels than
    // the code column does.
    QVERIFY(160 - grid.columnWidth(2) > 80 - grid.columnWidth(1));  // the name gave most

    // Rows opened again and a sort keep the fit.
    grid.openRows(goods({{3, u"003"_s, u"钉子"_s, 0}}));
    grid.titleClick(2);
    QVERIFY(inSight());

    // With room, the columns' own widths; narrower again, fitted again.
    grid.resize(600, 200);
    // At 600 pixels the 360 needed fits, so each column gets back exactly its own width.
    QCOMPARE(widths(), (QList<int>{40, 80, 160, 80}));
    grid.resize(280, 200);
    QVERIFY(inSight());
    QTRY_COMPARE(grid.horizontalScrollBar()->maximum(), 0);

    // The operator's widths are not undone.
    grid.setColumnWidth(2, 150);
    grid.resize(320, 200);
    QCOMPARE(grid.columnWidth(2), 150);

    // Not asked: a grid keeps its own widths (and scrolls).
    ListGrid plain;
    plain.setColumns(columns);
    plain.resize(300, 200);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    // Without setFitColumns() the name column keeps 160 even though the columns overflow.
    QCOMPARE(plain.columnWidth(2), 160);
    // Its size hint asks for all of them.
    QVERIFY(plain.sizeHint().width() >= 360);
}

void TestLists::enterAndDoubleClickChooseARow()
{
    ListGrid grid;
    grid.setColumns(goodsColumns());
    grid.openRows(goods({{1, u"1"_s, u"螺丝"_s, 0}, {2, u"2"_s, u"扳手"_s, 0}}));
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy chosen(&grid, &ListGrid::rowChosen);
    // The grid starts on row 0, so Down moves to row 1. Return then chooses that row.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.currentRow(), 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    const QRect cell = grid.visualRect(grid.model()->index(0, 2));
    // A double click is a press, a release, then the double click itself.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(chosen.count(), 2);
    // The double click also made its row current.
    QCOMPARE(grid.currentRow(), 0);
    // Below the last row there is nothing to choose.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, 190));
    QCOMPARE(chosen.count(), 2);
}

// ---- the frame ---------------------------------------------------------------

void TestLists::frameCounterPanelsAndEsc()
{
    FreshShop shop;
    addGoods(shop.db(), u"1"_s, u"螺丝"_s, 0);
    addGoods(shop.db(), u"2"_s, u"扳手"_s, 0);

    // Deleted on close. The QPointer turns null once Esc has closed and deleted the window.
    auto *w = new ListWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ListWindow> alive(w);
    w->setWindowTitle(u"商品资料"_s);
    w->grid()->setColumns(goodsColumns());
    int pressed = 0;
    QPushButton *b = w->addButton(u"查询"_s, [&pressed] { ++pressed; }, u"SB77"_s);
    QCOMPARE(b->objectName(), u"SB77"_s);
    // Before any query the count reads 0.
    w->showRecordCount();
    QCOMPARE(w->recordCountText(), u"记录数：0"_s);
    QVERIFY(w->query(shop.db(), goodsStatement()));
    QCOMPARE(w->recordCountText(), u"记录数：2"_s);
    // The parameters in the list are bound to the statement's placeholders.
    QVERIFY(w->query(shop.db(), u"SELECT id, txm, ppgg, kcsl FROM sp WHERE ppgg = ?"_s, {u"扳手"_s}));
    QCOMPARE(w->recordCountText(), u"记录数：1"_s);
    b->click();
    QCOMPARE(pressed, 1);

    {
        ScriptedMessages messages;
        // Unlike ListGrid::open(), a failing query returns false. It shows one message captioned
        // "错误" and resets the count to 0.
        QVERIFY(!w->query(shop.db(), u"SELECT * FROM nosuchtable"_s));
        QCOMPARE(messages.shown().size(), size_t(1));
        QCOMPARE(messages.shown()[0].caption, u"错误"_s);
        QCOMPARE(w->recordCountText(), u"记录数：0"_s);
    }

    // Panel 0 carries its own label. A panel index beyond those shown reads as an empty string.
    w->showPanels(5);
    QCOMPARE(w->panelText(0), u"总计"_s);
    w->setPanelText(2, u"120.5"_s);
    QCOMPARE(w->panelText(2), u"120.5"_s);
    QCOMPARE(w->panelText(7), QString());

    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    // Esc on the grid closes the window. The deletion is deferred, so the check waits for the
    // pointer to clear.
    QTRY_VERIFY(alive.isNull());

    // Inside a picker dialog, Esc and "关闭" close the dialog.
    QDialog picker;
    auto *inside = new ListWindow(&picker);
    (new QVBoxLayout(&picker))->addWidget(inside);
    // closeWindow() is called from the button, so it is checked the same way as Esc.
    inside->addButton(u"关闭"_s, [inside] { inside->closeWindow(); });
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    inside->grid()->setFocus();
    QTest::keyClick(inside->grid(), Qt::Key_Escape);
    // Inside a dialog, Esc rejects and hides the whole dialog, not only the embedded list.
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QVERIFY(!picker.isVisible());
    picker.show();
    // The dialog is shown again first, so this button click is checked on its own.
    inside->findChild<QPushButton *>(u"关闭"_s)->click();
    QVERIFY(!picker.isVisible());
}

void TestLists::closedListAnswersWithItsOwnMessage()
{
    ScriptedMessages messages;
    ListWindow w;
    w.grid()->setColumns(goodsColumns());
    // With no rows opened, checkOpen() fails and shows the default message.
    QVERIFY(!w.checkOpen());
    QCOMPARE(messages.last(), u"数据表未打开，请先查询！"_s);

    // The custom text replaces the default for every check that follows, including the one
    // exportGrid() makes.
    w.setClosedMessage(u"统计表未打开，请先统计！"_s);
    w.exportGrid();
    QCOMPARE(messages.shown().size(), size_t(2));
    QCOMPARE(messages.shown()[1].text, u"统计表未打开，请先统计！"_s);
    QCOMPARE(messages.shown()[1].caption, u"警告"_s);
    QCOMPARE(messages.shown()[1].icon, msg::Icon::Warning);
    QVERIFY(m_opened.isEmpty());
    // The refused export left no file and no opener call. The folder is either missing or empty.
    QVERIFY(!QDir(gridexport::folder()).exists() || QDir(gridexport::folder()).isEmpty());
}

// ---- the export ---------------------------------------------------------------

void TestLists::exportCellByCell()
{
    ScriptedMessages messages;
    ListWindow w;
    w.setWindowTitle(u"商品资料"_s);
    auto columns = goodsColumns();
    columns[0].hidden = true;  // the id: an empty spreadsheet column A
    w.grid()->setColumns(columns);
    // The codes and names carry leading and trailing spaces that the sheet must drop. Code "00123"
    // must keep its leading zeros. The quantities read -12.5, 3 and 0.
    w.grid()->openRows(goods({{7, u"  00123 "_s, u"不锈钢螺丝 M6*20"_s, -125000},
                              {8, u"0"_s, u"  扳手  "_s, 30000},
                              {9, QString(), QString(), 0}}));
    w.grid()->titleClick(3);  // by quantity: 7, 9, 8
    // Row 1 holds id 9. The export must leave it current.
    w.grid()->setCurrentRow(1);
    w.exportGrid();

    // A successful export shows no message at all. Any message found is printed in the failure.
    QVERIFY2(messages.shown().empty(), qPrintable(messages.texts().join(u'|')));
    QCOMPARE(m_opened.size(), 1);
    const QString path = m_opened[0];
    QVERIFY(path.startsWith(gridexport::folder() + u'/'));
    QVERIFY(QFileInfo(path).fileName().startsWith(u"商品资料_"_s));
    QVERIFY(path.endsWith(u".xlsx"_s));
    const auto sheet = xlsxread::readFirstSheet(path);
    QVERIFY(sheet);

    const QStringList expected[] = {
        {QString(), u"编码"_s, u"商品名称"_s, u"库存数量"_s},
        {QString(), u"00123"_s, u"不锈钢螺丝 M6*20"_s, u"-12.5"_s},
        {QString(), QString(), QString(), u"0"_s},
        {QString(), u"0"_s, u"扳手"_s, u"3"_s},
    };
    // One title row plus three data rows. The reader numbers rows and columns from 1.
    QCOMPARE(sheet->lastRow, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(sheet->cell(r + 1, c + 1), expected[r][c]);
    // Nothing at all in the hidden column; every visible column formatted as
    // text, and so is every cell written.
    for (int r = 1; r <= 4; ++r) {
        // The hidden column has no cell entries at all, not even empty ones, while every written
        // cell in the visible columns is text-formatted.
        QVERIFY(!sheet->cells.contains(xlsxread::Sheet::reference(r, 1)));
        for (int c = 2; c <= 4; ++c)
            QCOMPARE(sheet->cellFormat(r, c), xlsxread::TextFormat);
    }
    QVERIFY(!sheet->columnFormats.contains(1));
    for (int c = 2; c <= 4; ++c)
        QCOMPARE(sheet->columnFormats.value(c), xlsxread::TextFormat);

    // The list is as it was: its order and its current row.
    QCOMPARE(w.grid()->rows().text(0, 2), u"不锈钢螺丝 M6*20"_s);
    QCOMPARE(w.grid()->currentRow(), 1);
}

void TestLists::exportOfEmptyListHasTitlesOnly()
{
    ScriptedMessages messages;
    FreshShop shop;
    ListWindow w;
    w.setWindowTitle(u"库存明细表"_s);
    w.grid()->setColumns(goodsColumns());
    QVERIFY(w.query(shop.db(), goodsStatement()));
    // The query succeeds on an empty table, so the export still runs.
    QCOMPARE(w.grid()->rowCount(), 0);
    w.exportGrid();
    QVERIFY(messages.shown().empty());
    QCOMPARE(m_opened.size(), 1);
    const auto sheet = xlsxread::readFirstSheet(m_opened[0]);
    QVERIFY(sheet);
    QCOMPARE(sheet->lastRow, 1);
    // Four title cells, column A's 序号 among them, because no column is hidden here.
    QCOMPARE(sheet->cells.size(), 4);
    QCOMPARE(sheet->cell(1, 1), u"序号"_s);
    QCOMPARE(sheet->cell(1, 4), u"库存数量"_s);
}

void TestLists::exportOfLongListFollowsGridOrder()
{
    // Long enough for the worker thread and the progress dialog to matter.
    const int n = 30000;
    std::vector<std::tuple<qint64, QString, QString, qint64>> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.emplace_back(i + 1, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                          u"螺丝"_s, qint64((i * 7919) % 1000) * 100);
    ScriptedMessages messages;
    ListWindow w;
    w.setWindowTitle(u"库存明细表"_s);
    w.grid()->setColumns(goodsColumns());
    w.grid()->openRows(goods(rows));
    w.grid()->titleClick(3);
    // Two clicks: descending by quantity.
    w.grid()->titleClick(3);
    // The program's own timers keep running while the sheet is written.
    int ticks = 0;
    int ticksWhenWritten = -1;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // Ticks every 10 ms. If exportGrid() kept events from running, ticks would still be 0 when the
    // opener is called.
    timer.start(10);
    // Records how many ticks had passed when the finished sheet was handed over. exportGrid() has
    // returned by the time the check below reads it.
    gridexport::setOpener([&](const QString &path) {
        ticksWhenWritten = ticks;
        m_opened << path;
        return true;
    });
    w.exportGrid();
    QVERIFY2(ticksWhenWritten > 0, "the event loop stood still during the export");
    QVERIFY(messages.shown().empty());
    QCOMPARE(m_opened.size(), 1);
    const auto sheet = xlsxread::readFirstSheet(m_opened[0]);
    QVERIFY(sheet);
    QCOMPARE(sheet->lastRow, n + 1);
    const GridRows &shown = w.grid()->rows();
    // Rows from the start, the middle and the end are compared with the grid's text. Sheet row r +
    // 2 matches grid row r because row 1 holds the titles. The name column is skipped, since every
    // name is the same.
    for (int r : {0, 1, 2, n / 2, n - 1}) {
        QCOMPARE(sheet->cell(r + 2, 1), shown.text(r, 0));
        QCOMPARE(sheet->cell(r + 2, 2), shown.text(r, 1));
        QCOMPARE(sheet->cell(r + 2, 4), shown.text(r, 3));
    }
    // 99900 shown as 9.99 comes first under the descending sort.
    QCOMPARE(sheet->cell(2, 4), u"9.99"_s);  // the largest quantity first
}

void TestLists::exportWithoutSpreadsheetProgram()
{
    // The opener reports failure, which stands for a machine with no spreadsheet program.
    gridexport::setOpener([this](const QString &path) {
        m_opened << path;
        return false;
    });
    ScriptedMessages messages;
    ListWindow w;
    w.setWindowTitle(u"销售明细表"_s);
    w.grid()->setColumns(goodsColumns());
    w.grid()->openRows(goods({{1, u"1"_s, u"螺丝"_s, 0}, {2, u"2"_s, u"扳手"_s, 0}}));
    w.grid()->titleClick(2);
    w.exportGrid();
    QCOMPARE(messages.shown().size(), size_t(1));
    QCOMPARE(messages.shown()[0].text, u"电脑没有安装Microsoft Excel，不可导出！"_s);
    QCOMPARE(messages.shown()[0].caption, u"警告"_s);
    QCOMPARE(messages.shown()[0].icon, msg::Icon::Warning);
    // No sheet left behind, and the list unchanged.
    QCOMPARE(m_opened.size(), 1);
    // After the failed open the written file is removed. The warning above is the only trace.
    QVERIFY(!QFile::exists(m_opened[0]));
    QCOMPARE(w.grid()->rows().sortOrder(), Order::Ascending);
    QCOMPARE(w.grid()->rowCount(), 2);
}

void TestLists::exportThatCannotWrite()
{
    // The export folder's place is taken by a file: nothing can be written.
    const QString blocker = QDir(m_exportDir->path()).filePath(u"blocked"_s);
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    gridexport::setFolder(blocker + u"/导出数据"_s);
    ScriptedMessages messages;
    ListWindow w;
    w.grid()->setColumns(goodsColumns());
    w.grid()->openRows(goods({{1, u"1"_s, u"螺丝"_s, 0}}));
    w.exportGrid();
    // Exactly one information message. The opener is never reached.
    QCOMPARE(messages.texts(), QStringList{u"数据导出失败！"_s});
    QCOMPARE(messages.shown()[0].caption, u"提示"_s);
    QCOMPARE(messages.shown()[0].icon, msg::Icon::Information);
    QVERIFY(m_opened.isEmpty());

    // The writer itself reports a file it cannot make.
    GridRows rows = w.grid()->rows();
    // write() returns a value only when it fails, so has_value() here means the error was
    // reported.
    QVERIFY(sheetexport::write(blocker + u"/x.xlsx"_s, rows).has_value());
}

void TestLists::reservedNamesAreUnique()
{
    const QString folder = QDir(m_exportDir->path()).filePath(u"导出数据"_s);
    // A fixed moment, so the timestamp in the names can be compared exactly.
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 8, 7));
    // The '/' and ':' in the title become '_'. A second reservation at the same moment gets a "_2"
    // suffix. Both files already exist after the calls, which is what keeps the names apart.
    const QString first = sheetexport::reserveFile(folder, u"采购/明细:表"_s, at);
    const QString second = sheetexport::reserveFile(folder, u"采购/明细:表"_s, at);
    QCOMPARE(QFileInfo(first).fileName(), u"采购_明细_表_20240305_090807.xlsx"_s);
    QCOMPARE(QFileInfo(second).fileName(), u"采购_明细_表_20240305_090807_2.xlsx"_s);
    QVERIFY(QFile::exists(first) && QFile::exists(second));
    // The export folder is the 导出数据 subfolder of the given base.
    QCOMPARE(sheetexport::folderIn(u"/opt/shop"_s), u"/opt/shop/导出数据"_s);
}

// The table the statistics add up in: keys of every length (the empty one,
// ones sharing long beginnings) found again with their values after the
// table has grown many times over, numbered in the order they came.
void TestLists::keyTableFindsEveryKeyAfterGrowing()
{
    struct Sum {
        qint64 n;
        uint32_t first;
    };
    // Multiples of 3 get digits only, and the others get i % 40 'x's before the number. For
    // example, 3 gives "3", 5 gives "xxxxx5" and 43 gives "xxx43". No key is empty, and many share
    // long runs of 'x'.
    const auto keyOf = [](int i) {
        std::string k = i % 3 == 0 ? std::string() : std::string(size_t(i % 40), 'x');
        return k + std::to_string(i);
    };
    // The table starts small, so 50000 keys force it to grow many times.
    KeyTable<Sum> table(4);
    const int count = 50000;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < count; ++i) {
            const std::string k = keyOf(i);
            // at() returns the existing entry or inserts the given initial one. In round two every
            // key already exists, so first stays i and n becomes i + i = 2i.
            Sum &s = table.at(k, table.hashOf(k), Sum{0, uint32_t(i)});
            s.n += i;
        }
    // The overload without a hash inserts the empty key, which differs from every keyOf() result,
    // as one new entry with n = 7 + 1 = 8.
    table.at(std::string_view(), Sum{7, 0}).n += 1;
    QCOMPARE(table.size(), size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        // Entries are numbered in the order their keys first came in, and each key is read back as
        // a view.
        QCOMPARE(table.key(size_t(i)), std::string_view(keyOf(i)));
        QCOMPARE(table.value(size_t(i)).n, qint64(2) * i);
        QCOMPARE(table.value(size_t(i)).first, uint32_t(i));
    }
    QCOMPARE(table.key(size_t(count)), std::string_view());
    QCOMPARE(table.value(size_t(count)).n, qint64(8));
}

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
