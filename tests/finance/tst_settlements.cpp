// The settlement engine and other income and expenses without windows: the
// worked examples of both sides (paying and receiving, un-approving, changing
// and deleting), the documents that cannot be settled, rounding, a failure
// part-way, the round trip through a document's reversal, the lists and
// their index, and the income and expense records.
#include "DocumentFixtures.h"
#include "TestSupport.h"

#include "core/db/Schema.h"
#include "core/finance/IncomeExpense.h"
#include "core/finance/Settlements.h"

#include <QtTest>

using namespace fixture;
using settlements::Side;

// Registers Side with Qt's meta-type system so it can be a QTest data column and be read back with
// QFETCH; addColumn<Side> needs this.
Q_DECLARE_METATYPE(settlements::Side)

namespace {

// Numbers of the first and second payables documents; kSale and kSale2 below do the same on the
// receivables side, and numberOf chooses among the four.
const QString kDoc = u"CGD20240315001"_s;
const QString kDoc2 = u"CGD20240315002"_s;
const QString kSale = u"XSD20240315001"_s;
const QString kSale2 = u"XSD20240315002"_s;

// The settlement descriptor of a side supplies the table and column names that the helpers below
// splice into their SQL (headerTable, moneyTable, dueColumn, settledColumn, partnerColumn). It
// also supplies side-specific messages such as amountZero.
const settlements::Descriptor &sideOf(Side s) { return settlements::descriptor(s); }

// Payables settle purchase documents and every other side settles retail ones, so each receivables
// row of any test posts through the retail engine.
const documents::Descriptor &engineOf(Side s)
{
    return documents::descriptor(s == Side::Payables ? documents::DocumentKind::Purchase
                                                     : documents::DocumentKind::Retail);
}

// n == 1 picks the side's first number and any other n picks the second, so only 1 and 2 are
// meaningful.
QString numberOf(Side s, int n)
{
    return s == Side::Payables ? (n == 1 ? kDoc : kDoc2) : (n == 1 ? kSale : kSale2);
}

// A document of `due` (one line) with `settled` paid or received at once,
// finalized, or held when `hold`.
void postDocument(const QSqlDatabase &db, Side s, int n, const QString &due,
                  const QString &settled, bool hold = false, const QString &partner = u"甲方"_s)
{
    const auto &d = engineOf(s);
    // Goods A is added only when absent, which lets one test post both documents without inserting
    // it twice.
    if (!sql::exists(db, u"SELECT 1 FROM sp WHERE txm = 'A'"_s))
        addGoods(db, u"A"_s, u"1000 1 1000"_s);
    // addLines returns an empty string on success and the error text otherwise, so a refused line
    // shows its reason in the comparison.
    QCOMPARE(addLines(db, d, numberOf(s, n), u"A 1 "_s + due + u" 1"_s), QString());
    // The fifth header field is passed as 0 and the sixth is the amount settled at once. Hold
    // saves a document that findOwed does not find, as documentsThatCannotBeSettled checks.
    const documents::Saved r =
        documents::save(db, d, numberOf(s, n), documents::Mode::New,
                        {kToday, partner, u"张三"_s, QString(), u"0"_s, settled},
                        hold ? documents::SaveAs::Hold : documents::SaveAs::Finalize,
                        u"系统管理员"_s, kToday);
    // A failure here returns only from this helper: QTest marks the test failed, but the caller
    // goes on running.
    QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.message));
}

// Every money row the tests add goes through here unless its date, handler or remark must differ.
// The field order (date, number, amount, handler, remark) matches the brace initializers used
// elsewhere.
settlements::MoneyInput money(const QString &dh, const QString &amount,
                              const QString &handler = u"李四"_s)
{
    return {kToday, dh, amount, handler, u"备注"_s};
}

// "settled owed" of a document, shortest forms.
QString balance(const QSqlDatabase &db, Side s, int n)
{
    const auto &d = sideOf(s);
    // The three columns are read as integer units and turned into Decimal, so the comparisons are
    // exact. For example, a document due 1000 with 300 settled gives "300 700".
    sql::Query q = sql::exec(db,
                            u"SELECT "_s + d.settledColumn + u", qk, "_s + d.dueColumn +
                                u" FROM "_s + d.headerTable + u" WHERE dh = ?"_s,
                            {numberOf(s, n)});
    // "none" when no header has this number, so a deleted or never-saved document is told apart
    // from one with a zero balance.
    if (!q.next())
        return u"none"_s;
    const Decimal settled = Decimal::fromUnits(q.toLongLong(0));
    const Decimal qk = Decimal::fromUnits(q.toLongLong(1));
    // The pair always agrees with the amount due.
    if (Decimal::fromUnits(q.toLongLong(2)) - settled != qk)
        return u"out of step"_s;
    // The settled amount comes first, then the balance; some tests compare only the first word,
    // against ledgerSum.
    return settled.toShortest() + u' ' + qk.toShortest();
}

// The sum of the approved money rows of a document.
QString ledgerSum(const QSqlDatabase &db, Side s, int n)
{
    const auto &d = sideOf(s);
    // Un-approved rows are left out, and coalesce turns an empty ledger into 0, so a document with
    // no approved rows reads "0" rather than an empty string.
    return Decimal::fromUnits(
               sql::scalar(db,
                           u"SELECT coalesce(sum(je), 0) FROM "_s + d.moneyTable +
                               u" WHERE dh = ? AND shbj = '已审核'"_s,
                           {numberOf(s, n)})
                   .toLongLong())
        .toShortest();
}

QStringList numbers(const QSqlDatabase &db, const ListQuery &list)
{
    // The whole list is fetched in its own order, so a comparison of the result checks both which
    // documents are listed and in what order.
    const Snapshot rows = Snapshot::fetch(db, list.statement(list.order()), list.binds());
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.text(r, rows.columnIndex(u"dh"_s));
    return out;
}

// Only the column is added here; the slot's bothSides then adds one row per side.
void addSides()
{
    QTest::addColumn<Side>("side");
}

}  // namespace

// Each slot builds its own FreshShop and works on its database, so no state passes between slots
// or between data rows of one slot.
class TestSettlements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void payUnapproveExample_data() { addSides(); bothSides(); }
    void payUnapproveExample();
    void documentsThatCannotBeSettled_data();
    void documentsThatCannotBeSettled();
    void overpaymentLeavesARefund_data() { addSides(); bothSides(); }
    void overpaymentLeavesARefund();
    void settledDocumentLeavesTheLists_data() { addSides(); bothSides(); }
    void settledDocumentLeavesTheLists();
    void onlyAnUnapprovedRowChanges_data() { addSides(); bothSides(); }
    void onlyAnUnapprovedRowChanges();
    void deletionKeepsTheBalanceTrue_data();
    void deletionKeepsTheBalanceTrue();
    void amountsRoundToTwoDecimals_data();
    void amountsRoundToTwoDecimals();
    void failurePartWayLeavesNothing_data();
    void failurePartWayLeavesNothing();
    void reversalRoundTrip_data() { addSides(); bothSides(); }
    void reversalRoundTrip();
    void quotesInNames();
    void listsAndFilters();
    void owedListsReadTheirIndex();
    void partnerListsKeepTheirRowsInAMixedLedger_data() { addSides(); bothSides(); }
    void partnerListsKeepTheirRowsInAMixedLedger();
    void upgradeAddsTheOwedIndexes();

    void incomeExpenseSaves_data();
    void incomeExpenseSaves();
    void incomeExpenseMovesBetweenColumns();
    void incomeExpenseListsAndTotals();

