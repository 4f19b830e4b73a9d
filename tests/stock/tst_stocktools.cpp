// The stock tools of the inventory list without windows: zeroing the listed
// rows, unit conversion, assembly and splitting with their recipes, each all
// or nothing when a statement fails part-way.
#include "TestSupport.h"

#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/db/Udm1.h"
#include "core/masterdata/Goods.h"
#include "core/stock/StockTools.h"

#include <QDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace stocktools;

namespace {

// Parses a decimal text and returns its integer units, the form in which every money and quantity
// column of sp is stored and compared in these tests.
qint64 units(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).units();
}

// A goods row with its stock as given (kcje as given, not recomputed).
qint64 addRow(QSqlDatabase db, const QString &lb, const QString &txm, const QString &ppgg,
              const QString &dw, const char *kcsl, const char *kcjg, const char *kcje)
{
    // Each numeric text goes through units() before binding. The new row's id comes from
    // lastInsertId, so callers can aim later writes, triggers and recipes at that exact row even
    // when name, code and unit repeat.
    return sql::exec(db,
                     u"INSERT INTO sp (lb, txm, ppgg, dw, kcsl, kcjg, kcje) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                     {lb, txm, ppgg, dw, units(kcsl), units(kcjg), units(kcje)})
        .lastInsertId()
        .toLongLong();
}

// One row's stock as shortest decimal texts, so expectations read like "-1.75" rather than raw
// units.
struct StockRow {
    QString kcsl, kcjg, kcje;
};

// A missing id yields three empty strings, which no expected text in these tests matches.
StockRow stockOf(QSqlDatabase db, qint64 id)
{
    sql::Query q = sql::exec(db, u"SELECT kcsl, kcjg, kcje FROM sp WHERE id = ?"_s, {id});
    if (!q.next())
        return {};
    return {Decimal::fromUnits(q.toLongLong(0)).toShortest(),
            Decimal::fromUnits(q.toLongLong(1)).toShortest(),
            Decimal::fromUnits(q.toLongLong(2)).toShortest()};
}

// Every goods row's stock, for "nothing changed".
QStringList allStock(QSqlDatabase db)
{
    // Raw units keyed by id and ordered by id: two lists compare equal only when no row was added,
    // removed or changed. The failing-insert case relies on this to show that no stray target row
    // was left.
    QStringList out;
    sql::Query q = sql::exec(db, u"SELECT id, kcsl, kcjg, kcje FROM sp ORDER BY id"_s);
    while (q.next())
        out << u"%1:%2/%3/%4"_s.arg(q.toLongLong(0)).arg(q.toLongLong(1)).arg(q.toLongLong(2)).arg(
                   q.toLongLong(3));
    return out;
}

QStringList recipeRows(QSqlDatabase db, const QString &table)
{
    QStringList out;
    // The table name is spliced into the statement, so it must be one of the recipe tables ("zu"
    // or "chai" here). Rows come in id order, which is the order addPart inserted them. spid1 is
    // the whole, spid2 the part, xs the coefficient and sl the quantity.
    sql::Query q = sql::exec(db, u"SELECT spid1, spid2, xs, sl FROM "_s + table + u" ORDER BY id"_s);
    while (q.next())
        out << u"%1>%2 xs%3 sl%4"_s.arg(q.toLongLong(0))
                   .arg(q.toLongLong(1))
                   .arg(Decimal::fromUnits(q.toLongLong(2)).toShortest())
                   .arg(Decimal::fromUnits(q.toLongLong(3)).toShortest());
    return out;
}

// A statement that fails when a goods row of that id is written: a fault in
// the middle of a tool's work.
void failWhenWritten(QSqlDatabase db, qint64 id)
{
    // A temporary trigger named "fault". It fires only on UPDATE of the given id, and RAISE(ABORT)
    // aborts that statement. The tests then expect the tool to report the text "injected fault"
    // and to leave every row as it was. Only one trigger of this name can exist at a time, so it
    // must be dropped before another is created.
    sql::exec(db, u"CREATE TEMP TRIGGER fault AFTER UPDATE ON sp WHEN new.id = %1"
                  " BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s.arg(id));
}

// Short accessors for the two recipe descriptors that addPart, run, setQuantity, removePart and
// partCount take.
const RecipeDescriptor &assembly()
{
    return recipeDescriptor(RecipeKind::Assembly);
}
const RecipeDescriptor &splitting()
{
    return recipeDescriptor(RecipeKind::Splitting);
}

}  // namespace

// A Qt Test class: each private slot is run as a test, and a slot ending in _data supplies the
// rows for the slot of the same name.
class TestStockTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zeroingTakesExactlyTheListedRows_data();
    void zeroingTakesExactlyTheListedRows();
    void zeroingFailingPartWayChangesNothing();

    void conversionValuesEachSideAtItsOwnPrice_data();
    void conversionValuesEachSideAtItsOwnPrice();
    void conversionIsCheckedInOrder_data();
    void conversionIsCheckedInOrder();
    void conversionFindsTheFirstRowOfTheTarget();
    void conversionFailingPartWayChangesNothing();

    void kitOfScrewsAndNuts();
    void changingTheQuantityRewritesTheRecipe();
    void runWritesTheQuantitiesItUses();
    void addingIsCheckedInOrder_data();
    void addingIsCheckedInOrder();
    void removingTakesOneRowOfThisWholeOnly();
    void splittingThreeWholesOfTwelve();
    void partsAreFoundByTheirIds();
    void deletedPartIsSkippedAndDeletedWholeRefused();
    void runFailingPartWayChangesNothing();
    void decimalQuantitiesAndTexts_data();
    void decimalQuantitiesAndTexts();

    void olderFileGetsTheStockIndexes();
    void totalsOfACategoryReadTheIndexAlone();
    void olderFileGetsTheNameIndexWithoutStock();
    void stockStaysOutOfTheIndexesInNameOrder();
};

