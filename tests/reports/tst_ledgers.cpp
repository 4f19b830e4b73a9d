// The ledger reports: the detail, statistics and drill-down statements over
// a small hand-made ledger of each kind, the windows as the administrator and
// as another operator sees them (grid, sums, print, export), the printed forms
// read back from PDF, the export of a list longer than a sheet, and the
// indexes of the reports.
#include "TestSupport.h"
#include "XlsxReader.h"

#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/lists/SheetExport.h"
#include "core/money/Decimal.h"
#include "core/reports/Ledgers.h"
#include "report/ReportLayout.h"
#include "ui/GridExport.h"
#include "ui/ListGrid.h"
#include "windows/purchasing/Ucgfx1.h"
#include "windows/purchasing/Ucghz1.h"
#include "windows/sales/Uxsfx1.h"
#include "windows/sales/Uxshz1.h"
#include "windows/stock/Urkfx1.h"
#include "windows/stock/Urkhz1.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace ledgers;

namespace {

// Each test starts from a new shop in init, where fill puts the same seven rows into all three
// ledgers, and the ledgers functions' queries and the windows are checked against numbers worked
// out by hand from those rows. units turns decimal text into the integer units the columns hold.
// insert binds a row's fields in column order, with a fixed price of 1 and, for ledgers with cost,
// the cost and the amount less cost. numbers, groups and shortest read a ListQuery's first page
// back as document numbers or group lines, so expected values compare as plain strings. Windows
// take a WindowContext built from the shop and a Session whose operator name decides what they
// show; the tests read their messages from m_messages, and cleanup deletes leftover report windows
// before the shop goes.
qint64 units(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).units();
}

// One ledger row: number, date, partner, handler, code, name, unit, quantity,
// price, amount (and for sales cost and profit: amount less cost).
struct Row {
    const char *dh, *rq, *partner, *jsr, *txm, *ppgg, *dw, *sl, *je;
    // Defaults to zero; insert reads it only for ledgers with cost, where it is bound and also
    // used to work out maoli.
    const char *cbje = "0";
};

void insert(const QSqlDatabase &db, const LedgerDescriptor &d, const Row &r)
{
    const QString partner = QString::fromUtf8(r.partner);
    // The binds follow the column list below; the price jg is always 1 unit, while sl and je are
    // parsed from their text.
    sql::Binds b{QString::fromUtf8(r.dh), QString::fromUtf8(r.rq), partner,
                 QString::fromUtf8(r.jsr), QString::fromUtf8(r.txm), QString::fromUtf8(r.ppgg),
                 QString::fromUtf8(r.dw), units(r.sl), units("1"), units(r.je)};
    // The partner column's name comes from the descriptor, so one insert serves all three tables.
    QString columns = u"dh, rq, "_s + d.partnerColumn + u", jsr, txm, ppgg, dw, sl, jg, je"_s;
    QString values = u"?, ?, ?, ?, ?, ?, ?, ?, ?, ?"_s;
    // Only ledgers with cost get cbje and maoli, each with its own placeholder and bind.
    if (d.withCost) {
        columns += u", cbje, maoli"_s;
        values += u", ?, ?"_s;
        b.push_back(units(r.cbje));
        // maoli is je less cbje in units; for D1 that is 200 - 120 = 80.
        b.push_back(units(r.je) - units(r.cbje));
    }
    // Table and column names are spliced into the text; only the values go through binds.
    sql::exec(db, u"INSERT INTO "_s + d.table + u" ("_s + columns + u") VALUES ("_s + values + u")"_s, b);
}

// The same rows go into each ledger; the partner is a customer, a supplier
// or a reason as the ledger has it.
const std::vector<Row> &rows()
{
    // Quantities sum to 20 over all rows and to 17 in March; March amounts sum to 425 and costs to
    // 251, the totals the window tests expect. D6 is used twice, and D4 puts A1 in a second unit,
    // so the duplicate numbers and the grouping by unit get tested.
    static const std::vector<Row> all = {
        {"D1", "2026-03-01", "O'Brien", "张三", "A1", "螺丝 M6", "个", "10", "200", "120"},
        {"D2", "2026-03-02", "李记", "李四", "A1", "螺丝 M6", "个", "5", "100", "60"},
        {"D3", "2026-03-03", "O'Brien", "张三", "A1", "螺丝 M6", "个", "-2", "-40", "-24"},
        {"D4", "2026-03-03", "李记", "张三", "A1", "螺丝 M6", "盒", "1", "90", "50"},
        {"D5", "2026-03-31", "李记", "李四", "B7", "扳手 8寸", "把", "3", "75", "45"},
        {"D6", "2026-04-01", "O'Brien", "李四", "B7", "扳手 8寸", "把", "-1", "-25", "-15"},
        {"D6", "2026-04-01", "O'Brien", "李四", "A1", "螺丝 M6", "个", "4", "80", "48"},
    };
    return all;
}