private:
    // Paired with addSides, each slot that uses this runs twice: once for Payables and once for
    // Receivables.
    static void bothSides()
    {
        QTest::newRow("payables") << Side::Payables;
        QTest::newRow("receivables") << Side::Receivables;
    }
};

// Trace: posting 1000 due with 300 settled gives 300/700, adding 200 gives 500/500, and
// un-approving that row gives back 300/700.
void TestSettlements::payUnapproveExample()
{
    QFETCH(Side, side);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    postDocument(db, side, 1, u"1000"_s, u"300"_s);
    QCOMPARE(balance(db, side, 1), u"300 700"_s);
    // The row the posting wrote is listed with the others.
    QCOMPARE(ledgerSum(db, side, 1), u"300"_s);

    // The document is found because it is approved and still owes; the result carries its partner
    // and its balance at that moment.
    const auto found = settlements::findOwed(db, d, numberOf(side, 1));
    QVERIFY(found);
    QCOMPARE(found->partner, u"甲方"_s);
    QCOMPARE(found->qk.toShortest(), u"700"_s);

    // add stores the row approved at once and applies it to the document, and Applied.owed reports
    // the balance left: here 700 − 200 = 500.
    const settlements::Applied paid = settlements::add(db, d, money(numberOf(side, 1), u"200"_s));
    QVERIFY2(paid.outcome.ok(), qPrintable(paid.outcome.message));
    QCOMPARE(paid.owed.toShortest(), u"500"_s);
    QCOMPARE(balance(db, side, 1), u"500 500"_s);
    const auto row = settlements::readMoney(db, d, paid.id);
    QVERIFY(row);
    QCOMPARE(row->shbj, u"已审核"_s);
    QCOMPARE(row->partner, u"甲方"_s);  // copied from the document
    QCOMPARE(row->je.toShortest(), u"200"_s);
    QCOMPARE(row->jsr, u"李四"_s);

    // Un-approving subtracts the row's amount from the document again but keeps the row, now
    // marked un-approved.
    QVERIFY(settlements::unapprove(db, d, paid.id).ok());
    QCOMPARE(balance(db, side, 1), u"300 700"_s);
    QCOMPARE(settlements::readMoney(db, d, paid.id)->shbj, u"未审核"_s);
    // Twice is refused and changes nothing.
    const auto again = settlements::unapprove(db, d, paid.id);
    QCOMPARE(again.message, u"数据已经反审！"_s);
    // The repeated un-approve is a Warning, and the balance check after it shows nothing was
    // subtracted twice.
    QCOMPARE(again.severity, Severity::Warning);
    QCOMPARE(balance(db, side, 1), u"300 700"_s);
}

void TestSettlements::documentsThatCannotBeSettled_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    // Focus is stored as an int so the column type matches QFETCH(int) and the cast of
    // r.outcome.focus.
    const int number = int(settlements::Field::Number), amount = int(settlements::Field::Amount),
              handler = int(settlements::Field::Handler);
    // For each side, five ways the document itself fails the check; all of them share the document
    // message and move focus to the number field.
    for (Side s : {Side::Payables, Side::Receivables}) {
        const char *p = s == Side::Payables ? "pay " : "receive ";
        const QString zero = s == Side::Payables ? u"本次付款不可为零！"_s : u"本次收款不可为零！"_s;
        // Document 1 is held, 2 fully settled at once.
        QTest::addRow("%sheld", p) << s << numberOf(s, 1) << u"10"_s << u"李四"_s
                                   << u"帐单不可为空！"_s << number;
        QTest::addRow("%sfully paid", p) << s << numberOf(s, 2) << u"10"_s << u"李四"_s
                                         << u"帐单不可为空！"_s << number;
        // No header of either side has this number, so it is unknown on both sides.
        QTest::addRow("%sunknown", p) << s << u"CGD20990101001"_s << u"10"_s << u"李四"_s
                                      << u"帐单不可为空！"_s << number;
        QTest::addRow("%sempty number", p) << s << QString() << u"10"_s << u"李四"_s
                                           << u"帐单不可为空！"_s << number;
        // The document is checked before the amount.
        QTest::addRow("%sheld, zero", p) << s << numberOf(s, 1) << u"0"_s << u"李四"_s
                                         << u"帐单不可为空！"_s << number;
    }
    // "OWED" is a marker that the test replaces with a third document that still owes, so these
    // rows get past the document check to the checks after it.
    QTest::newRow("zero") << Side::Payables << u"OWED"_s << u"0"_s << u"李四"_s
                          << u"本次付款不可为零！"_s << amount;
    QTest::newRow("emptied") << Side::Receivables << u"OWED"_s << u""_s << u"李四"_s
                             << u"本次收款不可为零！"_s << amount;
    // 0.004 rounds to 0.00 at two decimals, so it is refused as zero rather than taken as a tiny
    // payment.
    QTest::newRow("rounds to zero") << Side::Payables << u"OWED"_s << u"0.004"_s << u"李四"_s
                                    << u"本次付款不可为零！"_s << amount;
    // A lone minus sign counts as zero, while "1-2" below is not a number at all and gets its own
    // message.
    QTest::newRow("lone minus") << Side::Payables << u"OWED"_s << u"-"_s << u"李四"_s
                                << u"本次付款不可为零！"_s << amount;
    QTest::newRow("not a number") << Side::Receivables << u"OWED"_s << u"1-2"_s << u"李四"_s
                                  << u"本次收款不是有效的数字！"_s << amount;
    // A handler made only of spaces counts as empty.
    QTest::newRow("no handler") << Side::Payables << u"OWED"_s << u"5"_s << u"  "_s
                                << u"经办人不可为空！"_s << handler;
}

