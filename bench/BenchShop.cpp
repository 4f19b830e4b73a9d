/*
 * Builds a benchmark shop in an SQLite file, or reuses one already built for the same sizes. parse
 * turns the command-line pairs into Options. prepare compares the marker file with markerOf and
 * rebuilds only when they differ: it clears the directory, creates the schema, drops the report
 * indexes and the totals triggers, and inserts partners, categories, articles, sales documents and
 * the second ledgers in one transaction through Insert. After the commit it rebuilds those indexes
 * and totals in bulk and writes the marker last. A run that stops partway therefore leaves no
 * marker and is made anew next time.
 */
#include "BenchShop.h"

#include "core/db/CommissionTotals.h"
#include "core/db/LedgerTotals.h"
#include "core/db/Dates.h"
#include "core/db/Schema.h"
#include "core/db/SqlFunctions.h"
#include "core/masterdata/Pinyin.h"
#include "core/money/Decimal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace benchshop {
namespace {

// Prints the problem and the option summary to stderr and ends the process with status 2,
// including for --help.
[[noreturn]] void usage(const QString &problem)
{
    std::fprintf(stderr,
                 "%s\n"
                 "options: --articles N  --headers N  --ledger N  (the shop's size)\n"
                 "         --dir DIR     where the generated shop is kept\n"
                 "         --runs N      timed runs of each operation (the median is shown)\n",
                 qPrintable(problem));
    std::exit(2);
}

// Built once on first use; callers index it with n % size, so any non-negative n picks a kind.
const QStringList &kinds()
{
    static const QStringList k = {u"不锈钢螺丝"_s, u"膨胀螺栓"_s, u"镀锌管"_s,  u"不锈钢合页"_s,
                                  u"电焊条"_s,     u"角磨机"_s,   u"水龙头"_s,  u"麻花钻头"_s,
                                  u"水泥钉"_s,     u"绝缘胶布"_s, u"铜芯电线"_s, u"五孔插座"_s,
                                  u"PPR水管"_s,    u"弯头"_s,     u"球阀"_s,    u"扳手"_s};
    return k;
}

const QStringList &units()
{
    static const QStringList u = {u"个"_s, u"把"_s, u"套"_s, u"米"_s, u"盒"_s, u"卷"_s};
    return u;
}

// Multiplies two fixed-point amounts given in Decimal units and rounds the product to two decimal
// places; it derives every line amount and the stock value, so header totals are sums of
// already-rounded values.
qint64 roundedProduct(qint64 a, qint64 b)
{
    return (Decimal::fromUnits(a) * Decimal::fromUnits(b)).roundedTo2().units();
}

// Inserts through SQLite's own interface, the texts bound as UTF-8.
class Insert
{
public:
    // Any failure to prepare ends the process, so a constructed Insert always holds a usable
    // statement.
    Insert(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Insert() { sqlite3_finalize(m_stmt); }

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporary array made by the QString
    // overload may vanish right after the call. m_at is pre-incremented because SQLite numbers
    // parameters from 1.
    Insert &text(const QByteArray &utf8)
    {
        sqlite3_bind_text(m_stmt, ++m_at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &text(const QString &s) { return text(s.toUtf8()); }
    Insert &number(qint64 v)
    {
        sqlite3_bind_int64(m_stmt, ++m_at, v);
        return *this;
    }
    // Anything other than SQLITE_DONE ends the process. The reset and m_at = 0 let the next row
    // rebind from parameter 1; every caller binds all parameters each time, so no stale value is
    // left over.
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail();
        sqlite3_reset(m_stmt);
        m_at = 0;
    }

private:
    // Reports SQLite's last message for this connection and exits with status 1; no generator has
    // to handle errors.
    [[noreturn]] void fail() const
    {
        std::fprintf(stderr, "generating the shop failed: %s\n", sqlite3_errmsg(m_db));
        std::exit(1);
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    // Index of the last bound parameter; 0 means none has been bound for the current row.
    int m_at = 0;
};

// Runs SQL text with no bound values; on failure it prints the statement with SQLite's message and
// exits with status 1.
void run(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "generating the shop failed: %s: %s\n", sql, error);
        std::exit(1);
    }
}

// What the lines need of an article.
struct ArticleRow {
    // Kept as UTF-8 so that each line and ledger insert binds them without converting again; cost
    // is the article's purchase price in Decimal units.
    QByteArray code, name, unit;
    qint64 cost;
};

// The carriage return rewrites the same stderr line; a newline follows only when done reaches all.
void progress(const char *what, qint64 done, qint64 all, const QElapsedTimer &t)
{
    std::fprintf(stderr, "\r  %s: %lld of %lld (%lld s)   ", what, static_cast<long long>(done),
                 static_cast<long long>(all), static_cast<long long>(t.elapsed() / 1000));
    if (done == all)
        std::fprintf(stderr, "\n");
}

// The articles: names of 16 kinds with sizes, not in the order of entry,
// their pinyin codes, 40 categories, six units, prices and stock.
std::vector<ArticleRow> makeArticles(sqlite3 *db, qint64 count)
{
    // A step through 0..count-1 that visits every number once.
    qint64 step = 7919;
    // Raises step until it shares no factor with count, so (i * step) % count is a permutation.
    // For count = 10, step 7919 already works and n runs 0, 9, 8, …; for count = 7919 the loop
    // moves on to 7921.
    while (std::gcd(step, count) != 1)
        step += 2;
    Insert sp(db, "INSERT INTO sp (lb, txm, ppgg, dw, jj, xjpf, xjls, slt, jet, kcsl, kcjg, kcje, ms, bz)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
    // Indexed by entry order i, which matches the row order in sp, not by the permuted number n.
    std::vector<ArticleRow> rows(static_cast<size_t>(count));
    QElapsedTimer t;
    t.start();
    for (qint64 i = 0; i < count; ++i) {
        // Every property is derived from n rather than i, so names, prices and stock are scattered
        // across the entry order.
        const qint64 n = (i * step) % count;
        const QString name = kinds().at(int(n % kinds().size())) + u" M"_s + QString::number(n % 97) +
                             u"*"_s + QString::number(n);
        // Ranges from 1000 (n % 977 = 0) to 1000 + 976 × 101 = 99576 units.
        const qint64 price = 1000 + (n % 977) * 101;
        // One in ten articles (n % 200 below 20) has negative stock, down to -20 units; the
        // highest is 179 units.
        const qint64 stock = (n % 200 - 20) * 10000;
        ArticleRow &row = rows[size_t(i)];
        row = {pinyin::goodsCode(name).toUtf8(), name.toUtf8(), units().at(int(n % 6)).toUtf8(), price};
        // Categories follow the entry order i and cycle from 1 to kCategories. The two sell prices
        // are 1.3 and 1.5 times cost, truncated by integer division.
        sp.text(categoryName(int(i % kCategories) + 1))
            .text(row.code)
            .text(row.name)
            .text(row.unit)
            .number(price)
            .number(price * 13 / 10)
            .number(price * 15 / 10)
            .number((n % 4) * 1000)               // 0, 0.1, 0.2 or 0.3 a unit sold
            .number(n % 3 == 0 ? 100 : 0)         // 1 % of the amount, for a third
            .number(stock)
            .number(price)
            .number(roundedProduct(stock, price))
            .text(n % 5 == 0 ? u"进口"_s : u""_s)
            .run();
        // Reports every 100000 rows and once at the end.
        if ((i + 1) % 100000 == 0 || i + 1 == count)
            progress("articles", i + 1, count, t);
    }
    return rows;
}

// Retail and wholesale documents, 300 a day from the first day on, each
// with its lines; the posted ones with their ledger rows, a few held.
qint64 makeDocuments(sqlite3 *db, const Options &o, const std::vector<ArticleRow> &articles)
{
    // Binds eleven values in order: dh, rq, kdrq, kh, jsr, shbj, hjsl, hjje, yse, sse, qk; yhe is
    // always 0.
    Insert header(db, "INSERT INTO xsglz (dh, rq, kdrq, kh, jsr, bz, shbj, zhidan, hjsl, hjje, yhe,"
                      " yse, sse, qk) VALUES (?, ?, ?, ?, ?, '', ?, '系统管理员', ?, ?, 0, ?, ?, ?)");
    Insert line(db, "INSERT INTO xsglc (dh, bj, txm, ppgg, dw, sl, jg, je, cbjg, cbje, maoli)"
                    " VALUES (?, 'yz', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert ledger(db, "INSERT INTO xsfx (dh, rq, kh, jsr, txm, ppgg, dw, sl, jg, je, cbjg, cbje, maoli)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QByteArray posted = u"已审核"_s.toUtf8();
    const QByteArray held = u"未审核"_s.toUtf8();
    const QByteArray walkIn = u"散客"_s.toUtf8();
    constexpr int perDay = kSalesPerDay;
    // Spaces the held documents evenly across all headers. With fewer headers than kHeldDocuments,
    // the value is 1 and every document is held.
    const qint64 heldEvery = std::max<qint64>(1, o.headers / kHeldDocuments);
    // Fixed seed, so the same options always produce the same shop.
    std::mt19937_64 rnd(7);
    qint64 ledgerRows = 0;
    int heldMade = 0;
    QDate day;
    QByteArray rq;
    int serials[2] = {0, 0};
    QElapsedTimer t;
    t.start();
    for (qint64 d = 0; d < o.headers; ++d) {
        // A new day begins every perDay documents; both daily serials restart, one for retail and
        // one for wholesale.
        if (d % perDay == 0) {
            day = firstDay().addDays(d / perDay);
            rq = dates::toDbText(day).toUtf8();
            serials[0] = serials[1] = 0;
        }
        // Two documents in three are retail to the walk-in customer; every third one (d % 3 == 0)
        // is wholesale to a named customer.
        const bool retail = d % 3 != 0;
        // The number is the kind prefix, the compact date and a serial padded to three digits,
        // e.g. the second retail document of a day ends in 002.
        const QByteArray dh = ((retail ? u"XSD"_s : u"PFD"_s) + dates::toCompactText(day) +
                               QStringLiteral("%1").arg(++serials[retail ? 0 : 1], 3, 10, QLatin1Char('0')))
                                  .toUtf8();
        const QByteArray customer = retail ? walkIn : customerName(int(d % kCustomers)).toUtf8();
        const QByteArray handler = handlerName(int(d % kHandlers)).toUtf8();
        // Held documents are the last of each heldEvery group, capped at kHeldDocuments in total.
        const bool isHeld = d % heldEvery == heldEvery - 1 && heldMade < kHeldDocuments;
        heldMade += isHeld ? 1 : 0;
        // Spreads the ledger rows so they add up exactly. With ledger = 100000 and headers =
        // 30000, each document gets 3 lines and the first 10000 get 4: 90000 + 10000 = 100000.
        // parse guarantees at least one line per document.
        const qint64 lines = o.ledger / o.headers + (d < o.ledger % o.headers ? 1 : 0);
        qint64 hjsl = 0, hjje = 0;
        for (qint64 k = 0; k < lines; ++k) {
            // articles is never empty because parse requires at least one article.
            const ArticleRow &a = articles[size_t(rnd() % articles.size())];
            // One to five whole units, at 10000 units per item.
            const qint64 sl = 10000 * qint64(1 + rnd() % 5);
            const qint64 price = a.cost * 3 / 2;
            const qint64 je = roundedProduct(sl, price);
            const qint64 cbje = roundedProduct(sl, a.cost);
            line.text(dh).text(a.code).text(a.name).text(a.unit).number(sl).number(price).number(je)
                .number(a.cost).number(cbje).number(je - cbje).run();
            // Held documents get their lines but no ledger rows, so ledgerRows counts posted lines
            // only.
            if (!isHeld) {
                ledger.text(dh).text(rq).text(customer).text(handler).text(a.code).text(a.name).text(a.unit)
                    .number(sl).number(price).number(je).number(a.cost).number(cbje)
                    .number(je - cbje).run();
                ++ledgerRows;
            }
            hjsl += sl;
            hjje += je;
        }
        // Written after the lines because it carries their sums. yse is the full total; sse
        // carries it for posted documents and qk for held ones.
        header.text(dh).text(rq).text(rq).text(customer).text(handler).text(isHeld ? held : posted).number(hjsl)
            .number(hjje).number(hjje).number(isHeld ? 0 : hjje).number(isHeld ? hjje : 0).run();
        if ((d + 1) % 20000 == 0 || d + 1 == o.headers)
            progress("documents", d + 1, o.headers, t);
    }
    return ledgerRows;
}

// The documents of a second ledger (purchases or movements), ten lines each,
// spread evenly over the days of the sales documents, all posted. One line in
// twenty-five is a return (or a movement out where the reason is an addition).
struct SecondLedger {
    // Label shown in the progress line.
    const char *what;
    QString prefix;
    const char *headerSql, *lineSql, *ledgerSql;
    // True for purchases: the partner is a supplier and the header binds two extra money columns.
    bool withMoney;
};

qint64 makeSecondLedger(sqlite3 *db, const Options &o, const SecondLedger &kind, qint64 rows,
                        const std::vector<ArticleRow> &articles)
{
    // Zero rows means no documents and no prepared statements.
    if (rows <= 0)
        return 0;
    Insert header(db, kind.headerSql);
    Insert line(db, kind.lineSql);
    Insert ledger(db, kind.ledgerSql);
    const QStringList reasons = {u"盘盈"_s, u"盘亏"_s, u"报损"_s, u"赠送"_s, u"自用"_s, u"调拨"_s};
    // Rounds up; the final document takes whatever is left (see the min below).
    const qint64 documents = (rows + kLinesPerDocument - 1) / kLinesPerDocument;
    // The second ledgers span the same days as the sales documents, from firstDay to lastDay.
    const qint64 days = firstDay().daysTo(lastDay(o)) + 1;
    const QByteArray posted = u"已审核"_s.toUtf8();
    std::mt19937_64 rnd(11);
    QElapsedTimer t;
    t.start();
    qint64 made = 0;
    qint64 lastDayIndex = -1;
    int serial = 0;
    for (qint64 d = 0; d < documents; ++d) {
        // Distributes documents over the days in proportion. With 10 documents over 4 days, the
        // day indices are 0,0,0,1,1,2,2,2,3,3.
        const qint64 dayIndex = d * days / documents;
        // Serials restart with each new day, so numbers stay unique within a day.
        if (dayIndex != lastDayIndex) {
            lastDayIndex = dayIndex;
            serial = 0;
        }
        const QDate day = firstDay().addDays(dayIndex);
        const QByteArray rq = dates::toDbText(day).toUtf8();
        const QByteArray dh = (kind.prefix + dates::toCompactText(day) +
                               QStringLiteral("%1").arg(++serial, 3, 10, QLatin1Char('0')))
                                  .toUtf8();
        // Reasons cycle through the six entries in order.
        const int reason = int(d % reasons.size());
        // Purchases name a supplier; movements store the reason in that same column.
        const QByteArray partner =
            (kind.withMoney ? supplierName(int(d % kSuppliers)) : reasons.at(reason)).toUtf8();
        const QByteArray handler = handlerName(int(d % kHandlers)).toUtf8();
        // Movements in: 盘盈 and half of 调拨; the others go out.
        const bool movementIn = reason == 0 || (reason == 5 && (d / 6) % 2 == 0);
        const qint64 lines = std::min<qint64>(kLinesPerDocument, rows - made);
        qint64 hjsl = 0, hjje = 0;
        for (qint64 k = 0; k < lines; ++k) {
            const ArticleRow &a = articles[size_t(rnd() % articles.size())];
            // Purchases take 1 to 100 units and movements 1 to 5.
            qint64 sl = 10000 * qint64(1 + rnd() % (kind.withMoney ? 100 : 5));
            const bool back = rnd() % 25 == 0;
            // Purchase lines turn negative only for returns. Movement lines come out positive for
            // movements in and negative for movements out, and the sign flips in the one-in-25
            // back case.
            if (kind.withMoney ? back : movementIn == back)
                sl = -sl;
            const qint64 je = roundedProduct(sl, a.cost);
            line.text(dh).text(a.code).text(a.name).text(a.unit).number(sl).number(a.cost)
                .number(je).run();
            ledger.text(dh).text(rq).text(partner).text(handler).text(a.code).text(a.name)
                .text(a.unit).number(sl).number(a.cost).number(je).run();
            hjsl += sl;
            hjje += je;
        }
        made += lines;
        // With money, yfe and sfe both receive the document total.
        header.text(dh).text(rq).text(rq).text(partner).text(handler).number(hjsl).number(hjje);
        if (kind.withMoney)
            header.number(hjje).number(hjje);
        header.run();
        if ((d + 1) % 20000 == 0 || d + 1 == documents)
            progress(kind.what, d + 1, documents, t);
    }
    // Equal to rows, because the last document takes exactly what remains.
    return made;
}

// Purchase documents carry the supplier in ghs and pay the full amount, so qk is 0.
qint64 makePurchases(sqlite3 *db, const Options &o, const std::vector<ArticleRow> &articles)
{
    return makeSecondLedger(
        db, o,
        {"purchases", u"CGD"_s,
         "INSERT INTO cgglz (dh, rq, kdrq, ghs, jsr, hjsl, hjje, yhe, yfe, sfe, qk, bz, shbj, zhidan)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, '', '已审核', '系统管理员')",
         "INSERT INTO cgglc (dh, bj, txm, ppgg, dw, sl, jg, je) VALUES (?, 'yz', ?, ?, ?, ?, ?, ?)",
         "INSERT INTO cgfx (dh, rq, ghs, jsr, txm, ppgg, dw, sl, jg, je)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         true},
        o.purchases, articles);
}

// Movement documents keep the reason in lx and have no money columns beyond hjje.
qint64 makeMovements(sqlite3 *db, const Options &o, const std::vector<ArticleRow> &articles)
{
    return makeSecondLedger(
        db, o,
        {"movements", u"YDD"_s,
         "INSERT INTO rkglz (dh, rq, kdrq, lx, jsr, hjsl, hjje, bz, shbj, zhidan)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, '', '已审核', '系统管理员')",
         "INSERT INTO rkglc (dh, bj, txm, ppgg, dw, sl, jg, je) VALUES (?, 'yz', ?, ?, ?, ?, ?, ?)",
         "INSERT INTO rkfx (dh, rq, lx, jsr, txm, ppgg, dw, sl, jg, je)"
         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         false},
        o.movements, articles);
}

// Suppliers, customers and employees by the names the documents carry.
void makePartners(sqlite3 *db)
{
    // Only the name is bound; the names match those the document generators write, so the
    // documents refer to partners that exist.
    Insert ghs(db, "INSERT INTO ghs (mc, lxr, lxdh, lxcz, lxdz, yb, yhmc, yhzh, bz)"
                   " VALUES (?, '', '', '', '', '', '', '', '')");
    for (int s = 0; s < kSuppliers; ++s)
        ghs.text(supplierName(s)).run();
    Insert kh(db, "INSERT INTO kh (mc, lxr, lxdh, lxcz, lxdz, yb, yhmc, yhzh, bz)"
                  " VALUES (?, '', '', '', '', '', '', '', '')");
    for (int c = 0; c < kCustomers; ++c)
        kh.text(customerName(c)).run();
    Insert yg(db, "INSERT INTO yg (xm, xb, zw, bm, dh, dz, jbgz, sfz, bz)"
                  " VALUES (?, '', '', '', '', '', 0, '', '')");
    for (int h = 0; h < kHandlers; ++h)
        yg.text(handlerName(h)).run();
}

// prepare tests the stored marker with startsWith, so the row counts appended after these lines do
// not prevent a match.
QString markerOf(const Options &o)
{
    QString marker = QStringLiteral("articles=%1\nheaders=%2\nledger=%3\n")
                         .arg(o.articles)
                         .arg(o.headers)
                         .arg(o.ledger);
    // Shops of the sales ledger alone keep the marker they were made with.
    if (o.purchases > 0 || o.movements > 0)
        marker += QStringLiteral("purchases=%1\nmovements=%2\n").arg(o.purchases).arg(o.movements);
    return marker;
}

QString defaultDir(const Options &o)
{
    // The directory sits beside the executable, and its name encodes the sizes, so each size gets
    // its own shop.
    QString name = QStringLiteral("../bench-shops/a%1-h%2-l%3").arg(o.articles).arg(o.headers).arg(o.ledger);
    if (o.purchases > 0 || o.movements > 0)
        name += QStringLiteral("-p%1-m%2").arg(o.purchases).arg(o.movements);
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name));
}

// Room the shop takes on the disk, generously.
qint64 roomNeeded(const Options &o)
{
    // Bytes per row for each table plus 64 MiB of headroom.
    return o.articles * 600 + o.headers * 300 + o.ledger * 430 +
           (o.purchases + o.movements) * 350 + (qint64(64) << 20);
}

}  // namespace

// Categories are numbered from 1, matching the inserts in prepare and the article categories.
QString categoryName(int c)
{
    return u"类别"_s + QString::number(c);
}

QDate firstDay()
{
    return QDate(2015, 1, 1);
}

QDate lastDay(const Options &o)
{
    // Day of the last sales document. With 300 a day, 300 headers end on the first day and 301 on
    // the next.
    return firstDay().addDays((o.headers - 1) / kSalesPerDay);
}

QString handlerName(int h)
{
    static const QStringList names = {u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s,
                                      u"钱七"_s, u"孙八"_s, u"周九"_s, u"吴十"_s};
    // h is taken modulo the eight names, so any non-negative index works.
    return names.at(h % names.size());
}

QString supplierName(int s)
{
    return u"厂商"_s + QString::number(s);
}

QString customerName(int c)
{
    return u"客户"_s + QString::number(c);
}

// Starts at 1 to skip the program name; every option except --help takes the following argument as
// its value.
Options parse(const QStringList &arguments)
{
    Options o;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == u"--help"_s || a == u"-h"_s)
            usage(u"benchmark on a generated shop"_s);
        // An option at the end with no value is refused.
        if (i + 1 >= arguments.size())
            usage(u"missing the value of "_s + a);
        const QString v = arguments.at(++i);
        bool ok = true;
        if (a == u"--articles"_s)
            o.articles = v.toLongLong(&ok);
        else if (a == u"--headers"_s)
            o.headers = v.toLongLong(&ok);
        else if (a == u"--ledger"_s)
            o.ledger = v.toLongLong(&ok);
        else if (a == u"--purchases"_s)
            o.purchases = v.toLongLong(&ok);
        else if (a == u"--movements"_s)
            o.movements = v.toLongLong(&ok);
        else if (a == u"--runs"_s)
            o.runs = v.toInt(&ok);
        else if (a == u"--dir"_s)
            o.dir = v;
        else
            usage(u"unknown option "_s + a);
        if (!ok)
            usage(u"not a number: "_s + v);
    }
    // ledger >= headers ensures every document gets at least one line in makeDocuments.
    if (o.articles < 1 || o.headers < 1 || o.ledger < o.headers || o.runs < 1 || o.purchases < 0 ||
        o.movements < 0)
        usage(u"the shop needs an article, a header, a line for each header and one run"_s);
    return o;
}