// ---- Zeroing ----------------------------------------------------------------------

void TestStockTools::zeroingTakesExactlyTheListedRows_data()
{
    QTest::addColumn<int>("which");  // 0 one category, 1 everything, 2 a query, 3 quoted name
    QTest::addColumn<QStringList>("zeroed");  // names of the rows zeroed
    // Only the two rows of category 紧固件 are zeroed; the tool and the wrench rows keep their stock.
    QTest::newRow("category") << 0 << QStringList{u"螺丝"_s, u"螺母"_s};
    QTest::newRow("everything") << 1 << QStringList{u"螺丝"_s, u"螺母"_s, u"扳手"_s, u"Bob's 锤"_s};
    // 螺母 also has 螺 in its name but holds -5, so the Positive condition leaves only 螺丝.
    QTest::newRow("query: stock above 0 in names with 螺") << 2 << QStringList{u"螺丝"_s};
    // The apostrophe checks that the category reaches the statement as a value and not as spliced
    // text.
    QTest::newRow("category with an apostrophe") << 3 << QStringList{u"Bob's 锤"_s};
}

void TestStockTools::zeroingTakesExactlyTheListedRows()
{
    QFETCH(int, which);
    QFETCH(QStringList, zeroed);
    FreshShop shop;
    QSqlDatabase db = shop.db();
    // Every row starts with nonzero stock, and 螺母 starts with negative stock, so a zeroed row is
    // told apart by its kcsl alone.
    addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "100", "0.3", "30");
    addRow(db, u"紧固件"_s, u"LM"_s, u"螺母"_s, u"个"_s, "-5", "0.2", "-1");
    addRow(db, u"五金工具"_s, u"BS"_s, u"扳手"_s, u"把"_s, "7", "12.5", "87.5");
    addRow(db, u"Bob's 工具"_s, u"CZ"_s, u"Bob's 锤"_s, u"把"_s, "3", "20", "60");

    goods::Filter f;
    switch (which) {
    case 0: f = goods::inCategory(u"紧固件"_s); break;
    // The test expects an empty category to select all four rows.
    case 1: f = goods::inCategory(QString()); break;
    case 2: f = goods::matching({QString(), QString(), u"螺"_s, goods::Stock::Positive}); break;
    case 3: f = goods::inCategory(u"Bob's 工具"_s); break;
    }
    // The returned count must equal the number of expected names, so a filter that reached extra
    // rows fails here before the per-row checks.
    const Zeroed z = zeroListed(db, f);
    QVERIFY2(z.outcome.ok(), qPrintable(z.outcome.message));
    QCOMPARE(z.zeroed, qint64(zeroed.size()));

    sql::Query q = sql::exec(db, u"SELECT ppgg, kcsl, kcjg, kcje FROM sp ORDER BY id"_s);
    // Keyed by name, because zeroing sets only kcsl and kcje to 0 and must leave each row's price
    // as added.
    const QHash<QString, qint64> priceBefore{{u"螺丝"_s, units("0.3")}, {u"螺母"_s, units("0.2")},
                                             {u"扳手"_s, units("12.5")}, {u"Bob's 锤"_s, units("20")}};
    while (q.next()) {
        const QString name = q.text(0);
        QCOMPARE(q.toLongLong(2), priceBefore.value(name));  // kcjg always stays
        if (zeroed.contains(name)) {
            QCOMPARE(q.toLongLong(1), qint64(0));
            QCOMPARE(q.toLongLong(3), qint64(0));
        } else {
            // Rows outside the filter kept their nonzero setup quantity, so a 0 here means the
            // zeroing reached too far.
            QVERIFY2(q.toLongLong(1) != 0, qPrintable(name + u" was zeroed"_s));
        }
    }
    // The totals of the list are 0 afterwards.
    const goods::StockTotals t = goods::stockTotals(db, f);
    // The totals use the same filter. In the query case 螺丝 no longer has positive stock after
    // zeroing, and the sums are 0 either way.
    QVERIFY(t.quantity.isZero() && t.value.isZero());
}

void TestStockTools::zeroingFailingPartWayChangesNothing()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    addRow(db, u"紧固件"_s, u"A"_s, u"甲"_s, u"个"_s, "1", "1", "1");
    addRow(db, u"紧固件"_s, u"B"_s, u"乙"_s, u"个"_s, "2", "1", "2");
    // The third of four rows is kept so the trigger can fail in the middle of the category.
    const qint64 third = addRow(db, u"紧固件"_s, u"C"_s, u"丙"_s, u"个"_s, "3", "1", "3");
    addRow(db, u"紧固件"_s, u"D"_s, u"丁"_s, u"个"_s, "4", "1", "4");
    const QStringList before = allStock(db);
    failWhenWritten(db, third);

    const Zeroed z = zeroListed(db, goods::inCategory(u"紧固件"_s));
    QVERIFY(!z.outcome.ok());
    QCOMPARE(z.outcome.severity, Severity::Error);
    QVERIFY2(z.outcome.message.contains(u"injected fault"_s), qPrintable(z.outcome.message));
    // Zero rows reported and an identical snapshot: any rows written before the fault must have
    // been rolled back with it.
    QCOMPARE(z.zeroed, qint64(0));
    QCOMPARE(allStock(db), before);
}

// ---- Conversion --------------------------------------------------------------------