void TestSettlements::documentsThatCannotBeSettled()
{
    QFETCH(Side, side);
    QFETCH(QString, number);
    QFETCH(QString, amount);
    QFETCH(QString, handler);
    QFETCH(QString, message);
    QFETCH(int, focus);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    // Document 1 is held with nothing settled and document 2 is fully settled at posting, so
    // neither can take money.
    postDocument(db, side, 1, u"100"_s, u"0"_s, true);
    postDocument(db, side, 2, u"100"_s, u"100"_s);
    if (number == u"OWED"_s) {
        // An approved document with a balance: the other checks speak.
        const QString owed = side == Side::Payables ? u"CGD20240315003"_s : u"XSD20240315003"_s;
        // A third document, due 50 with nothing settled, saved through the fixture's save helper
        // with its own partner.
        QCOMPARE(addLines(db, engineOf(side), owed, u"A 1 50 1"_s), QString());
        QVERIFY(save(db, engineOf(side), owed, u"乙方"_s).outcome.ok());
        number = owed;
    }
    // Neither setup document is findable, which confirms the "held" and "fully paid" rows are
    // refused for the reason their names give.
    QVERIFY(!settlements::findOwed(db, d, numberOf(side, 1)));
    QVERIFY(!settlements::findOwed(db, d, numberOf(side, 2)));
    // Both tables are dumped here and again after the refused add, to show that a refusal writes
    // nothing.
    const QStringList before = dump(db, d.headerTable) + dump(db, d.moneyTable);

    const settlements::Applied r = settlements::add(db, d, money(number, amount, handler));
    QCOMPARE(r.outcome.message, message);
    // Every refusal in the data is Info, unlike the Warning given for a refused un-approve or
    // change.
    QCOMPARE(r.outcome.severity, Severity::Info);
    QCOMPARE(int(r.outcome.focus), focus);
    QCOMPARE(dump(db, d.headerTable) + dump(db, d.moneyTable), before);
}

// Trace: 1000 due, 300 at posting and 800 more gives 1100 settled and a balance of −100, money
// owed back. Document 2 owes 50.
void TestSettlements::overpaymentLeavesARefund()
{
    QFETCH(Side, side);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    postDocument(db, side, 1, u"1000"_s, u"300"_s);
    postDocument(db, side, 2, u"50"_s, u"0"_s);
    QVERIFY(settlements::add(db, d, money(numberOf(side, 1), u"800"_s)).outcome.ok());
    QCOMPARE(balance(db, side, 1), u"1100 -100"_s);
    // Still listed (and still choosable: its balance is not zero), found by
    // the refund query and not by the owed one.
    settlements::OwedFilter f;
    // The default filter lists every approved document whose balance is not zero, here document 1
    // before document 2.
    QCOMPARE(numbers(db, settlements::owedList(d, f)),
             QStringList({numberOf(side, 1), numberOf(side, 2)}));
    // Refund keeps only negative balances and Owed only positive ones, which splits the two
    // documents.
    f.balance = settlements::Balance::Refund;
    QCOMPARE(numbers(db, settlements::owedList(d, f)), QStringList{numberOf(side, 1)});
    f.balance = settlements::Balance::Owed;
    QCOMPARE(numbers(db, settlements::owedList(d, f)), QStringList{numberOf(side, 2)});
    // A negative amount (money refunded) raises the balance again.
    QVERIFY(settlements::add(db, d, money(numberOf(side, 1), u"-100"_s)).outcome.ok());
    // The −100 lowers the settled amount from 1100 to 1000 and lifts the balance from −100 to 0,
    // which takes the document out of findOwed.
    QCOMPARE(balance(db, side, 1), u"1000 0"_s);
    QVERIFY(!settlements::findOwed(db, d, numberOf(side, 1)));
}

void TestSettlements::settledDocumentLeavesTheLists()
{
    QFETCH(Side, side);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    // 500 due with 100 settled at posting leaves 400, which the next add pays off exactly.
    postDocument(db, side, 1, u"500"_s, u"100"_s);
    QCOMPARE(numbers(db, settlements::owedList(d)), QStringList{numberOf(side, 1)});
    const settlements::Applied r = settlements::add(db, d, money(numberOf(side, 1), u"400"_s));
    QVERIFY(r.outcome.ok());
    // An owed amount of 0 means fully settled, so the document leaves both the default owed list
    // and findOwed.
    QCOMPARE(r.owed.toShortest(), u"0"_s);
    QCOMPARE(balance(db, side, 1), u"500 0"_s);
    QVERIFY(numbers(db, settlements::owedList(d)).isEmpty());
    QVERIFY(!settlements::findOwed(db, d, numberOf(side, 1)));
    // Nothing more can be paid on it.
    QCOMPARE(settlements::add(db, d, money(numberOf(side, 1), u"1"_s)).outcome.message,
             u"帐单不可为空！"_s);
}

void TestSettlements::onlyAnUnapprovedRowChanges()
{
    QFETCH(Side, side);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    postDocument(db, side, 1, u"1000"_s, u"300"_s);
    postDocument(db, side, 2, u"400"_s, u"0"_s);
    // After this add the balance is 500/500, the starting point for the checks below.
    const qint64 id = settlements::add(db, d, money(numberOf(side, 1), u"200"_s)).id;

    // An approved row cannot be changed; the refusal is a Warning and the balance stays at
    // 500/500.
    const settlements::Applied refused = settlements::change(db, d, id, money(numberOf(side, 1), u"50"_s));
    QCOMPARE(refused.outcome.message, u"审核数据不可修改，请先反审核！"_s);
    QCOMPARE(refused.outcome.severity, Severity::Warning);
    QCOMPARE(balance(db, side, 1), u"500 500"_s);

    // Un-approved, changed: applied once, with the new amount.
    QVERIFY(settlements::unapprove(db, d, id).ok());
    // change applies the new values and approves the row again: 300 + 150 gives 450/550, and the
    // ledger holds the posting's 300 plus 150.
    const settlements::Applied changed =
        settlements::change(db, d, id, {QDate(2024, 3, 20), numberOf(side, 1), u"150"_s, u"王五"_s, u"改"_s});
    QVERIFY2(changed.outcome.ok(), qPrintable(changed.outcome.message));
    QCOMPARE(balance(db, side, 1), u"450 550"_s);
    QCOMPARE(ledgerSum(db, side, 1), u"450"_s);
    const auto row = settlements::readMoney(db, d, id);
    QCOMPARE(row->shbj, u"已审核"_s);
    QCOMPARE(row->rq, QDate(2024, 3, 20));
    QCOMPARE(row->jsr, u"王五"_s);

    // Moved to the other document: the first gets it back, the second pays.
    QVERIFY(settlements::unapprove(db, d, id).ok());
    QVERIFY(settlements::change(db, d, id, money(numberOf(side, 2), u"150"_s)).outcome.ok());
    // Document 1 is back to its posting's 300/700, and document 2, due 400, now has 150/250.
    QCOMPARE(balance(db, side, 1), u"300 700"_s);
    QCOMPARE(balance(db, side, 2), u"150 250"_s);
    QCOMPARE(settlements::readMoney(db, d, id)->dh, numberOf(side, 2));

    // A refused change of an un-approved row leaves it un-approved.
    QVERIFY(settlements::unapprove(db, d, id).ok());
    // The un-approve just before left document 2 at 0/400; the refused change with a zero amount
    // uses the side's amountZero message and applies nothing.
    QCOMPARE(settlements::change(db, d, id, money(numberOf(side, 2), u"0"_s)).outcome.message,
             d.amountZero);
    QCOMPARE(settlements::readMoney(db, d, id)->shbj, u"未审核"_s);
    QCOMPARE(balance(db, side, 2), u"0 400"_s);
}