QStringList numbers(const QSqlDatabase &db, const ListQuery &q)
{
    // One page of up to 1000 rows in the query's own order is more than the fixtures hold, so the
    // whole result comes back.
    const Snapshot s = q.page(db, q.order(), 0, 1000);
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r)
        out << s.value(r, u"dh"_s).toString();
    return out;
}

QString shortest(const QVariant &units)
{
    // Stored units go back to the shortest decimal text, so a quantity sum of -3 compares as "-3".
    return Decimal::fromUnits(units.toLongLong()).toShortest();
}

// The statistics rows as "fenzu|txm|dw|zsl|zje", in their order.
QStringList groups(const QSqlDatabase &db, const ListQuery &q)
{
    const Snapshot s = q.page(db, q.order(), 0, 1000);
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r)
        out << QStringList{s.value(r, u"fenzu"_s).toString(), s.value(r, u"txm"_s).toString(),
                           s.value(r, u"dw"_s).toString(), shortest(s.value(r, u"zsl"_s)),
                           shortest(s.value(r, u"zje"_s))}
                   .join(u'|');
    return out;
}

// Every statement test runs once per ledger, since fill gives all three the same rows.
const Ledger kLedgers[] = {Ledger::Sales, Ledger::Purchases, Ledger::Movements};

}  // namespace

// Registering these types lets QFETCH carry them through the data-driven tests.
Q_DECLARE_METATYPE(ledgers::Filter)
Q_DECLARE_METATYPE(ledgers::Grouping)
Q_DECLARE_METATYPE(ledgers::Ledger)

class TestLedgers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init and cleanup run around every test function, so each one starts from a new shop holding
    // only the seven rows.
    void init();
    void cleanup();

    void detailFilters_data();
    void detailFilters();
    void openingDayIsTheLedgerDate();
    void statistics_data();
    void statistics();
    void drillDown_data();
    void drillDown();

    void onlyTheAdministratorSeesCost_data();
    void onlyTheAdministratorSeesCost();
    void statisticsDrillIntoTheirDetailWindow_data();
    void statisticsDrillIntoTheirDetailWindow();
    void statisticsShowTheirBeginningFirst();
    void actionsWithoutAResultAreRefused();
    void formsPrintTheirCallersWords_data();
    void formsPrintTheirCallersWords();

    void longListsGoOnOverFurtherSheets();
    void upgradeAddsTheLedgerIndexes();
    void drillDownAndDayUseTheIndexes();

private:
    void fill();
    QStringList pdfText(report::Form &form);

    std::unique_ptr<FreshShop> m_shop;
    std::unique_ptr<ScriptedMessages> m_messages;
    // Holds the PDF and workbook files written by pdfText and the export test, for as long as the
    // test object lives.
    QTemporaryDir m_tmp;
};

void TestLedgers::init()
{
    m_shop = std::make_unique<FreshShop>();
    m_messages = std::make_unique<ScriptedMessages>();
    fill();
}

void TestLedgers::cleanup()
{
    // Drill-downs open detail windows at the top level that no test owns; they are deleted here,
    // before the message script and the shop they were built on.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<LedgerReportWindow *>(w))
            delete w;
    m_messages.reset();
    m_shop.reset();
}

void TestLedgers::fill()
{
    for (Ledger l : kLedgers)
        for (const Row &r : rows())
            insert(m_shop->db(), descriptor(l), r);
}

// ---- the statements ------------------------------------------------------------