void TestStockTools::conversionValuesEachSideAtItsOwnPrice_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("sourceAfter");  // kcsl/kcjg/kcje
    QTest::addColumn<QString>("targetAfter");
    // The source: 10 boxes at 60.00 (600.00). The target, when it exists:
    // 5 pieces at 5.50 (27.50).
    QTest::newRow("2 boxes x 12 into pieces") << u"12"_s << u"2"_s << true << u"24.00"_s
                                              << u"8/60/480"_s << u"29/5.5/159.5"_s;
    // With no target row, a new one is inserted with the 24 pieces, price 0 and value 0. The check
    // below expects its category to be 未知.
    QTest::newRow("into a new row of 未知, priced 0") << u"12"_s << u"2"_s << false << u"24.00"_s
                                                    << u"8/60/480"_s << u"24/0/0"_s;
    // 15 boxes give 180 pieces. The source becomes 10 - 15 = -5, valued -5 x 60 = -300. The target
    // becomes 185, and 185 x 5.5 = 1017.5.
    QTest::newRow("more than the stock: the source goes negative")
        << u"12"_s << u"15"_s << true << u"180.00"_s << u"-5/60/-300"_s << u"185/5.5/1017.5"_s;
    // Base 0.125 is taken as 0.12 and quantity 2.345 as 2.34, and the total is kept to two
    // decimals as 0.28. Source: 10 - 2.34 = 7.66, and 7.66 x 60 = 459.6. Target: 5 + 0.28 = 5.28,
    // and 5.28 x 5.5 = 29.04.
    QTest::newRow("texts past two decimals are taken in 0.00 form")
        << u"0.125"_s << u"2.345"_s << true << u"0.28"_s << u"7.66/60/459.6"_s
        << u"5.28/5.5/29.04"_s;  // 0.12 x 2.34 = 0.2808
}

void TestStockTools::conversionValuesEachSideAtItsOwnPrice()
{
    QFETCH(QString, base);
    QFETCH(QString, quantity);
    QFETCH(bool, targetExists);
    QFETCH(QString, total);
    QFETCH(QString, sourceAfter);
    QFETCH(QString, targetAfter);
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 source = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"盒"_s, "10", "60", "600");
    if (targetExists)
        addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "5", "5.5", "27.5");

    // The total is checked on its own, before convert writes anything, in its two-decimal form.
    QCOMPARE(conversionTotal(quantity, base).toFixed2(), total);
    // The fields are the source id, the source unit, then the target code, name and unit, then the
    // base and the quantity as entered texts.
    const Converted c = convert(db, {source, u"盒"_s, u"LS"_s, u"螺丝"_s, u"个"_s, base, quantity});
    QVERIFY2(c.outcome.ok(), qPrintable(c.outcome.message));
    const StockRow s = stockOf(db, source);
    QCOMPARE(s.kcsl + u'/' + s.kcjg + u'/' + s.kcje, sourceAfter);
    // targetId is the existing target row, or the row convert inserted when none matched.
    const StockRow t = stockOf(db, c.targetId);
    QCOMPARE(t.kcsl + u'/' + t.kcjg + u'/' + t.kcje, targetAfter);
    QCOMPARE(sql::scalar(db, u"SELECT lb FROM sp WHERE id = ?"_s, {c.targetId}).toString(),
             targetExists ? u"紧固件"_s : u"未知"_s);
    // The list then shows the target only.
    const Snapshot listed = Snapshot::fetch(db, goods::listStatement(c.target), c.target.binds);
    QCOMPARE(listed.rowCount(), 1);
    QCOMPARE(listed.value(0, u"id"_s).toLongLong(), c.targetId);
    // No document, ledger or movement row.
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM rkfx"_s).toInt(), 0);
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM rkglz"_s).toInt(), 0);
}

void TestStockTools::conversionIsCheckedInOrder_data()
{
    QTest::addColumn<QString>("sourceStock");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<QString>("targetUnit");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("closes");
    using F = ConversionField;
    // Each row fails one check while every earlier check passes, so the message proves the order.
    // A source stock of 0 is checked first, and it alone asks to close the window, with no field
    // to focus.
    QTest::newRow("source stock 0 comes first and closes")
        << u"0"_s << QString() << u"盒"_s << u"0"_s << u"0"_s << u"当前商品数量为0，不可换算！"_s
        << int(F::None) << true;
    // A name of spaces counts as no target.
    QTest::newRow("no target (a code matching none or several)")
        << u"10"_s << u"  "_s << u"个"_s << u"0"_s << u"0"_s << u"换算商品不可为空！"_s
        << int(F::TargetName) << false;
    // " 盒 " equals the source unit 盒 once its spaces are dropped. The target code differs, but the
    // units alone decide, and the focus goes to the source unit.
    QTest::newRow("same unit, whatever the codes") << u"10"_s << u"螺钉"_s << u" 盒 "_s << u"0"_s
                                                   << u"0"_s << u"计量单位相同，不可转换！"_s
                                                   << int(F::SourceUnit) << false;
    // "0.00" is zero just as "0" is.
    QTest::newRow("base 0") << u"10"_s << u"螺钉"_s << u"个"_s << u"0.00"_s << u"0"_s
                            << u"换算基数不可为0！"_s << int(F::Base) << false;
    QTest::newRow("quantity 0") << u"10"_s << u"螺钉"_s << u"个"_s << u"12"_s << u"0"_s
                                << u"换算数量不可为0"_s << int(F::Quantity) << false;
    QTest::newRow("a lone point is no number") << u"10"_s << u"螺钉"_s << u"个"_s << u"."_s
                                               << u"1"_s << u"换算基数不是有效的数字！"_s
                                               << int(F::Base) << false;
    // 0.004 at two decimals is 0.00, so it fails the zero-quantity check and not the number check.
    QTest::newRow("a quantity of 0.004 is 0.00") << u"10"_s << u"螺钉"_s << u"个"_s << u"12"_s
                                                 << u"0.004"_s << u"换算数量不可为0"_s
                                                 << int(F::Quantity) << false;
}