void TestSettlements::deletionKeepsTheBalanceTrue_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<bool>("unapproveFirst");
    QTest::addColumn<bool>("postingRow");  // the row the document's posting wrote
    QTest::addColumn<QString>("after");
    // In each case 300 + 200 = 500 was settled. Removing the added 200 row, approved or
    // un-approved, leaves 300/700; removing the posting's 300 row leaves 200/800.
    QTest::newRow("pay approved") << Side::Payables << false << false << u"300 700"_s;
    QTest::newRow("pay un-approved") << Side::Payables << true << false << u"300 700"_s;
    QTest::newRow("pay posting row") << Side::Payables << false << true << u"200 800"_s;
    QTest::newRow("receive approved") << Side::Receivables << false << false << u"300 700"_s;
    QTest::newRow("receive un-approved") << Side::Receivables << true << false << u"300 700"_s;
    QTest::newRow("receive posting row") << Side::Receivables << false << true << u"200 800"_s;
}

void TestSettlements::deletionKeepsTheBalanceTrue()
{
    QFETCH(Side, side);
    QFETCH(bool, unapproveFirst);
    QFETCH(bool, postingRow);
    QFETCH(QString, after);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    postDocument(db, side, 1, u"1000"_s, u"300"_s);
    const qint64 paid = settlements::add(db, d, money(numberOf(side, 1), u"200"_s)).id;
    // This test has only one document, and its posting row was written before the added one, so
    // the smallest id in the money table is the posting row.
    const qint64 id = postingRow
        ? sql::scalar(db, u"SELECT min(id) FROM "_s + d.moneyTable).toLongLong()
        : paid;
    if (unapproveFirst)
        QVERIFY(settlements::unapprove(db, d, id).ok());
    // Read after any un-approve, so for an un-approved row it already shows 300/700.
    const QString before = balance(db, side, 1);

    const settlements::Removed r = settlements::remove(db, d, id);
    QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.message));
    // Removed.amount is the removed row's amount: 300 for the posting row and 200 otherwise.
    QCOMPARE(r.amount.toShortest(), postingRow ? u"300"_s : u"200"_s);
    QVERIFY(!settlements::readMoney(db, d, id));
    QCOMPARE(balance(db, side, 1), after);
    // Un-approved: only the ledger changed.
    if (unapproveFirst)
        QCOMPARE(balance(db, side, 1), before);
    // What the document says it was paid is what its rows paid.
    QCOMPARE(balance(db, side, 1).section(u' ', 0, 0), ledgerSum(db, side, 1));
    // A second removal of the same id finds no row and is refused as a Warning.
    QCOMPARE(settlements::remove(db, d, id).outcome.severity, Severity::Warning);
}

void TestSettlements::amountsRoundToTwoDecimals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Ties at the third decimal go to the even second digit (12.345 to 12.34, 12.355 to 12.36,
    // −0.125 to −0.12), while anything above a half rounds up.
    QTest::newRow("two") << u"12.34"_s << u"12.34"_s;
    QTest::newRow("down to even") << u"12.345"_s << u"12.34"_s;
    QTest::newRow("up to even") << u"12.355"_s << u"12.36"_s;
    QTest::newRow("above half") << u"12.3451"_s << u"12.35"_s;
    QTest::newRow("negative") << u"-0.125"_s << u"-0.12"_s;
}

void TestSettlements::amountsRoundToTwoDecimals()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(Side::Payables);
    postDocument(db, Side::Payables, 1, u"100"_s, u"0"_s);
    // The payment is rounded before it is stored, and the document's settled amount grows by the
    // rounded value, not the typed one.
    const settlements::Applied r = settlements::add(db, d, money(kDoc, typed));
    QVERIFY(r.outcome.ok());
    QCOMPARE(settlements::readMoney(db, d, r.id)->je.toShortest(), stored);
    QCOMPARE(balance(db, Side::Payables, 1).section(u' ', 0, 0), stored);

    // Income and expense records refuse negatives, so a leading minus is dropped here. Id 0 asks
    // save for a new record, and the expense category puts the amount in ze.
    const auto entry = incomeexpense::save(db, 0, {kToday, u"支出"_s, u"房租"_s, typed.mid(typed.startsWith(u'-') ? 1 : 0), u"李四"_s, {}});
    QVERIFY(entry.ok());
    // So −0.125 is saved as 0.125 and expected back as 0.12.
    QCOMPARE(incomeexpense::read(db, entry.id)->ze.toShortest(), QString(stored).remove(u'-'));
}

void TestSettlements::failurePartWayLeavesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("failing");  // the statement that fails, after others succeeded
    // Each value is the event part of the trigger below: a statement kind and the table (cgglz or
    // fkfx) it fires on, both tables being the ones dumped.
    QTest::newRow("add: document") << u"add"_s << u"UPDATE ON cgglz"_s;
    QTest::newRow("add: ledger") << u"add"_s << u"INSERT ON fkfx"_s;
    QTest::newRow("change: document") << u"change"_s << u"UPDATE ON cgglz"_s;
    QTest::newRow("unapprove: mark") << u"unapprove"_s << u"UPDATE ON fkfx"_s;
    QTest::newRow("delete: row") << u"delete"_s << u"DELETE ON fkfx"_s;
}

void TestSettlements::failurePartWayLeavesNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, failing);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(Side::Payables);
    postDocument(db, Side::Payables, 1, u"1000"_s, u"300"_s);
    // This approved 200 row is the one that change, unapprove and delete act on.
    qint64 id = settlements::add(db, d, money(kDoc, u"200"_s)).id;
    // A change of an approved row is refused before anything is written, so the row is un-approved
    // first; that lets the change reach the document update.
    if (action == u"change"_s)
        QVERIFY(settlements::unapprove(db, d, id).ok());
    const QStringList before = dump(db, u"cgglz"_s) + dump(db, u"fkfx"_s);
    // The trigger aborts the chosen statement with the message "disk full" after that statement
    // runs. The dump comparison then shows the whole operation rolled back, not just that
    // statement.
    sql::exec(db, u"CREATE TRIGGER fails AFTER "_s + failing +
                      u" BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);

    settlements::Outcome out;
    if (action == u"add"_s)
        out = settlements::add(db, d, money(kDoc, u"50"_s)).outcome;
    else if (action == u"change"_s)
        out = settlements::change(db, d, id, money(kDoc, u"50"_s)).outcome;
    else if (action == u"unapprove"_s)
        out = settlements::unapprove(db, d, id);
    else
        out = settlements::remove(db, d, id).outcome;
    // Such failures are Error severity and carry the database's message text.
    QCOMPARE(out.severity, Severity::Error);
    QVERIFY2(out.message.contains(u"disk full"_s), qPrintable(out.message));
    QCOMPARE(dump(db, u"cgglz"_s) + dump(db, u"fkfx"_s), before);
}