void TestLedgers::detailFilters_data()
{
    QTest::addColumn<Ledger>("ledger");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("sl");  // the sum of the quantities
    // Sets both ends of a range from ISO text.
    const auto dated = [](Filter f, const char *from, const char *to) {
        f.from = QDate::fromString(QString::fromLatin1(from), u"yyyy-MM-dd"_s);
        f.to = QDate::fromString(QString::fromLatin1(to), u"yyyy-MM-dd"_s);
        return f;
    };
    for (Ledger l : kLedgers) {
        const QByteArray t = descriptor(l).table.toLatin1();
        Filter f;
        // With no condition all seven rows come back, and the quantities sum to 10 + 5 - 2 + 1 + 3
        // - 1 + 4 = 20.
        QTest::newRow(QByteArray(t + " nothing typed").constData()) << l << f
            << QStringList{u"D1"_s, u"D2"_s, u"D3"_s, u"D4"_s, u"D5"_s, u"D6"_s, u"D6"_s} << u"20"_s;
        // 'B lies inside O'Brien, so the quote must be matched as text: D1, D3 and both D6 rows
        // give 10 - 2 - 1 + 4 = 11.
        f.partner = u"'B"_s;
        QTest::newRow(QByteArray(t + " a quote in the partner").constData()) << l << f
            << QStringList{u"D1"_s, u"D3"_s, u"D6"_s, u"D6"_s} << u"11"_s;
        f = {};
        // Negative keeps the returns D3 (-2) and D6 (-1), which sum to -3.
        f.sign = Sign::Negative;
        QTest::newRow(QByteArray(t + " returns only").constData()) << l << f << QStringList{u"D3"_s, u"D6"_s} << u"-3"_s;
        // Positive with handler 李 keeps 李四's D2 (5), D5 (3) and the positive D6 (4), for 12, while
        // the D6 return drops out.
        f.sign = Sign::Positive;
        f.handler = u"李"_s;
        QTest::newRow(QByteArray(t + " positive of one handler").constData()) << l << f
            << QStringList{u"D2"_s, u"D5"_s, u"D6"_s} << u"12"_s;
        // Both ends are inclusive: 03-03 brings in D3 and D4, and 03-31 brings in D5, so the sum
        // is -2 + 1 + 3 = 2.
        f = dated({}, "2026-03-03", "2026-03-31");
        QTest::newRow(QByteArray(t + " both ends of the range").constData()) << l << f
            << QStringList{u"D3"_s, u"D4"_s, u"D5"_s} << u"2"_s;
        f = {};
        f.code = u"b"_s;  // letters compare without case, as they do in SQLite
        // Code b and name 8寸 pick D5 and the D6 return: 3 - 1 = 2.
        f.name = u"8寸"_s;
        QTest::newRow(QByteArray(t + " code and name").constData()) << l << f << QStringList{u"D5"_s, u"D6"_s} << u"2"_s;
        f = {};
        // A literal % matches no number, so the list is empty and the sum is 0.
        f.number = u"%"_s;
        QTest::newRow(QByteArray(t + " a percent sign is no wildcard").constData()) << l << f << QStringList{} << u"0"_s;
        f.number = u"6"_s;
        // After the reset only from is set, and the expected rows are just the number matches:
        // both D6 rows, -1 + 4 = 3.
        f.from = f.to = QDate(2026, 3, 1);
        f.to.reset();
        QTest::newRow(QByteArray(t + " a range with one end is no range").constData()) << l << f
            << QStringList{u"D6"_s, u"D6"_s} << u"3"_s;
    }
}

void TestLedgers::detailFilters()
{
    QFETCH(Ledger, ledger);
    QFETCH(Filter, filter);
    QFETCH(QStringList, expected);
    QFETCH(QString, sl);
    // The page, the count and the sums all come from the same query, so they have to agree.
    const ListQuery q = detailList(descriptor(ledger), filter);
    QCOMPARE(numbers(m_shop->db(), q), expected);
    QCOMPARE(q.count(m_shop->db()), qint64(expected.size()));
    QCOMPARE(shortest(q.sums(m_shop->db(), {u"sl"_s}).at(0)), sl);
}

void TestLedgers::openingDayIsTheLedgerDate()
{
    for (Ledger l : kLedgers) {
        // The day list holds only the rows of that date: D3 and D4 on 03-03, and none on 03-04.
        QCOMPARE(numbers(m_shop->db(), dayList(descriptor(l), QDate(2026, 3, 3))),
                 (QStringList{u"D3"_s, u"D4"_s}));
        QCOMPARE(numbers(m_shop->db(), dayList(descriptor(l), QDate(2026, 3, 4))), QStringList{});
    }
}

void TestLedgers::statistics_data()
{
    QTest::addColumn<Ledger>("ledger");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QStringList>("expected");
    for (Ledger l : kLedgers) {
        const QByteArray t = descriptor(l).table.toLatin1();
        // A1 comes in 个 and 盒, so it makes two rows. A1 个 sums D1, D2, D3 and the A1 D6 row to 17
        // and 340, and B7 nets 3 - 1 = 2 and 75 - 25 = 50.
        QTest::newRow(QByteArray(t + " per article, two units two rows").constData()) << l << Filter{} << Grouping::None
            << QStringList{u"|A1|个|17|340"_s, u"|A1|盒|1|90"_s, u"|B7|把|2|50"_s};
        // O'Brien's A1 个 nets 10 - 2 + 4 = 12 and 200 - 40 + 80 = 240.
        QTest::newRow(QByteArray(t + " per partner, ordered by partner").constData()) << l << Filter{} << Grouping::Partner
            << QStringList{u"O'Brien|A1|个|12|240"_s, u"O'Brien|B7|把|-1|-25"_s,
                           u"李记|A1|个|5|100"_s, u"李记|A1|盒|1|90"_s, u"李记|B7|把|3|75"_s};
        Filter returns;
        returns.sign = Sign::Negative;
        // Returns only: 张三's D3 and 李四's B7 row of D6.
        QTest::newRow(QByteArray(t + " returns per handler").constData()) << l << returns << Grouping::Handler
            << QStringList{u"张三|A1|个|-2|-40"_s, u"李四|B7|把|-1|-25"_s};
        Filter march;
        march.from = QDate(2026, 3, 1);
        march.to = QDate(2026, 3, 31);
        march.partner = u"O'B"_s;
        // March together with O'B leaves D1 and D3: 10 - 2 = 8 and 200 - 40 = 160.
        QTest::newRow(QByteArray(t + " a range and a quote").constData()) << l << march << Grouping::None
            << QStringList{u"|A1|个|8|160"_s};
    }
}