void TestStockTools::conversionIsCheckedInOrder()
{
    QFETCH(QString, sourceStock);
    QFETCH(QString, targetName);
    QFETCH(QString, targetUnit);
    QFETCH(QString, base);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(bool, closes);
    FreshShop shop;
    QSqlDatabase db = shop.db();
    // addRow takes C strings, so the row's stock text is turned into Latin-1 bytes that live until
    // the call returns.
    const QByteArray stock = sourceStock.toLatin1();
    const qint64 source =
        addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"盒"_s, stock.constData(), "60", "0");
    // The target of the same unit has another code: the units decide.
    addRow(db, u"紧固件"_s, u"LD"_s, u"螺钉"_s, u"盒"_s, "1", "1", "1");
    const QStringList before = allStock(db);

    const Converted c =
        convert(db, {source, u"盒"_s, u"LD"_s, targetName, targetUnit, base, quantity});
    QCOMPARE(c.outcome.message, message);
    // Rejected input reports Info, unlike the Error of a failed statement, and the unchanged
    // snapshot below shows nothing was written.
    QCOMPARE(c.outcome.severity, Severity::Info);
    QCOMPARE(int(c.outcome.focus), focus);
    QCOMPARE(c.closeWindow, closes);
    QCOMPARE(allStock(db), before);
}

void TestStockTools::conversionFindsTheFirstRowOfTheTarget()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 source = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"盒"_s, "1", "10", "10");
    // Two rows match code, name and unit alike; the lower id must receive the pieces.
    const qint64 first = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "0", "1", "0");
    const qint64 second = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "0", "1", "0");
    // Another code or name with the same unit is not the target.
    const qint64 other = addRow(db, u"紧固件"_s, u"LS2"_s, u"螺丝"_s, u"个"_s, "0", "1", "0");
    // 1 box at base 10 moves 10 pieces, all to the first match.
    const Converted c = convert(db, {source, u"盒"_s, u"LS"_s, u"螺丝"_s, u"个"_s, u"10"_s, u"1"_s});
    QVERIFY(c.outcome.ok());
    QCOMPARE(c.targetId, first);
    QCOMPARE(stockOf(db, first).kcsl, u"10"_s);
    QCOMPARE(stockOf(db, second).kcsl, u"0"_s);
    QCOMPARE(stockOf(db, other).kcsl, u"0"_s);
}

void TestStockTools::conversionFailingPartWayChangesNothing()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 source = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"盒"_s, "10", "60", "600");
    const qint64 target = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "5", "5", "25");
    const QStringList before = allStock(db);
    // The source is written first, then the target fails.
    failWhenWritten(db, target);
    const Converted c = convert(db, {source, u"盒"_s, u"LS"_s, u"螺丝"_s, u"个"_s, u"12"_s, u"2"_s});
    QCOMPARE(c.outcome.severity, Severity::Error);
    QVERIFY(c.outcome.message.contains(u"injected fault"_s));
    QCOMPARE(allStock(db), before);

    // And when the target is a new row, a failing insert leaves the source too.
    sql::exec(db, u"DROP TRIGGER fault"_s);
    // This trigger fires on any insert into sp, so the new target row of the next call cannot be
    // created.
    sql::exec(db, u"CREATE TEMP TRIGGER fault AFTER INSERT ON sp"
                  " BEGIN SELECT RAISE(ABORT, 'injected fault'); END"_s);
    // Code NEW with name 新件 matches no row, so convert must insert a target after writing the
    // source. The snapshot shows the source write was undone as well.
    const Converted n = convert(db, {source, u"盒"_s, u"NEW"_s, u"新件"_s, u"个"_s, u"12"_s, u"2"_s});
    QCOMPARE(n.outcome.severity, Severity::Error);
    QCOMPARE(allStock(db), before);
}

// ---- Assembly and splitting ---------------------------------------------------------

void TestStockTools::kitOfScrewsAndNuts()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"螺栓套装"_s, u"套"_s, "1", "3", "3");
    const qint64 screw = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "15", "0.35", "5.25");
    const qint64 nut = addRow(db, u"紧固件"_s, u"LM"_s, u"螺母"_s, u"个"_s, "100", "0.2", "20");

    // A recipe entered for 10 kits at 2 screws each stores sl = 10 x 2 = 20. The nut at 1 each
    // stores 10.
    QVERIFY(addPart(db, assembly(), kit, u"10"_s, screw, u"2"_s).ok());
    QVERIFY(addPart(db, assembly(), kit, u"10"_s, nut, u"1"_s).ok());
    const Snapshot recipe = Snapshot::fetch(db, recipeStatement(assembly()), {kit});
    QCOMPARE(recipe.rowCount(), 2);
    QCOMPARE(recipe.value(0, u"ppgg"_s).toString(), u"螺丝"_s);
    // kc is the part's current stock as shown in the recipe list, 15 screws here.
    QCOMPARE(Decimal::fromUnits(recipe.value(0, u"kc"_s).toLongLong()).toShortest(), u"15"_s);
    QCOMPARE(Decimal::fromUnits(recipe.value(0, u"sl"_s).toLongLong()).toShortest(), u"20"_s);
    QCOMPARE(Decimal::fromUnits(recipe.value(1, u"sl"_s).toLongLong()).toShortest(), u"10"_s);

    // Running for 10 kits: the kit goes 1 + 10 = 11, worth 11 x 3 = 33. The screws go 15 - 20 =
    // -5, and the nuts 100 - 10 = 90, worth 90 x 0.2 = 18.
    const RecipeOutcome o = run(db, assembly(), kit, u"10"_s);
    QVERIFY2(o.ok(), qPrintable(o.message));
    const StockRow k = stockOf(db, kit), s = stockOf(db, screw), n = stockOf(db, nut);
    QCOMPARE(k.kcsl + u'/' + k.kcje, u"11/33"_s);
    // More screws used than held: the stock goes negative, valued at its price.
    QCOMPARE(s.kcsl + u'/' + s.kcje, u"-5/-1.75"_s);
    QCOMPARE(n.kcsl + u'/' + n.kcje, u"90/18"_s);
    // Prices stay; only quantities and values move.
    QCOMPARE(s.kcjg, u"0.35"_s);
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM rkfx"_s).toInt(), 0);
}