void TestSettlements::reversalRoundTrip()
{
    QFETCH(Side, side);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    const auto &engine = engineOf(side);
    // There are two money rows now: the 300 written at posting and the added 200.
    postDocument(db, side, 1, u"1000"_s, u"300"_s);
    QVERIFY(settlements::add(db, d, money(numberOf(side, 1), u"200"_s)).outcome.ok());
    QCOMPARE(fixture::count(db, d.moneyTable), 2);

    // Reversed: the money rows of its number go, the header keeps its amounts
    // and is held, so it is no longer owed.
    QVERIFY(documents::reverse(db, engine, numberOf(side, 1)).ok());
    QCOMPARE(fixture::count(db, d.moneyTable), 0);
    QCOMPARE(balance(db, side, 1), u"500 500"_s);
    QVERIFY(!settlements::findOwed(db, d, numberOf(side, 1)));

    // Finalized again with what it was paid: one money row, totals right.
    const documents::Header h = *documents::readHeader(db, engine, numberOf(side, 1));
    // Edit mode on the same number, finalized: the posting writes one money row for the full 500,
    // in place of the two rows the reversal deleted.
    const documents::Saved again = documents::save(
        db, engine, numberOf(side, 1), documents::Mode::Edit,
        {h.rq, h.partner, h.jsr, h.bz, h.yhe.toShortest(), h.settled.toShortest()},
        documents::SaveAs::Finalize, u"系统管理员"_s, kToday);
    QVERIFY2(again.outcome.ok(), qPrintable(again.outcome.message));
    QCOMPARE(fixture::count(db, d.moneyTable), 1);
    QCOMPARE(ledgerSum(db, side, 1), u"500"_s);
    QCOMPARE(balance(db, side, 1), u"500 500"_s);
    // Approved again with 500 owed, so the document is back in the owed list; the add of 500 below
    // settles it to 1000/0.
    QCOMPARE(numbers(db, settlements::owedList(d)), QStringList{numberOf(side, 1)});
    // And the engine goes on from there.
    QVERIFY(settlements::add(db, d, money(numberOf(side, 1), u"500"_s)).outcome.ok());
    QCOMPARE(balance(db, side, 1), u"1000 0"_s);
}

void TestSettlements::quotesInNames()
{
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(Side::Receivables);
    // The partner name holds a quote, and the owed list is filtered by part of the name up to and
    // including that quote.
    postDocument(db, Side::Receivables, 1, u"80"_s, u"0"_s, false, u"O'Brien 五金"_s);
    settlements::OwedFilter f;
    f.partner = u"O'Brien"_s;
    QCOMPARE(numbers(db, settlements::owedList(d, f)), QStringList{kSale});
    // The handler and the remark also hold quotes; they go in as values and are read back
    // unchanged.
    const settlements::Applied r =
        settlements::add(db, d, {kToday, kSale, u"30"_s, u"D'Arcy"_s, u"it's paid"_s});
    QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.message));
    const auto row = settlements::readMoney(db, d, r.id);
    // The row's partner is copied from the document, quote included.
    QCOMPARE(row->partner, u"O'Brien 五金"_s);
    QCOMPARE(row->bz, u"it's paid"_s);
    settlements::MoneyFilter m;
    // A handler filter ending in a quote still matches the row.
    m.handler = u"D'A"_s;
    QCOMPARE(numbers(db, settlements::moneyList(d, m)), QStringList{kSale});
    // A quote in the number is a number like any other: no document.
    QCOMPARE(settlements::add(db, d, money(u"X' OR '1'='1"_s, u"1"_s)).outcome.message,
             u"帐单不可为空！"_s);
}

void TestSettlements::listsAndFilters()
{
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(Side::Payables);
    // Two documents due 100 each, with nothing settled and different partners.
    postDocument(db, Side::Payables, 1, u"100"_s, u"0"_s, false, u"甲方"_s);
    postDocument(db, Side::Payables, 2, u"100"_s, u"0"_s, false, u"乙方"_s);
    // 40 is paid on document 1 on an earlier day, and 10 is refunded on document 2 today.
    // Un-approving the first row takes its 40 back off document 1, while the row stays in the
    // ledger.
    const qint64 a = settlements::add(db, d, {QDate(2024, 3, 1), kDoc, u"40"_s, u"李四"_s, {}}).id;
    settlements::add(db, d, {kToday, kDoc2, u"-10"_s, u"王五"_s, {}});
    QVERIFY(settlements::unapprove(db, d, a).ok());

    // The list opens on one day's rows: the two posted with no money paid
    // wrote none, so today has the refund only.
    QCOMPARE(numbers(db, settlements::moneyOfDay(d, kToday)), QStringList{kDoc2});
    QCOMPARE(numbers(db, settlements::moneyOfDay(d, QDate(2024, 3, 1))), QStringList{kDoc});

    using settlements::Approval;
    using settlements::Direction;
    struct Case {
        settlements::MoneyFilter f;
        QStringList listed;
    };
    // The MoneyFilter fields are, in order: partner text, handler text, number text, approval,
    // direction and the date range. Each case sets one field and expects the single row it picks.
    // Settled picks the positive 40 and Refunded the negative 10.
    const std::vector<Case> cases = {
        {{}, {kDoc, kDoc2}},
        {{u"乙"_s, {}, {}, Approval::All, Direction::All, {}, {}}, {kDoc2}},
        {{{}, u"李"_s, {}, Approval::All, Direction::All, {}, {}}, {kDoc}},
        {{{}, {}, u"002"_s, Approval::All, Direction::All, {}, {}}, {kDoc2}},
        {{{}, {}, {}, Approval::Unapproved, Direction::All, {}, {}}, {kDoc}},
        {{{}, {}, {}, Approval::Approved, Direction::All, {}, {}}, {kDoc2}},
        {{{}, {}, {}, Approval::All, Direction::Settled, {}, {}}, {kDoc}},
        {{{}, {}, {}, Approval::All, Direction::Refunded, {}, {}}, {kDoc2}},
        {{{}, {}, {}, Approval::All, Direction::All, QDate(2024, 3, 2), kToday}, {kDoc2}},
    };
    for (const Case &c : cases)
        QCOMPARE(numbers(db, settlements::moneyList(d, c.f)), c.listed);

    // The owed list filters documents, not money rows: the partner text picks document 1.
    settlements::OwedFilter o;
    o.partner = u"甲"_s;
    QCOMPARE(numbers(db, settlements::owedList(d, o)), QStringList{kDoc});
    o = {};
    o.from = QDate(2024, 1, 1);
    o.to = QDate(2024, 3, 14);
    QVERIFY(numbers(db, settlements::owedList(d, o)).isEmpty());
    const ListQuery all = settlements::owedList(d);
    // sums adds up the qk column over the whole list in integer units, which are turned back into
    // Decimal here.
    QCOMPARE(Decimal::fromUnits(all.sums(db, {u"qk"_s}).at(0).toLongLong()).toShortest(),
             u"210"_s);  // 100 (its 40 taken back) and 100 + 10 refunded
}