void TestLedgers::statistics()
{
    QFETCH(Ledger, ledger);
    QFETCH(Filter, filter);
    QFETCH(Grouping, grouping);
    QFETCH(QStringList, expected);
    const ListQuery q = groupedList(descriptor(ledger), filter, grouping);
    QStringList got = groups(m_shop->db(), q);
    // Rows of one group value come in the order of their first ledger row;
    // the statistics promise only the order of the group values (or codes).
    QCOMPARE(got.size(), expected.size());
    for (const QString &row : expected)
        QVERIFY2(got.contains(row), qPrintable(row + u" in "_s + got.join(u", "_s)));
    // Order is checked only on the group value, or on the code when ungrouped; whole lines were
    // checked above for presence alone.
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i).section(u'|', grouping == Grouping::None ? 1 : 0,
                                   grouping == Grouping::None ? 1 : 0),
                 expected.at(i).section(u'|', grouping == Grouping::None ? 1 : 0,
                                        grouping == Grouping::None ? 1 : 0));
    // The count is the number of group rows, not of ledger rows.
    QCOMPARE(q.count(m_shop->db()), qint64(expected.size()));
    // With cost, the summed cost has to be nonzero unless no group came back; zmaoli is fetched
    // but not checked.
    if (descriptor(ledger).withCost) {
        const std::vector<QVariant> s = q.sums(m_shop->db(), {u"zcb"_s, u"zmaoli"_s});
        QVERIFY(shortest(s.at(0)) != u"0"_s || expected.isEmpty());
    }
}

void TestLedgers::drillDown_data()
{
    QTest::addColumn<Ledger>("ledger");
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QStringList>("expected");
    for (Ledger l : kLedgers) {
        const QByteArray t = descriptor(l).table.toLatin1();
        // A drill-down matches code, name and unit, so A1 盒 (D4) stays out; with no dates the
        // April A1 row of D6 comes in.
        QTest::newRow(QByteArray(t + " the article only, not its other unit").constData()) << l << Grouping::None << QString()
            << false << QStringList{u"D1"_s, u"D2"_s, u"D3"_s, u"D6"_s};
        QTest::newRow(QByteArray(t + " the partner's rows").constData()) << l << Grouping::Partner << u"O'Brien"_s << false
            << QStringList{u"D1"_s, u"D3"_s, u"D6"_s};
        // 李四 has D2 in March and the A1 D6 row in April, and the range keeps only D2.
        QTest::newRow(QByteArray(t + " the handler's rows within the range").constData()) << l << Grouping::Handler
            << u"李四"_s << true << QStringList{u"D2"_s};
        QTest::newRow(QByteArray(t + " the range without a group").constData()) << l << Grouping::None << QString() << true
            << QStringList{u"D1"_s, u"D2"_s, u"D3"_s};
    }
}

void TestLedgers::drillDown()
{
    QFETCH(Ledger, ledger);
    QFETCH(Grouping, grouping);
    QFETCH(QString, group);
    QFETCH(bool, dated);
    QFETCH(QStringList, expected);
    // Both ends of the range start empty; dated rows set them to March.
    DrillDown r{u"A1"_s, u"螺丝 M6"_s, u"个"_s, grouping, group, std::nullopt, std::nullopt};
    if (dated) {
        r.from = QDate(2026, 3, 1);
        r.to = QDate(2026, 3, 31);
    }
    QCOMPARE(numbers(m_shop->db(), drillDownList(descriptor(ledger), r)), expected);
}

// ---- the windows ---------------------------------------------------------------

namespace {

Session operatorNamed(const QString &name)
{
    Session s;
    // Only the operator name is set, and it is what decides whether a window shows cost.
    s.STyhm1 = name;
    return s;
}

QStringList titles(const ListGrid &grid)
{
    QStringList out;
    // Hidden columns are left out, so the list holds only what the operator sees.
    for (const GridColumn &c : grid.rows().columns())
        if (!c.hidden)
            out << c.title;
    return out;
}

QStringList panels(const ListWindow &w, int count)
{
    QStringList out;
    for (int p = 0; p < count; ++p)
        out << w.panelText(p);
    return out;
}

Filter march()
{
    Filter f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    return f;
}

}  // namespace

void TestLedgers::onlyTheAdministratorSeesCost_data()
{
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<bool>("cost");
    QTest::newRow("administrator") << schema::administratorName() << true;
    QTest::newRow("another operator") << u"张三"_s << false;
    // The name ends in a space, and the test expects such a name to get no cost.
    QTest::newRow("a name like the administrator's") << u"系统管理员 "_s << false;
}