void TestStockTools::changingTheQuantityRewritesTheRecipe()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "0", "1", "0");
    const qint64 other = addRow(db, u"紧固件"_s, u"KIT2"_s, u"另一套装"_s, u"套"_s, "0", "1", "0");
    const qint64 screw = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "0", "1", "0");
    const qint64 nut = addRow(db, u"紧固件"_s, u"LM"_s, u"螺母"_s, u"个"_s, "0", "1", "0");
    QVERIFY(addPart(db, assembly(), kit, u"10"_s, screw, u"2"_s).ok());
    QVERIFY(addPart(db, assembly(), kit, u"10"_s, nut, u"1.5"_s).ok());
    QVERIFY(addPart(db, assembly(), other, u"10"_s, screw, u"3"_s).ok());

    // Setting the kit's quantity to 5 rewrites each of its rows as sl = 5 x xs: screws 10 and nuts
    // 7.5. The other kit's row keeps sl 30 from its own 10 x 3.
    QVERIFY(setQuantity(db, assembly(), kit, u"5"_s).ok());
    QCOMPARE(recipeRows(db, u"zu"_s),
             (QStringList{u"%1>%2 xs2 sl10"_s.arg(kit).arg(screw),
                          u"%1>%2 xs1.5 sl7.5"_s.arg(kit).arg(nut),
                          u"%1>%2 xs3 sl30"_s.arg(other).arg(screw)}));
    // Not a number: nothing written.
    const RecipeOutcome bad = setQuantity(db, assembly(), kit, u"."_s);
    // Rejected before any write, so the first row still holds the sl of 10 set above.
    QCOMPARE(bad.message, u"组装数量不是有效的数字！"_s);
    QCOMPARE(recipeRows(db, u"zu"_s).at(0), u"%1>%2 xs2 sl10"_s.arg(kit).arg(screw));
}

void TestStockTools::runWritesTheQuantitiesItUses()
{
    // A recipe entered for 10 and run for 1 takes the parts of one whole.
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "0", "1", "0");
    const qint64 screw = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "100", "1", "100");
    QVERIFY(addPart(db, assembly(), kit, u"10"_s, screw, u"2"_s).ok());
    // Running for 1 rewrites the recipe's sl to 1 x 2 = 2. The stock moves by those figures: the
    // kit to 1 and the screws 100 - 2 = 98.
    QVERIFY(run(db, assembly(), kit, u"1"_s).ok());
    QCOMPARE(stockOf(db, kit).kcsl, u"1"_s);
    QCOMPARE(stockOf(db, screw).kcsl, u"98"_s);
    QCOMPARE(recipeRows(db, u"zu"_s), QStringList{u"%1>%2 xs2 sl2"_s.arg(kit).arg(screw)});
}

void TestStockTools::addingIsCheckedInOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withWhole");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("part");  // 0 none, 1 a part, 2 the whole itself
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    using F = RecipeField;
    // The kinds travel as ints in the data table and are cast back to RecipeKind in the test.
    const int a = int(RecipeKind::Assembly), s = int(RecipeKind::Splitting);
    // The checks run whole, then quantity, then part, then part differs from whole, then
    // coefficient. Each row passes every check before the one it fails.
    QTest::newRow("assembly: no whole") << a << false << u"0"_s << 0 << u"0"_s
                                        << u"组装而成的整件不可为空！"_s << int(F::WholeCode);
    QTest::newRow("assembly: quantity 0") << a << true << u"0"_s << 0 << u"0"_s
                                          << u"组装数量不可为零！"_s << int(F::Quantity);
    QTest::newRow("assembly: no part") << a << true << u"1"_s << 0 << u"0"_s
                                       << u"组装所需的零件不可为空！"_s << int(F::PartCode);
    QTest::newRow("assembly: part = whole") << a << true << u"1"_s << 2 << u"0"_s
                                            << u"零件不可跟整件相同！"_s << int(F::PartCode);
    QTest::newRow("assembly: coefficient 0") << a << true << u"1"_s << 1 << u"0"_s
                                             << u"组装系数不可为零！"_s << int(F::Coefficient);
    QTest::newRow("splitting: no whole") << s << false << u"1"_s << 1 << u"2"_s
                                         << u"拆分所需的整件不可为空！"_s << int(F::WholeCode);
    // "0.00" counts as zero quantity.
    QTest::newRow("splitting: quantity 0") << s << true << u"0.00"_s << 1 << u"2"_s
                                           << u"拆分数量不可为零！"_s << int(F::Quantity);
    QTest::newRow("splitting: no part") << s << true << u"1"_s << 0 << u"2"_s
                                        << u"拆分而成的零件不可为空！"_s << int(F::PartCode);
    QTest::newRow("splitting: part = whole") << s << true << u"1"_s << 2 << u"2"_s
                                             << u"零件不可跟整件相同！"_s << int(F::PartCode);
    // An empty coefficient is treated as zero and not as a missing number.
    QTest::newRow("splitting: coefficient 0") << s << true << u"1"_s << 1 << u""_s
                                              << u"拆分系数不可为零！"_s << int(F::Coefficient);
}