// Returns an error text or nothing; *dirOut is always set, and *reused tells whether the existing
// shop was kept.
std::optional<QString> prepare(const Options &o, QString *dirOut, bool *reused)
{
    const QString dirPath = o.dir.isEmpty() ? defaultDir(o) : QDir(o.dir).absolutePath();
    *dirOut = dirPath;
    QDir dir(dirPath);
    const QString marker = dir.filePath(u"bench-shop.txt"_s);
    const QString file = dir.filePath(schema::databaseFileName());
    {
        QFile m(marker);
        // Reuse needs both the database file and a marker that starts with the current sizes.
        if (QFile::exists(file) && m.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(m.readAll()).startsWith(markerOf(o))) {
            *reused = true;
            return std::nullopt;
        }
    }
    *reused = false;
    // A database without a marker is left untouched rather than deleted below.
    if (QFile::exists(file) && !QFile::exists(marker))
        return u"a shop that was not made by the benchmark is there: "_s + file;
    // An earlier generation that did not finish, or other sizes: made anew.
    for (const QString &f : QStringList{file, file + u"-wal"_s, file + u"-shm"_s, marker})
        QFile::remove(f);
    if (!dir.mkpath(u"."_s))
        return u"cannot make "_s + dirPath;
    // bytesAvailable gives -1 when the size is unknown; the free >= 0 test skips the check in that
    // case.
    const qint64 free = QStorageInfo(dirPath).bytesAvailable();
    if (free >= 0 && free < roomNeeded(o))
        return QStringLiteral("too little room on the disk for the shop: %1 MB free, about %2 MB needed")
            .arg(free >> 20)
            .arg(roomNeeded(o) >> 20);
    if (auto error = schema::createDatabaseFile(file))
        return error;

    std::fprintf(stderr, "making the shop (%lld articles, %lld headers, %lld ledger rows) in %s\n",
                 static_cast<long long>(o.articles), static_cast<long long>(o.headers),
                 static_cast<long long>(o.ledger), qPrintable(dirPath));
    QElapsedTimer t;
    t.start();
    qint64 ledgerRows = 0, purchaseRows = 0, movementRows = 0;
    // A unique connection name avoids clashing with other connections in the process. The inner
    // block ends db's lifetime before removeDatabase is called.
    const QString name = u"bench-make-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        if (!db.open() || !registerSqlFunctions(db))
            return u"cannot open the new shop: "_s + db.lastError().text();
        // The raw handle lets the inserts bypass QSqlQuery and bind UTF-8 directly.
        sqlite3 *handle = sqliteHandle(db);
        // No journal while it is made: a shop that is not finished is made anew.
        run(handle, "PRAGMA journal_mode = OFF");
        run(handle, "PRAGMA synchronous = OFF");
        // A negative cache_size is read by SQLite in KiB, so -1048576 allows about 1 GiB of page
        // cache.
        run(handle, "PRAGMA cache_size = -1048576");
        // The ledger report indexes are made once at the end, by sorting,
        // rather than kept up row by row.
        for (const QString &index : schema::ledgerReportIndexNames())
            run(handle, (u"DROP INDEX "_s + index).toUtf8().constData());
        // Likewise the commissions are counted once at the end, not by the
        // triggers row by row.
        for (const QString &trigger : commissiontotals::sqliteTriggerNames())
            run(handle, (u"DROP TRIGGER "_s + trigger).toUtf8().constData());
        // And the ledgers' totals by day summed once at the end.
        for (const QString &trigger : ledgertotals::sqliteTriggerNames())
            run(handle, (u"DROP TRIGGER "_s + trigger).toUtf8().constData());
        // All rows go into one transaction, which is then committed once.
        run(handle, "BEGIN");
        makePartners(handle);
        {
            // Categories 1 to kCategories, named as the articles refer to them.
            Insert category(handle, "INSERT INTO lb (lb) VALUES (?)");
            for (int c = 1; c <= kCategories; ++c)
                category.text(categoryName(c)).run();
        }
        // Articles come first because every document line draws from this vector.
        const std::vector<ArticleRow> articles = makeArticles(handle, o.articles);
        ledgerRows = makeDocuments(handle, o, articles);
        purchaseRows = makePurchases(handle, o, articles);
        movementRows = makeMovements(handle, o, articles);
        // Committed before the indexes and totals are rebuilt, so those steps read the finished
        // rows.
        run(handle, "COMMIT");
        std::fprintf(stderr, "  the ledger report indexes (%lld s)\n",
                     static_cast<long long>(t.elapsed() / 1000));
        for (const QString &ddl : schema::ledgerReportIndexes())
            run(handle, ddl.toUtf8().constData());
        std::fprintf(stderr, "  the commissions counted (%lld s)\n",
                     static_cast<long long>(t.elapsed() / 1000));
        for (const QString &ddl : commissiontotals::filling() + commissiontotals::creation(engine::Kind::Sqlite))
            run(handle, ddl.toUtf8().constData());
        std::fprintf(stderr, "  the ledgers summed by day (%lld s)\n",
                     static_cast<long long>(t.elapsed() / 1000));
        for (const QString &ddl : ledgertotals::filling() + ledgertotals::creation(engine::Kind::Sqlite))
            run(handle, ddl.toUtf8().constData());
        // Closed inside the block so that removeDatabase below finds no open handle.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The marker is written last; its presence is what prepare treats as a finished shop.
    QFile m(marker);
    if (!m.open(QIODevice::WriteOnly))
        return u"cannot write "_s + marker;
    m.write((markerOf(o) + QStringLiteral("posted ledger rows=%1\npurchase ledger rows=%2\n"
                                          "movement ledger rows=%3\nmade in=%4 s\n")
                               .arg(ledgerRows)
                               .arg(purchaseRows)
                               .arg(movementRows)
                               .arg(t.elapsed() / 1000))
                .toUtf8());
    // Reports the file size in MiB.
    std::fprintf(stderr, "made in %lld s, %lld MB\n", static_cast<long long>(t.elapsed() / 1000),
                 static_cast<long long>(QFileInfo(file).size() >> 20));
    return std::nullopt;
}

}  // namespace benchshop