void TestSettlements::owedListsReadTheirIndex()
{
    FreshShop shop;
    auto db = shop.db();
    for (Side s : {Side::Payables, Side::Receivables}) {
        const auto &d = sideOf(s);
        // The index is named after the header table with "_owed" appended.
        const QString index = d.headerTable + u"_owed"_s;
        const ListQuery list = settlements::owedList(d);
        // Plan of the first page of 200: the owed index must be used and no temporary B-tree may
        // appear, so SQLite orders the page from the index instead of sorting it.
        const QString page = queryPlan(db, list.statement(list.order()) + u" LIMIT 200 OFFSET 0"_s,
                                       list.binds());
        QVERIFY2(page.contains(index) && !page.contains(u"TEMP B-TREE"_s), qPrintable(page));
        // The count and sum run over list.base(), the list without its order, and must use the
        // same index.
        const QString counted = queryPlan(db, u"SELECT count(*), sum(qk) FROM ("_s + list.base() + u") AS q"_s,
                                          list.binds());
        QVERIFY2(counted.contains(index), qPrintable(counted));
        settlements::OwedFilter f;
        f.partner = u"甲"_s;
        f.balance = settlements::Balance::Refund;
        const ListQuery chosen = settlements::owedList(d, f);
        const QString filtered = queryPlan(db, chosen.statement(chosen.order()), chosen.binds());
        // With both a partner text and the refund filter, the owed index is still the one chosen.
        QVERIFY2(filtered.contains(index), qPrintable(filtered));

        // The chooser of one partner: the ids from the index by partner, in
        // their order, and only the documents of the page read; its count
        // reads that index alone.
        settlements::OwedFilter one;
        one.partner = u"甲"_s;
        const ListQuery chooser = settlements::owedList(d, one);
        // The partner index is named after the owed index with "_partner" appended.
        const QString byPartner = index + u"_partner"_s;
        const QString stepped = queryPlan(db, chooser.statement(chooser.order()) + u" LIMIT 60 OFFSET 0"_s,
                                          chooser.binds());
        // A covering index means SQLite reads all it needs from the index, with no scan of the
        // table and no sort step.
        QVERIFY2(stepped.contains(u"COVERING INDEX "_s + byPartner) && !stepped.contains(u"SCAN"_s) &&
                     !stepped.contains(u"TEMP B-TREE"_s),
                 qPrintable(stepped));
        const QString chosenCount =
            queryPlan(db, u"SELECT count(*) FROM ("_s + chooser.base() + u") AS q"_s, chooser.binds());
        // No PRIMARY KEY step in the count's plan means no header row is read to count.
        QVERIFY2(chosenCount.contains(u"COVERING INDEX "_s + byPartner) &&
                     !chosenCount.contains(u"PRIMARY KEY"_s),
                 qPrintable(chosenCount));
    }
}

// A ledger of headers of every kind, written straight into the header
// table: partners whose names hold one another, a quote, "%" and "_";
// approved and held; owing, settled and refunding; several days and
// handlers; in no order of partner.
struct MixedHeader {
    // id is the header's row id from the insert; qk is the balance in the integer units the header
    // stores; rq and shbj are the text stored in their columns.
    qint64 id = 0;
    QString dh, partner, jsr, rq, shbj;
    qint64 qk = 0;
};

std::vector<MixedHeader> writeMixedLedger(const QSqlDatabase &db, const settlements::Descriptor &d)
{
    const QStringList partners{u"甲方"_s, u"乙方"_s, u"甲方乙"_s, u"O'Brien 五金"_s,
                               u"50%折扣行"_s, u"a_b建材"_s, u"ab建材"_s, u"丙"_s};
    const QStringList handlers{u"张三"_s, u"李四"_s};
    std::vector<MixedHeader> out;
    for (int i = 0; i < 90; ++i) {
        MixedHeader h;
        // 37 and 90 share no factor, so (i*37)%90 visits each of 0..89 once. For example, i = 1,
        // 2, 3 give DH037, DH074, DH021, so the numbers are unique but not in insertion order.
        h.dh = u"DH%1"_s.arg((i * 37) % 90, 3, 10, QLatin1Char('0'));
        // Without the i/8 term, the partner index would have the parity of i, and so of the
        // handler index, tying each partner to one handler. Adding i/8 flips that parity in every
        // other block of eight; for example, i = 0, 1, 2 give partners 0, 5, 2 and i = 8 gives 1.
        h.partner = partners.at((i * 5 + i / 8) % partners.size());
        h.jsr = handlers.at(i % 2);
        // Twenty different days in a cycle, stored as ISO text.
        h.rq = QDate(2024, 3, 1 + i % 20).toString(Qt::ISODate);
        // One row in seven (i % 7 == 3) is held; the rest are approved.
        h.shbj = i % 7 == 3 ? settlements::unapprovedState() : settlements::approvedState();
        // Rows cycle between settled (0), owing (positive) and refunding (negative), with i added
        // so that no two nonzero balances are equal.
        h.qk = (i % 3 == 0 ? 0 : i % 3 == 1 ? 1000000 + i : -50000 - i);
        // Due is the same for every row and settled is due minus qk, so each row keeps due −
        // settled = qk, the rule balance() checks.
        h.id = sql::exec(db,
                         u"INSERT INTO "_s + d.headerTable + u" (dh, rq, kdrq, "_s + d.partnerColumn +
                             u", jsr, shbj, "_s + d.dueColumn + u", "_s + d.settledColumn +
                             u", qk) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                         {h.dh, h.rq, h.rq, h.partner, h.jsr, h.shbj, qint64(2000000),
                          qint64(2000000 - h.qk), h.qk})
                   .lastInsertId()
                   .toLongLong();
        out.push_back(h);
    }
    return out;
}