void TestStockTools::addingIsCheckedInOrder()
{
    QFETCH(int, kind);
    QFETCH(bool, withWhole);
    QFETCH(QString, quantity);
    QFETCH(int, part);
    QFETCH(QString, coefficient);
    QFETCH(QString, message);
    QFETCH(int, focus);
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const RecipeDescriptor &d = recipeDescriptor(RecipeKind(kind));
    const qint64 whole = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "0", "1", "0");
    const qint64 screw = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "0", "1", "0");
    // 0 stands for no part; 2 picks the whole itself, so the part-equals-whole check is reached.
    const qint64 partId = part == 0 ? 0 : part == 1 ? screw : whole;
    const RecipeOutcome o =
        addPart(db, d, withWhole ? whole : 0, quantity, partId, coefficient);
    QCOMPARE(o.message, message);
    QCOMPARE(int(o.focus), focus);
    QCOMPARE(o.severity, Severity::Info);
    // The whole's recipe stays empty after every rejection.
    QCOMPARE(partCount(db, d, whole), 0);
}

void TestStockTools::removingTakesOneRowOfThisWholeOnly()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "0", "1", "0");
    const qint64 other = addRow(db, u"紧固件"_s, u"KIT2"_s, u"另一套装"_s, u"套"_s, "0", "1", "0");
    const qint64 screw = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "0", "1", "0");
    QVERIFY(addPart(db, splitting(), kit, u"1"_s, screw, u"2"_s).ok());
    QVERIFY(addPart(db, splitting(), kit, u"1"_s, screw, u"3"_s).ok());  // the same part twice
    QVERIFY(addPart(db, splitting(), other, u"1"_s, screw, u"4"_s).ok());

    // With two rows of the same whole and part, one removal takes only the first (xs2). The
    // expected list keeps the xs3 row and the other kit's row.
    QVERIFY(removePart(db, splitting(), kit, screw).ok());
    QCOMPARE(recipeRows(db, u"chai"_s),
             (QStringList{u"%1>%2 xs3 sl3"_s.arg(kit).arg(screw),
                          u"%1>%2 xs4 sl4"_s.arg(other).arg(screw)}));
    QVERIFY(removePart(db, splitting(), kit, screw).ok());
    // A third removal finds nothing and warns; the other kit's row is still there.
    const RecipeOutcome none = removePart(db, splitting(), kit, screw);
    QCOMPARE(none.message, u"当前无数据，不可删除！"_s);
    QCOMPARE(none.severity, Severity::Warning);
    QCOMPARE(recipeRows(db, u"chai"_s), QStringList{u"%1>%2 xs4 sl4"_s.arg(other).arg(screw)});
    // The assembly recipes are another table.
    QCOMPARE(partCount(db, assembly(), other), 0);
}

void TestStockTools::splittingThreeWholesOfTwelve()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 box = addRow(db, u"紧固件"_s, u"BOX"_s, u"螺丝"_s, u"盒"_s, "5", "24", "120");
    const qint64 piece = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "4", "2.5", "10");
    // One box splits into 12 pieces.
    QVERIFY(addPart(db, splitting(), box, u"1"_s, piece, u"12"_s).ok());
    // The piece has no splitting recipe of its own, so running it as a whole is refused.
    const RecipeOutcome empty = run(db, splitting(), piece, u"3"_s);
    QCOMPARE(empty.message, u"零件不可为空！"_s);  // the piece has no recipe of its own
    // Splitting 3 boxes: the boxes go 5 - 3 = 2, worth 2 x 24 = 48. The pieces go 4 + 36 = 40,
    // worth 40 x 2.5 = 100.
    QVERIFY(run(db, splitting(), box, u"3"_s).ok());
    const StockRow b = stockOf(db, box), p = stockOf(db, piece);
    QCOMPARE(b.kcsl + u'/' + b.kcje, u"2/48"_s);
    QCOMPARE(p.kcsl + u'/' + p.kcje, u"40/100"_s);
}

void TestStockTools::partsAreFoundByTheirIds()
{
    // Two goods rows of the same name, code and unit: the recipe's one moves.
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "0", "1", "0");
    const qint64 twinA = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "50", "1", "50");
    const qint64 twinB = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "50", "2", "100");
    QVERIFY(addPart(db, assembly(), kit, u"1"_s, twinB, u"4"_s).ok());
    // 2 kits x 4 take 8 from twinB, leaving 42 worth 42 x 2 = 84. twinA, with the same name, code
    // and unit, stays at 50.
    QVERIFY(run(db, assembly(), kit, u"2"_s).ok());
    QCOMPARE(stockOf(db, twinA).kcsl, u"50"_s);
    QCOMPARE(stockOf(db, twinB).kcsl + u'/' + stockOf(db, twinB).kcje, u"42/84"_s);
}

void TestStockTools::deletedPartIsSkippedAndDeletedWholeRefused()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "0", "1", "0");
    const qint64 gone = addRow(db, u"紧固件"_s, u"GONE"_s, u"旧零件"_s, u"个"_s, "9", "1", "9");
    const qint64 nut = addRow(db, u"紧固件"_s, u"LM"_s, u"螺母"_s, u"个"_s, "9", "1", "9");
    QVERIFY(addPart(db, assembly(), kit, u"1"_s, gone, u"1"_s).ok());
    QVERIFY(addPart(db, assembly(), kit, u"1"_s, nut, u"1"_s).ok());
    QVERIFY(goods::remove(db, gone).ok());
    // The list shows the gone part with empty texts.
    const Snapshot recipe = Snapshot::fetch(db, recipeStatement(assembly()), {kit});
    QCOMPARE(recipe.rowCount(), 2);
    // The deleted part still has its recipe row, listed first with an empty name.
    QCOMPARE(recipe.value(0, u"ppgg"_s).toString(), QString());
    // The run succeeds, skipping the deleted part. It adds 3 kits and takes 3 nuts: 9 - 3 = 6.
    QVERIFY(run(db, assembly(), kit, u"3"_s).ok());
    QCOMPARE(stockOf(db, kit).kcsl, u"3"_s);
    QCOMPARE(stockOf(db, nut).kcsl, u"6"_s);

    QVERIFY(goods::remove(db, kit).ok());
    const QStringList before = allStock(db);
    // Once the whole itself is deleted, the run is refused with the no-whole message and nothing
    // moves.
    const RecipeOutcome o = run(db, assembly(), kit, u"1"_s);
    QCOMPARE(o.message, u"组装而成的整件不可为空！"_s);
    QCOMPARE(allStock(db), before);
}