void TestLedgers::onlyTheAdministratorSeesCost()
{
    QFETCH(QString, operatorName);
    QFETCH(bool, cost);
    const Session session = operatorNamed(operatorName);
    const WindowContext context{m_shop->dm(), session};

    TFxsfx1 detail(context);
    // March holds five sales rows, D1 to D5.
    QVERIFY(detail.showFilter(march()));
    QCOMPARE(detail.grid()->rowCount(), 5);
    const QStringList costTitles{u"成本额"_s, u"毛利润"_s};
    for (const QString &t : costTitles)
        QCOMPARE(titles(*detail.grid()).contains(t), cost);
    // 总计, empty, Σ数量, empty, Σ金额, Σ成本额, Σ毛利润, empty
    QCOMPARE(panels(detail, 8),
             (QStringList{u"总计"_s, {}, u"17"_s, {}, u"425"_s, cost ? u"251"_s : QString(),
                          cost ? u"174"_s : QString(), {}}));

    TFxshz1 stats(context);
    QVERIFY(stats.showStatistics(march(), Grouping::None));
    QCOMPARE(m_messages->last(), u"统计完毕！"_s);
    for (const QString &t : costTitles)
        QCOMPARE(titles(*stats.grid()).contains(t), cost);
    // Ungrouped statistics show no group column.
    QVERIFY(!titles(*stats.grid()).contains(u"分组"_s));
    QCOMPARE(panels(stats, 7), (QStringList{u"总计"_s, {}, u"17"_s, u"425"_s,
                                             cost ? u"251"_s : QString(),
                                             cost ? u"174"_s : QString(), {}}));

    // VELBORA_KEEP_PNG=dir keeps a picture of both windows for a look at them.
    const QString keep = qEnvironmentVariable("VELBORA_KEEP_PNG");
    if (!keep.isEmpty()) {
        const QString tag = cost ? u"-admin"_s : u"-other"_s;
        QVERIFY(detail.grab().save(QDir(keep).filePath(u"TFxsfx1"_s + tag + u".png"_s)));
        QVERIFY(stats.grab().save(QDir(keep).filePath(u"TFxshz1"_s + tag + u".png"_s)));
    }

    // The export holds what the grid shows, and no more.
    QTemporaryDir folder;
    // An opener that returns true keeps any program from opening the file and makes the outcome
    // Opened; it is cleared after the loop.
    gridexport::setFolder(folder.path());
    gridexport::setOpener([](const QString &) { return true; });
    for (LedgerReportWindow *w : {static_cast<LedgerReportWindow *>(&detail),
                                  static_cast<LedgerReportWindow *>(&stats)}) {
        QCOMPARE(gridexport::exportGrid(w, *w->grid(), w->windowTitle()), gridexport::Outcome::Opened);
    }
    gridexport::setOpener({});
    const QStringList files = QDir(folder.path()).entryList({u"*.xlsx"_s});
    // One workbook per window, and nothing else in the folder.
    QCOMPARE(files.size(), 2);
    for (const QString &f : files) {
        const auto sheet = xlsxread::readFirstSheet(QDir(folder.path()).filePath(f));
        QVERIFY(sheet);
        QStringList header;
        // Twelve header cells are read, which is enough to hold all the titles these grids show.
        for (int c = 1; c <= 12; ++c)
            header << sheet->cell(1, c);
        for (const QString &t : costTitles)
            QCOMPARE(header.contains(t), cost);
        // The sales detail has a header and five March rows; the statistics have a header and
        // three groups (A1 个, A1 盒, B7 把).
        QCOMPARE(sheet->lastRow, f.startsWith(u"销售明细表"_s) ? 6 : 4);
    }
    // The print has no cost for anyone.
    report::Form *printed = nullptr;
    QStringList printedText;
    // The previewer receives the form that SB88Click prints, so its text can be read back from PDF
    // instead of being shown.
    detail.previewer = [&](report::Form &form) {
        printed = &form;
        printedText = pdfText(form);
    };
    detail.SB88Click();
    QVERIFY(printed);
    const QString text = printedText.join(u'\n');
    QVERIFY(text.contains(u"销售明细表"_s));
    // 251 is the cost total; neither it nor the cost title may appear, not even for the
    // administrator.
    QVERIFY(!text.contains(u"成本额"_s) && !text.contains(u"251"_s));
    QVERIFY(text.contains(u"425"_s));
}

void TestLedgers::statisticsDrillIntoTheirDetailWindow_data()
{
    QTest::addColumn<Ledger>("ledger");
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QString>("groupTitle");
    QTest::addColumn<int>("drilled");
    QTest::newRow("sales per customer") << Ledger::Sales << Grouping::Partner << u"客户"_s << 2;
    QTest::newRow("purchases per handler") << Ledger::Purchases << Grouping::Handler << u"经办人"_s << 2;
    QTest::newRow("movements per reason") << Ledger::Movements << Grouping::Partner << u"异动原因"_s << 2;
    QTest::newRow("sales not grouped") << Ledger::Sales << Grouping::None << QString() << 3;
}