void TestSettlements::partnerListsKeepTheirRowsInAMixedLedger()
{
    // The lists and the chooser of one partner find its documents through
    // the ids of the index by partner: exactly the approved documents with a
    // balance whose partner contains the text, every other condition still
    // holding, in each order, page by page, with their count and sum.
    QFETCH(Side, side);
    FreshShop shop;
    auto db = shop.db();
    const auto &d = sideOf(side);
    const std::vector<MixedHeader> ledger = writeMixedLedger(db, d);

    struct Case {
        const char *what;
        settlements::OwedFilter f;
    };
    // Builds a filter with only a partner text; every other field keeps its default.
    const auto partner = [](const QString &text) {
        settlements::OwedFilter f;
        f.partner = text;
        return f;
    };
    std::vector<Case> cases = {
        {"a name in others", partner(u"甲方"_s)},
        {"a part of several", partner(u"方"_s)},
        {"a quote", partner(u"'"_s)},
        {"a percent sign", partner(u"%"_s)},
        {"an underscore", partner(u"_"_s)},
        {"nobody's", partner(u"无此人"_s)},
    };
    // These three cases add a balance kind, a date range, a handler and a number on top of a
    // partner text.
    Case owed{"owed only", partner(u"方"_s)};
    owed.f.balance = settlements::Balance::Owed;
    Case refund{"refunds only", partner(u"建材"_s)};
    refund.f.balance = settlements::Balance::Refund;
    Case dated{"within dates, by handler and number", partner(u"甲"_s)};
    dated.f.from = QDate(2024, 3, 4);
    dated.f.to = QDate(2024, 3, 15);
    dated.f.handler = u"李"_s;
    dated.f.number = u"DH0"_s;
    cases.insert(cases.end(), {owed, refund, dated});

    for (const Case &c : cases) {
        // What the list must hold, worked out here from the rows written.
        std::vector<qint64> expected;
        qint64 sum = 0;
        for (const MixedHeader &h : ledger) {
            const settlements::OwedFilter &f = c.f;
            // ISO date strings compare in date order, so a text comparison is enough; the cases
            // set both bounds or neither.
            const bool dates = !f.from || (h.rq >= f.from->toString(Qt::ISODate) &&
                                           h.rq <= f.to->toString(Qt::ISODate));
            // Owed keeps positive balances and Refund negative ones; settled rows (0) are dropped
            // either way by the qk != 0 check below.
            const bool balance = f.balance == settlements::Balance::Any ||
                                 (f.balance == settlements::Balance::Owed ? h.qk > 0 : h.qk < 0);
            // An empty handler or number text is contained in every string, so unset filters match
            // all rows, while held rows never match. The expected ids stay in insertion order.
            if (h.shbj == settlements::approvedState() && h.qk != 0 && h.partner.contains(f.partner) &&
                h.jsr.contains(f.handler) && h.dh.contains(f.number) && dates && balance) {
                expected.push_back(h.id);
                sum += h.qk;
            }
        }
        // count and sums must agree with the expectation, including 0 for a partner nobody has.
        const ListQuery list = settlements::owedList(d, c.f);
        QVERIFY2(list.count(db) == qint64(expected.size()), c.what);
        QVERIFY2(list.sums(db, {u"qk"_s}).at(0).toLongLong() == sum, c.what);

        // Page by page in the list's own order (by entry), then going down,
        // then by number as a title click sorts it.
        const auto paged = [&](const ListOrder &order) {
            std::vector<qint64> ids;
            for (qint64 first = 0;; first += 4) {
                const Snapshot page = list.page(db, order, first, 4);
                for (int r = 0; r < page.rowCount(); ++r)
                    ids.push_back(page.toLongLong(r, page.columnIndex(u"id"_s)));
                if (page.rowCount() < 4)
                    return ids;
            }
        };
        QVERIFY2(paged(list.order()) == expected, c.what);
        // Going down is the exact reverse of the entry order.
        std::vector<qint64> down(expected.rbegin(), expected.rend());
        QVERIFY2(paged(list.sortedBy(u"id"_s, true, false)) == down, c.what);
        std::vector<qint64> byNumber = expected;
        std::sort(byNumber.begin(), byNumber.end(), [&](qint64 a, qint64 b) {
            // ledger holds the rows in insertion order, so an id minus the first id is that row's
            // index; this relies on the ids being consecutive.
            return ledger[size_t(a - ledger.front().id)].dh < ledger[size_t(b - ledger.front().id)].dh;
        });
        QVERIFY2(paged(list.sortedBy(u"dh"_s, false, true)) == byNumber, c.what);
        // positionOf must give each id's index in the list's own order, the same index at which
        // paged() found it.
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(list.positionOf(db, list.order(), expected[i]) == qint64(i), c.what);
    }
}

void TestSettlements::upgradeAddsTheOwedIndexes()
{
    FreshShop shop;
    auto db = shop.db();
    postDocument(db, Side::Payables, 1, u"100"_s, u"30"_s);
    // Both owed indexes are dropped and user_version is set back to 6, so the upgrade runs from
    // there.
    sql::exec(db, u"DROP INDEX cgglz_owed"_s);
    sql::exec(db, u"DROP INDEX xsglz_owed"_s);
    sql::exec(db, u"PRAGMA user_version = 6"_s);
    // upgrade's result is expected to be empty on success, after which the version is the current
    // SchemaVersion.
    QVERIFY(!schema::upgrade(db));
    QCOMPARE(sql::scalar(db, u"PRAGMA user_version"_s).toInt(), schema::SchemaVersion);
    // Both indexes exist again, and the existing document's figures (100 due, 30 settled) are
    // unchanged.
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM sqlite_master WHERE type = 'index'"
                             " AND name IN ('cgglz_owed', 'xsglz_owed')"_s).toInt(), 2);
    QCOMPARE(balance(db, Side::Payables, 1), u"30 70"_s);
}

// ---- other income and expenses -------------------------------------------------

void TestSettlements::incomeExpenseSaves_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("outcome");  // "se ze", or the refusal
    // Income fills se and expense fills ze, with the other column staying 0.
    QTest::newRow("expense") << u"支出"_s << u"房租"_s << u"120.5"_s << u"李四"_s << u"0 120.5"_s;
    QTest::newRow("income") << u"收入"_s << u"废品回收"_s << u"80"_s << u"李四"_s << u"80 0"_s;
    // Category and item are trimmed before they are checked and stored.
    QTest::newRow("padded") << u" 收入 "_s << u" 加工 "_s << u"1"_s << u"李四"_s << u"1 0"_s;
    // 10.125 is a tie and rounds down to 10.12, as settlement amounts do.
    QTest::newRow("three decimals") << u"支出"_s << u"运杂费"_s << u"10.125"_s << u"李四"_s << u"0 10.12"_s;
    QTest::newRow("no category") << u" "_s << u"房租"_s << u"1"_s << u"李四"_s << u"类别不可为空！"_s;
    QTest::newRow("other category") << u"其他"_s << u"房租"_s << u"1"_s << u"李四"_s
                                    << u"类别只能是“收入”或“支出”！"_s;
    QTest::newRow("no item") << u"支出"_s << u""_s << u"1"_s << u"李四"_s << u"项目不可为空！"_s;
    QTest::newRow("zero") << u"支出"_s << u"房租"_s << u"0"_s << u"李四"_s << u"金额不可为零！"_s;
    QTest::newRow("emptied") << u"支出"_s << u"房租"_s << u""_s << u"李四"_s << u"金额不可为零！"_s;
    // Unlike settlement amounts, a negative amount is refused here.
    QTest::newRow("negative") << u"支出"_s << u"房租"_s << u"-5"_s << u"李四"_s << u"金额不可为负数！"_s;
    QTest::newRow("no handler") << u"支出"_s << u"房租"_s << u"5"_s << u""_s << u"经办人不可为空！"_s;
}