void TestStockTools::runFailingPartWayChangesNothing()
{
    // A kit of 20 parts whose 15th part cannot be written.
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "1", "1", "1");
    qint64 failing = 0;
    for (int i = 0; i < 20; ++i) {
        const qint64 part = addRow(db, u"紧固件"_s, u"P%1"_s.arg(i), u"零件%1"_s.arg(i), u"个"_s,
                                   "100", "1", "100");
        QVERIFY(addPart(db, splitting(), kit, u"1"_s, part, u"2"_s).ok());
        // i == 14 is the fifteenth of the twenty parts.
        if (i == 14)
            failing = part;
    }
    const QStringList stock = allStock(db);
    const QStringList recipe = recipeRows(db, u"chai"_s);
    failWhenWritten(db, failing);
    // Splitting 3 kits writes every part's stock and the recipe quantities; the fault on the
    // fifteenth must undo all of them.
    const RecipeOutcome o = run(db, splitting(), kit, u"3"_s);
    QCOMPARE(o.severity, Severity::Error);
    QVERIFY(o.message.contains(u"injected fault"_s));
    QCOMPARE(allStock(db), stock);
    QCOMPARE(recipeRows(db, u"chai"_s), recipe);  // the quantities were not written either
}

void TestStockTools::decimalQuantitiesAndTexts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("wholeAfter");
    QTest::addColumn<QString>("partAfter");
    // Quantity 2 with coefficient 3: the kit goes 10 + 2 = 12, and the part 100 - 6 = 94.
    QTest::newRow("whole numbers") << u"2"_s << u"3"_s << u"12"_s << u"94"_s;
    // 1.5 x 0.25 = 0.375 is taken from the part in full, giving 99.625, so the product keeps three
    // decimals.
    QTest::newRow("decimal quantity and coefficient") << u"1.5"_s << u"0.25"_s << u"11.5"_s
                                                      << u"99.625"_s;
    // The expected figures mean 1.005 is taken as 1.00 (kit 11) and the part falls by 2.56 (to
    // 97.44).
    QTest::newRow("past two decimals: 0.00 form") << u"1.005"_s << u"2.555"_s << u"11"_s
                                                  << u"97.44"_s;
}

void TestStockTools::decimalQuantitiesAndTexts()
{
    QFETCH(QString, quantity);
    QFETCH(QString, coefficient);
    QFETCH(QString, wholeAfter);
    QFETCH(QString, partAfter);
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const qint64 kit = addRow(db, u"紧固件"_s, u"KIT"_s, u"套装"_s, u"套"_s, "10", "1", "10");
    const qint64 part = addRow(db, u"紧固件"_s, u"LS"_s, u"螺丝"_s, u"个"_s, "100", "1", "100");
    QVERIFY(addPart(db, assembly(), kit, quantity, part, coefficient).ok());
    QVERIFY(run(db, assembly(), kit, quantity).ok());
    QCOMPARE(stockOf(db, kit).kcsl, wholeAfter);
    QCOMPARE(stockOf(db, part).kcsl, partAfter);
}

// ---- Schema ----------------------------------------------------------------------------

void TestStockTools::olderFileGetsTheStockIndexes()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(schema::databaseFileName());
    // A falsy result means success here, as it does for open() below.
    QVERIFY(!schema::createDatabaseFile(file));
    const QStringList indexes{u"sp_lb_stock"_s, u"zu_whole"_s, u"chai_whole"_s};
    {
        // The scope closes this connection before the file is reopened.
        TDM1 dm(dir.path());
        QVERIFY(!dm.open());
        for (const QString &i : indexes)
            sql::exec(dm.ADOC1(), u"DROP INDEX "_s + i);
        // Marking the file as version 6 after dropping the indexes makes the next open treat it as
        // an older file to upgrade.
        sql::exec(dm.ADOC1(), u"PRAGMA user_version = 6"_s);
    }
    TDM1 dm(dir.path());
    QVERIFY(!dm.open());
    // After reopening, the version must be the current one and each dropped index must exist
    // again.
    QCOMPARE(sql::scalar(dm.ADOC1(), u"PRAGMA user_version"_s).toInt(), schema::SchemaVersion);
    for (const QString &i : indexes)
        QVERIFY2(sql::exists(dm.ADOC1(),
                             u"SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"_s, {i}),
                 qPrintable(i));
}

void TestStockTools::totalsOfACategoryReadTheIndexAlone()
{
    FreshShop shop;
    QSqlDatabase db = shop.db();
    const ListQuery list = goods::listQuery(goods::inCategory(u"紧固件"_s));
    // The plan for the category's totals must read sp_lb_stock as a covering index, so the sums
    // come from the index without touching table rows.
    const QString plan = queryPlan(
        db, u"SELECT sum(kcsl), sum(kcje) FROM ("_s + list.base() + u") AS q"_s, list.binds());
    QVERIFY2(plan.contains(u"COVERING INDEX sp_lb_stock"_s), qPrintable(plan));
    // The zeroing update of one category must find its rows through an index rather than a full
    // scan.
    const QString zeroing = queryPlan(db, u"UPDATE sp SET kcsl = 0, kcje = 0 WHERE lb = ?"_s,
                                      {u"紧固件"_s});
    QVERIFY2(zeroing.contains(u"INDEX"_s), qPrintable(zeroing));
}