void TestLedgers::statisticsDrillIntoTheirDetailWindow()
{
    QFETCH(Ledger, ledger);
    QFETCH(Grouping, grouping);
    QFETCH(QString, groupTitle);
    QFETCH(int, drilled);
    const Session session = operatorNamed(schema::administratorName());
    const WindowContext context{m_shop->dm(), session};
    std::unique_ptr<LedgerStatisticsWindow> stats;
    QString detailName;
    // Each ledger gets its statistics window and the object name of the detail window it drills
    // into.
    switch (ledger) {
    case Ledger::Sales:
        stats = std::make_unique<TFxshz1>(context);
        detailName = u"TFxsfx1"_s;
        break;
    case Ledger::Purchases:
        stats = std::make_unique<TFcghz1>(context);
        detailName = u"TFcgfx1"_s;
        break;
    case Ledger::Movements:
        stats = std::make_unique<TFrkhz1>(context);
        detailName = u"TFrkfx1"_s;
        break;
    }
    // The statistics' other conditions (here the positive rows only) are not
    // carried into the drill-down; its range and group value are.
    Filter f = march();
    // Positive-only statistics leave out the return D3, yet the drill-down still brings D3 back,
    // because the sign is not carried over.
    f.sign = Sign::Positive;
    QVERIFY(stats->showStatistics(f, grouping));
    QCOMPARE(titles(*stats->grid()).contains(groupTitle), !groupTitle.isEmpty());
    QCOMPARE(stats->rq1(), u"2026-03-01"_s);
    QCOMPARE(stats->rq2(), u"2026-03-31"_s);
    // Selecting an A1 row makes its fenzu value the group the drill-down carries.
    QVERIFY(stats->grid()->selectWhere(u"txm"_s, u"A1"_s));
    const QString group = stats->grid()->currentValue(u"fenzu"_s).toString();
    QVERIFY(grouping == Grouping::None || !group.isEmpty());
    // SB66Click opens the detail window; it is then found among the top-level widgets by its
    // object name.
    stats->SB66Click();
    LedgerDetailWindow *detail = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == detailName)
            detail = qobject_cast<LedgerDetailWindow *>(w);
    QVERIFY(detail);
    const ListGrid &grid = *detail->grid();
    // A1 个 in March: D1 (O'Brien, 张三, 10), D2 (李记, 李四, 5), D3 (O'Brien, 张三, -2).
    QCOMPARE(grid.rowCount(), drilled);
    for (int r = 0; r < grid.rowCount(); ++r) {
        QCOMPARE(grid.rows().value(r, u"txm"_s).toString(), u"A1"_s);
        QCOMPARE(grid.rows().value(r, u"dw"_s).toString(), u"个"_s);
        // Dates are ISO text here, so string order is date order.
        QVERIFY(grid.rows().value(r, u"rq"_s).toString() <= u"2026-03-31"_s);
        if (grouping == Grouping::Partner)
            QCOMPARE(grid.rows().value(r, descriptor(ledger).partnerColumn).toString(), group);
        if (grouping == Grouping::Handler)
            QCOMPARE(grid.rows().value(r, u"jsr"_s).toString(), group);
    }
    // A second drill-down uses the same detail window.
    stats->SB66Click();
    int details = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        details += w->objectName() == detailName ? 1 : 0;
    QCOMPARE(details, 1);
}

// A long statistics list shows its beginning, then the whole.
void TestLedgers::statisticsShowTheirBeginningFirst()
{
    const QSqlDatabase db = m_shop->db();
    {
        // The bulk insert goes in one transaction and is committed before the window reads.
        Transaction tx(db);
        // 1500 rows on March 1 to 28 are spread over codes B0 to B699, so the March statistics
        // have hundreds of groups.
        for (int i = 0; i < 1500; ++i)
            sql::exec(db,
                      u"INSERT INTO xsfx (dh, rq, kh, jsr, txm, ppgg, dw, sl, jg, je, cbje, maoli)"
                      " VALUES ('D9', ?, '客户', '张三', ?, '商品', '个', 10000, 0, 100, 60, 40)"_s,
                      {QDate(2026, 3, 1 + i % 28).toString(Qt::ISODate), u"B%1"_s.arg(i % 700)});
        tx.commit();
    }
    const Session session = operatorNamed(schema::administratorName());
    TFxshz1 stats(WindowContext{m_shop->dm(), session});
    std::vector<int> shown;
    // Each rowsChanged records the row count; the test expects exactly two, first a partial count
    // and then the whole.
    connect(stats.grid(), &ListGrid::rowsChanged, &stats,
            [&] { shown.push_back(stats.grid()->rowCount()); });
    QVERIFY(stats.showStatistics(march(), Grouping::None));
    // The whole count comes from the same grouped query the window runs for March.
    const qint64 whole = groupedList(descriptor(Ledger::Sales), march(), Grouping::None).count(db);
    QCOMPARE(shown.size(), size_t(2));
    QVERIFY(shown[0] > 0 && shown[0] < whole);
    QCOMPARE(shown[1], int(whole));
}