void TestSettlements::incomeExpenseSaves()
{
    QFETCH(QString, category);
    QFETCH(QString, item);
    QFETCH(QString, amount);
    QFETCH(QString, handler);
    QFETCH(QString, outcome);
    FreshShop shop;
    auto db = shop.db();
    // Id 0 asks for a new record.
    const auto r = incomeexpense::save(db, 0, {kToday, category, item, amount, handler, u"备注"_s});
    // A refusal stores nothing, so the record table szfx stays empty.
    if (!outcome.contains(u' ')) {
        QCOMPARE(r.message, outcome);
        QCOMPARE(fixture::count(db, u"szfx"_s), 0);
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.message));
    const auto e = incomeexpense::read(db, r.id);
    QVERIFY(e);
    QCOMPARE(e->se.toShortest() + u' ' + e->ze.toShortest(), outcome);
    // The stored category and item are the trimmed ones.
    QCOMPARE(e->lb, category.trimmed());
    QCOMPARE(e->xm, item.trimmed());
    QCOMPARE(e->rq, kToday);
}

void TestSettlements::incomeExpenseMovesBetweenColumns()
{
    FreshShop shop;
    auto db = shop.db();
    // Saved as income, the 66 goes to se, and amount() reads it back whichever column holds it.
    const qint64 id = incomeexpense::save(db, 0, {kToday, u"收入"_s, u"加工服务"_s, u"66"_s, u"李四"_s, {}}).id;
    QCOMPARE(incomeexpense::read(db, id)->amount().toShortest(), u"66"_s);
    // Saving the same id again updates that record: switched to expense, the 66 moves from se to
    // ze.
    QVERIFY(incomeexpense::save(db, id, {kToday, u"支出"_s, u"加工服务"_s, u"66"_s, u"李四"_s, {}}).ok());
    auto e = incomeexpense::read(db, id);
    QCOMPARE(e->se.toShortest() + u' ' + e->ze.toShortest(), u"0 66"_s);
    QCOMPARE(e->amount().toShortest(), u"66"_s);
    QVERIFY(incomeexpense::save(db, id, {kToday, u"收入"_s, u"加工服务"_s, u"70"_s, u"李四"_s, {}}).ok());
    e = incomeexpense::read(db, id);
    QCOMPARE(e->se.toShortest() + u' ' + e->ze.toShortest(), u"70 0"_s);
    // There is still one record after two changes.
    QCOMPARE(fixture::count(db, u"szfx"_s), 1);
    // A refused change keeps the record as it was.
    QCOMPARE(incomeexpense::save(db, id, {kToday, u"杂项"_s, u"加工服务"_s, u"9"_s, u"李四"_s, {}}).message,
             u"类别只能是“收入”或“支出”！"_s);
    // The refused category leaves the record's income of 70 untouched.
    QCOMPARE(incomeexpense::read(db, id)->se.toShortest(), u"70"_s);
    QVERIFY(incomeexpense::remove(db, id).ok());
    QVERIFY(!incomeexpense::read(db, id));
}

void TestSettlements::incomeExpenseListsAndTotals()
{
    FreshShop shop;
    auto db = shop.db();
    QVERIFY(incomeexpense::save(db, 0, {QDate(2024, 3, 1), u"收入"_s, u"废品回收"_s, u"100"_s, u"李四"_s, {}}).ok());
    QVERIFY(incomeexpense::save(db, 0, {kToday, u"支出"_s, u"房租"_s, u"30.5"_s, u"王五"_s, {}}).ok());
    QVERIFY(incomeexpense::save(db, 0, {kToday, u"收入"_s, u"O'Brien 回收"_s, u"10"_s, u"王五"_s, {}}).ok());
    // Like numbers() above, but returns the item column xm.
    const auto items = [&](const ListQuery &l) {
        const Snapshot s = Snapshot::fetch(db, l.statement(l.order()), l.binds());
        QStringList out;
        for (int r = 0; r < s.rowCount(); ++r)
            out << s.text(r, s.columnIndex(u"xm"_s));
        return out;
    };
    // ofDay lists only today's two records, in the order they were saved.
    QCOMPARE(items(incomeexpense::ofDay(kToday)), QStringList({u"房租"_s, u"O'Brien 回收"_s}));
    QCOMPARE(items(incomeexpense::filtered({})).size(), 3);
    incomeexpense::Filter f;
    f.category = incomeexpense::Category::Income;
    // The income filter keeps the two income records and drops the expense.
    QCOMPARE(items(incomeexpense::filtered(f)), QStringList({u"废品回收"_s, u"O'Brien 回收"_s}));
    f = {};
    // Item text containing a quote is matched as plain text.
    f.item = u"O'B"_s;
    QCOMPARE(items(incomeexpense::filtered(f)), QStringList{u"O'Brien 回收"_s});
    f = {};
    f.handler = u"王"_s;
    f.from = kToday;
    f.to = kToday;
    QCOMPARE(items(incomeexpense::filtered(f)).size(), 2);

    // Income is 100 + 10 = 110 and expense is 30.5, so the balance is 110 − 30.5 = 79.5.
    const incomeexpense::Totals t = incomeexpense::totals(db, incomeexpense::filtered({}));
    QCOMPARE(t.income.toShortest() + u' ' + t.expense.toShortest() + u' ' + t.balance.toShortest(),
             u"110 30.5 79.5"_s);
    const incomeexpense::Totals none = incomeexpense::totals(db, incomeexpense::ofDay(QDate(2020, 1, 1)));
    // A day with no records gives 0 for all three totals, hence "000".
    QCOMPARE(none.income.toShortest() + none.expense.toShortest() + none.balance.toShortest(), u"000"_s);
}

// Runs the slots under a QCoreApplication with no GUI; the class is declared in this .cpp, so its
// moc output is included below.
QTEST_GUILESS_MAIN(TestSettlements)
#include "tst_settlements.moc"