// Defines main() so the slots run without a GUI application.
QTEST_GUILESS_MAIN(TestStockTools)
// The columns of an index, in its order, each with its collation when it
// has one other than the plain one ("ppgg PINYIN").
QStringList indexColumns(QSqlDatabase db, const QString &index)
{
    QStringList out;
    // key = 1 keeps the index's declared columns and drops the rowid that index_xinfo also lists.
    sql::Query q = sql::exec(db, u"SELECT name, coll FROM pragma_index_xinfo(?) WHERE key = 1"
                                 " ORDER BY seqno"_s,
                             {index});
    while (q.next())
        out << (q.text(1) == u"BINARY"_s ? q.text(0) : q.text(0) + u' ' + q.text(1));
    return out;
}

// Every row's stock, then the ids in the goods list's order.
QStringList stockAndNameOrder(QSqlDatabase db)
{
    // Stock first, then the list's ids, so one comparison covers both the data and the name order.
    QStringList out = allStock(db);
    const Snapshot rows = Snapshot::fetch(db, goods::listStatement(goods::everything()));
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.text(r, rows.columnIndex(u"id"_s));
    return out;
}

void TestStockTools::olderFileGetsTheNameIndexWithoutStock()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(schema::databaseFileName());
    QVERIFY(!schema::createDatabaseFile(file));
    // 扳手 appears twice, so ordering must also break ties between equal names.
    const QStringList names{u"扳手"_s, u"Bolt"_s, u"螺丝 M5"_s, u"扳手"_s, u"8号线"_s, u"埃"_s};
    QStringList listedBefore;
    {
        // A file of version 9: the name index with the stock in it, and goods.
        TDM1 dm(dir.path());
        QVERIFY(!dm.open());
        QSqlDatabase db = dm.ADOC1();
        sql::exec(db, u"DROP INDEX sp_name"_s);
        // Rebuilt with kcsl at its end, so the file looks like it came from the older schema.
        sql::exec(db, u"CREATE INDEX sp_name ON sp(ppgg COLLATE PINYIN, id, txm, lb, kcsl)"_s);
        for (int i = 1; i <= names.size(); ++i) {
            // Every third row (i = 3 and 6) gets negative stock; the negative listing below
            // expects those 2 rows. Odd and even rows also alternate category.
            const bool below = i % 3 == 0;
            addRow(db, i % 2 ? u"紧固件"_s : u"五金工具"_s, u"C%1"_s.arg(i), names.at(i - 1), u"个"_s,
                   below ? "-2" : "5", "1.5", below ? "-3" : "7.5");
        }
        sql::exec(db, u"PRAGMA user_version = 9"_s);
        // Taken before the connection closes, to compare against the upgraded file.
        listedBefore = stockAndNameOrder(db);
    }
    TDM1 dm(dir.path());
    QVERIFY(!dm.open());
    QSqlDatabase db = dm.ADOC1();
    QCOMPARE(sql::scalar(db, u"PRAGMA user_version"_s).toInt(), schema::SchemaVersion);
    const QStringList upgraded = indexColumns(db, u"sp_name"_s);
    // The upgrade must rebuild sp_name with the same columns minus kcsl.
    QCOMPARE(upgraded, (QStringList{u"ppgg PINYIN"_s, u"id"_s, u"txm"_s, u"lb"_s}));
    QCOMPARE(sql::scalar(db, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);

    // The rows are all there, in the same order by name, walked from the index.
    QCOMPARE(stockAndNameOrder(db), listedBefore);
    const QString plan = queryPlan(db, goods::listStatement(goods::everything()));
    // Using sp_name with no temporary B-tree means the list is walked in index order with no
    // separate sort.
    QVERIFY2(plan.contains(u"sp_name"_s) && !plan.contains(u"TEMP B-TREE"_s), qPrintable(plan));

    // A stock condition still lists exactly its rows, in name order.
    goods::Conditions below;
    below.stock = goods::Stock::Negative;
    const Snapshot negative = Snapshot::fetch(db, goods::listStatement(goods::matching(below)));
    QCOMPARE(negative.rowCount(), 2);
    for (int r = 0; r < negative.rowCount(); ++r)
        QVERIFY(negative.toLongLong(r, negative.columnIndex(u"kcsl"_s)) < 0);

    // A fresh file has the same index as an upgraded one.
    QTemporaryDir freshDir;
    QVERIFY(!schema::createDatabaseFile(QDir(freshDir.path()).filePath(schema::databaseFileName())));
    TDM1 fresh(freshDir.path());
    QVERIFY(!fresh.open());
    // The upgraded and fresh indexes must agree column for column.
    QCOMPARE(indexColumns(fresh.ADOC1(), u"sp_name"_s), upgraded);
}

void TestStockTools::stockStaysOutOfTheIndexesInNameOrder()
{
    // Every posting, conversion and zeroing writes kcsl and kcje: an index in
    // the name or code order that held them would move an entry under the
    // collation for each row written (the zeroing of a category in seconds).
    // Only the category's own index carries the stock.
    FreshShop shop;
    QSqlDatabase db = shop.db();
    // Every index of sp is checked, so a future index holding stock under a PINYIN collation fails
    // here.
    sql::Query q = sql::exec(db, u"SELECT name FROM pragma_index_list('sp')"_s);
    QStringList withStock;
    while (q.next()) {
        const QStringList columns = indexColumns(db, q.text(0));
        const bool stock = columns.contains(u"kcsl"_s) || columns.contains(u"kcje"_s);
        if (stock)
            withStock << q.text(0);
        if (columns.join(u' ').contains(u"PINYIN"_s))
            QVERIFY2(!stock, qPrintable(q.text(0) + u": "_s + columns.join(u", "_s)));
    }
    // Exactly one index may carry kcsl or kcje.
    QCOMPARE(withStock, QStringList{u"sp_lb_stock"_s});
}

#include "tst_stocktools.moc"