void TestLedgers::actionsWithoutAResultAreRefused()
{
    const Session session = operatorNamed(schema::administratorName());
    const WindowContext context{m_shop->dm(), session};
    TFcghz1 stats(context);
    // Before any statistics: no sums, and each action says why it does nothing.
    QCOMPARE(panels(stats, 5), (QStringList{u"总计"_s, {}, {}, {}, {}}));
    stats.SB66Click();
    stats.SB88Click();
    stats.SB99->click();
    // Each of the three actions gives the same refusal, so three messages in all.
    QCOMPARE(m_messages->texts(), QStringList(3, u"数据表未打开，请先统计！"_s));
    m_messages->clear();
    Filter nothing;
    // No row has this code, so the statistics succeed with an empty result.
    nothing.code = u"no such code"_s;
    QVERIFY(stats.showStatistics(nothing, Grouping::None));
    // The sums of an empty result read 0 in the quantity and amount panels.
    QCOMPARE(panels(stats, 5), (QStringList{u"总计"_s, {}, u"0"_s, u"0"_s, {}}));
    stats.SB66Click();
    // Drilling into an empty result gives a warning instead of opening a window.
    QCOMPARE(m_messages->last(), u"没有数据可查阅！"_s);
    QCOMPARE(m_messages->shown().back().caption, u"警告"_s);

    // The detail opens on today's rows: none here, sums 0.
    TFrkfx1 detail(context);
    QVERIFY(detail.grid()->isOpen());
    QCOMPARE(detail.grid()->rowCount(), 0);
    QCOMPARE(panels(detail, 6), (QStringList{u"总计"_s, {}, u"0"_s, {}, u"0"_s, {}}));
}

QStringList TestLedgers::pdfText(report::Form &form)
{
    const QString file = QDir(m_tmp.path()).filePath(u"form.pdf"_s);
    // writePdf returns an error text on failure, and then no lines come back, so the caller's text
    // checks fail.
    if (const auto error = report::writePdf(form, file)) {
        qWarning("%s", qPrintable(*error));
        return {};
    }
    QProcess p;
    // -layout keeps each printed row on one line, so titles and totals can be found line by line;
    // the "-" sends the text to standard output.
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    // After 60 seconds without an end, no lines come back.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
}

void TestLedgers::formsPrintTheirCallersWords_data()
{
    QTest::addColumn<Ledger>("ledger");
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("totals");
    QTest::newRow("purchase detail") << Ledger::Purchases << false << u"采购明细表"_s << u"17 425"_s;
    QTest::newRow("movement detail") << Ledger::Movements << false << u"库存异动明细表"_s << u"17 425"_s;
    QTest::newRow("sales statistics") << Ledger::Sales << true << u"销售统计表"_s << u"17 425"_s;
    QTest::newRow("movement statistics") << Ledger::Movements << true << u"库存异动统计表"_s << u"17 425"_s;
}

void TestLedgers::formsPrintTheirCallersWords()
{
    QFETCH(Ledger, ledger);
    QFETCH(bool, statistics);
    QFETCH(QString, title);
    QFETCH(QString, totals);
    // Without pdftotext the PDF cannot be read back, so the test is skipped.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is missing: run scripts/install-deps.sh (poppler-utils)");
    const Session session = operatorNamed(schema::administratorName());
    const WindowContext context{m_shop->dm(), session};
    std::unique_ptr<LedgerReportWindow> window;
    if (statistics) {
        // The cast gives both arms of the conditional one pointer type.
        auto *s = ledger == Ledger::Sales ? static_cast<LedgerStatisticsWindow *>(new TFxshz1(context))
                                          : new TFrkhz1(context);
        window.reset(s);
        QVERIFY(s->showStatistics(march(), Grouping::Partner));
    } else {
        auto *d = ledger == Ledger::Purchases ? static_cast<LedgerDetailWindow *>(new TFcgfx1(context))
                                              : new TFrkfx1(context);
        window.reset(d);
        QVERIFY(d->showFilter(march()));
    }
    QStringList text;
    window->previewer = [&](report::Form &form) { text = pdfText(form); };
    window->SB88Click();
    const QString all = text.join(u'\n');
    // The title is printed directly after the text held in mcdy.
    QVERIFY2(all.contains(m_shop->dm().ATdanwei1().mcdy + title), qPrintable(all));
    const QStringList columnTitles = window->words().printColumnTitles;
    QString header;
    // The last line holding the first column title is taken as the header row.
    for (const QString &line : text)
        if (line.contains(columnTitles.first()))
            header = line;
    for (const QString &t : columnTitles)
        QVERIFY2(header.contains(t), qPrintable(header));
    // Neither the group value nor the cost is printed.
    if (statistics)
        QVERIFY(!all.contains(u"O'Brien"_s) && !all.contains(u"李记"_s));
    QVERIFY(!all.contains(u"成本额"_s));
    QString summary;
    // The last 总计 line, with its runs of spaces collapsed, must end in the quantity and amount
    // totals, 17 and 425.
    for (const QString &line : text)
        if (line.contains(u"总计"_s))
            summary = line.simplified();
    QVERIFY2(summary.endsWith(totals), qPrintable(summary));
}

// ---- export, schema ----------------------------------------------------------------

void TestLedgers::longListsGoOnOverFurtherSheets()
{
    // Column b is hidden by the fifth field; its column stays empty in the sheet, with no title in
    // B1 and no B cells below.
    const std::vector<GridColumn> columns{{u"a"_s, u"甲"_s}, {u"b"_s, u"乙"_s, 90, {}, true},
                                          {u"c"_s, u"丙"_s}};
    // Seven rows in pieces of three, on sheets of a title and three rows.
    int next = 0;
    // Each call hands out the next rows, up to three; once all seven are out, further calls return
    // no cells.
    const sheetexport::Pieces pieces = [&next] {
        std::vector<QVariant> cells;
        for (int i = 0; i < 3 && next < 7; ++i, ++next)
            cells.insert(cells.end(), {QString::number(next), u"x"_s, QString::number(next * 10)});
        return Snapshot({u"a"_s, u"b"_s, u"c"_s}, std::move(cells));
    };
    const QString file = QDir(m_tmp.path()).filePath(u"long.xlsx"_s);
    int reported = 0;
    // The last argument, 4, is the rows per sheet with the title included. write returns nothing
    // on success, and the progress callback ends at 7.
    QVERIFY(!sheetexport::write(file, columns, pieces, [&](int n) { reported = n; }, 4));
    QCOMPARE(reported, 7);
    const auto zip = xlsxread::unzip(file);
    QVERIFY(zip);
    // Seven rows at three per sheet need three sheets: rows 0–2, 3–5 and 6.
    QVERIFY(zip->contains(u"xl/worksheets/sheet3.xml"_s));
    QVERIFY(!zip->contains(u"xl/worksheets/sheet4.xml"_s));
    const auto first = xlsxread::readFirstSheet(file);
    QVERIFY(first);
    QCOMPARE(first->lastRow, 4);
    QCOMPARE(first->cell(1, 1), u"甲"_s);
    QCOMPARE(first->cell(1, 2), QString());
    // Sheet row 4 holds data row 2, whose c is 2 × 10 = 20.
    QCOMPARE(first->cell(4, 3), u"20"_s);
    // Each further sheet begins with the titles and goes on where the last stopped.
    for (int sheet = 2; sheet <= 3; ++sheet) {
        const QByteArray xml = zip->value(u"xl/worksheets/sheet%1.xml"_s.arg(sheet));
        QVERIFY(xml.contains("<c r=\"A1\""));
        QVERIFY(!xml.contains("<c r=\"A5\""));
        QVERIFY(xml.contains("<c r=\"C2\""));
        QVERIFY(!xml.contains("<c r=\"B2\""));
    }
    // Sheet 3 holds only row 6, in sheet row 2.
    QVERIFY(!zip->value(u"xl/worksheets/sheet3.xml"_s).contains("<c r=\"A3\""));
    // The largest number of rows a worksheet allows.
    QCOMPARE(sheetexport::MaxSheetRows, 1048576);
}

void TestLedgers::upgradeAddsTheLedgerIndexes()
{
    const QSqlDatabase db = m_shop->db();
    // Dropping the indexes and setting the version back to 6 makes upgrade create them again.
    for (const QString &name : schema::ledgerReportIndexNames())
        sql::exec(db, u"DROP INDEX "_s + name);
    sql::exec(db, u"PRAGMA user_version = 6"_s);
    // upgrade returns nothing on success.
    QVERIFY(!schema::upgrade(db));
    QCOMPARE(sql::scalar(db, u"PRAGMA user_version"_s).toInt(), schema::SchemaVersion);
    QCOMPARE(schema::ledgerReportIndexNames().size(), 8);
    for (const QString &name : schema::ledgerReportIndexNames())
        QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"_s,
                             {name}).toInt(), 1);
    // The rows are all there.
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM cgfx"_s).toInt(), int(rows().size()));
}

void TestLedgers::drillDownAndDayUseTheIndexes()
{
    const QSqlDatabase db = m_shop->db();
    const DrillDown r{u"A1"_s, u"螺丝 M6"_s, u"个"_s, Grouping::Partner, u"O'Brien"_s,
                      QDate(2026, 3, 1), QDate(2026, 3, 31)};
    for (Ledger l : kLedgers) {
        const LedgerDescriptor &d = descriptor(l);
        const ListQuery q = drillDownList(d, r);
        // The drill-down plan has to use the table's _goods index.
        QVERIFY2(queryPlan(db, q.statement(q.order()), q.binds()).contains(d.table + u"_goods"_s),
                 qPrintable(queryPlan(db, q.statement(q.order()), q.binds())));
        Filter year;
        year.from = QDate(2026, 1, 1);
        year.to = QDate(2026, 12, 31);
        const ListQuery g = groupedList(d, year, Grouping::None);
        // Counting the grouped year must read the _rq_rows index as a covering index, without
        // touching the table.
        QVERIFY2(queryPlan(db, u"SELECT count(*) FROM ("_s + g.base() + u") AS q"_s, g.binds())
                     .contains(u"COVERING INDEX "_s + d.table + u"_rq_rows"_s),
                 qPrintable(queryPlan(db, g.base(), g.binds())));
    }
}

// QTEST_MAIN creates the QApplication that the windows and top-level widget lookups need.
QTEST_MAIN(TestLedgers)
#include "tst_ledgers.moc"
