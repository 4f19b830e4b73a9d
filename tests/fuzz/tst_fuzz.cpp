// Hostile texts against the number parsing and the document operations, run
// with the address and undefined-behaviour sanitizers over a core compiled
// with them: huge digit strings, signs in odd places, full-width and other
// scripts' digits, the edges of the 64-bit range, control characters. Nothing
// may crash or overflow unnoticed; what is refused is refused with a message
// and leaves nothing, and what is posted keeps stock and ledgers in step.
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/documents/Documents.h"
#include "core/money/Decimal.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kToday{2024, 3, 15};

// Texts an operator or a paste could bring into a number field.
QStringList edgeTexts()
{
    return {u""_s, u" "_s, u"."_s, u"-"_s, u"-."_s, u"+1"_s, u"--1"_s, u"1-"_s, u"1..2"_s,
            u"1.2.3"_s, u"1e5"_s, u"0x10"_s, u"１２３"_s, u"١٢٣"_s, u"१२"_s, u"12\u00a0"_s,
            u"\u00a012"_s, u"1,000"_s, u"NaN"_s, u"inf"_s, u"-0"_s, u"-0.0000"_s, u"0.00005"_s,
            u"0.00015"_s, u"-0.00005"_s, u"922337203685477.5807"_s, u"922337203685477.5808"_s,
            u"-922337203685477.5807"_s, u"-922337203685477.5808"_s,
            u"-922337203685477.5809"_s, u"922337203685477.58075"_s, u"999999999999999999999"_s,
            QString(400, u'9'), u"0."_s + QString(300, u'0') + u"1"_s, u"."_s + QString(50, u'5'),
            u"1\u0000"_s, u"1\t"_s, u"\n1"_s, u"12'"_s, u"'; DROP TABLE sp; --"_s};
}

// A random text from the characters numbers are made of and their neighbours.
QString randomText(QRandomGenerator &r)
{
    static const QString alphabet = u"0123456789.-+ e,١２\u00a0'\"%_\\\u0000中"_s;
    const int length = int(r.bounded(r.bounded(4) == 0 ? 60 : 12));
    QString s;
    for (int i = 0; i < length; ++i)
        s += alphabet.at(int(r.bounded(alphabet.size())));
    return s;
}

QString anyText(QRandomGenerator &r)
{
    const QStringList edges = edgeTexts();
    return r.bounded(3) == 0 ? edges.at(int(r.bounded(edges.size()))) : randomText(r);
}

// A product of two unit counts, exactly, rounded to four places ties to even,
// or nothing when it leaves the range.
std::optional<int64_t> expectedProduct(int64_t a, int64_t b)
{
    const __int128 p = __int128(a) * b;
    __int128 q = p / 10000, rem = p % 10000;
    if (rem < 0) {
        rem += 10000;
        q -= 1;
    }
    if (rem > 5000 || (rem == 5000 && (q & 1) != 0))
        q += 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return int64_t(q);
}

}  // namespace

class FuzzTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void parsingNeverBreaks();
    void arithmeticKnowsItsRange();
    void documentsKeepStockAndLedgersInStep();

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void FuzzTest::initTestCase()
{
    const QString file = m_dir.filePath(schema::databaseFileName());
    QVERIFY(!schema::createDatabaseFile(file));
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fuzz"_s);
    m_db.setDatabaseName(file);
    QVERIFY(m_db.open());
    QVERIFY(engine::prepareConnection(m_db));
}

void FuzzTest::cleanupTestCase()
{
    sql::forgetStatements(m_db);
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"fuzz"_s);
}

// Whatever is typed reads as a number or as nothing; a number read comes
// back the same from its own shortest form and its "0.00" form reads again.
void FuzzTest::parsingNeverBreaks()
{
    QRandomGenerator r(20241213);
    QStringList texts = edgeTexts();
    for (int i = 0; i < 20000; ++i)
        texts << randomText(r);
    int valid = 0;
    for (const QString &t : texts) {
        const Decimal d = Decimal::parse(t);
        const Decimal field = documents::fieldNumber(t);
        const Decimal two = decimaltext::parseRoundedTo2(t);
        (void)decimaltext::rewriteTo2IfLonger(t);
        if (!d.isValid()) {
            QVERIFY2(!two.isValid(), qPrintable(t));
            continue;
        }
        ++valid;
        QCOMPARE(Decimal::parse(d.toShortest()), d);
        QVERIFY(field.isValid());
        const Decimal again = Decimal::parse(d.toFixed2());
        QVERIFY2(again.isValid() || d.abs() > Decimal::parse(u"922337203685477"_s), qPrintable(t));
    }
    QVERIFY(valid > 100);
    // The edges: the largest count of units reads, one more does not.
    QCOMPARE(Decimal::parse(u"922337203685477.5807"_s).units(), std::numeric_limits<int64_t>::max());
    QVERIFY(!Decimal::parse(u"922337203685477.5808"_s).isValid());
    QVERIFY(!Decimal::parse(u"１２３"_s).isValid());
}

// Sums and products at the ends of the range are exact or invalid, never wrapped.
void FuzzTest::arithmeticKnowsItsRange()
{
    QRandomGenerator r(7);
    const int64_t edges[] = {0, 1, -1, 5000, -5000, 9999, 10000, 15000, -25000,
                             std::numeric_limits<int64_t>::max(),
                             std::numeric_limits<int64_t>::min() + 1, 3037000499, -3037000500,
                             int64_t(1) << 62, -(int64_t(1) << 62)};
    for (int i = 0; i < 50000; ++i) {
        const auto pick = [&]() -> int64_t {
            if (r.bounded(3) == 0)
                return edges[r.bounded(int(std::size(edges)))];
            return int64_t(r.generate64()) >> r.bounded(64);
        };
        const int64_t a = pick(), b = pick();
        const Decimal x = Decimal::fromUnits(a), y = Decimal::fromUnits(b);
        const Decimal p = x * y;
        const auto expected = expectedProduct(a, b);
        QCOMPARE(p.isValid(), expected.has_value());
        if (expected)
            QCOMPARE(p.units(), *expected);
        const __int128 sum = __int128(a) + b;
        const Decimal s = x + y;
        const bool fits = sum <= std::numeric_limits<int64_t>::max() &&
                          sum >= std::numeric_limits<int64_t>::min();
        QCOMPARE(s.isValid(), fits);
        if (fits)
            QCOMPARE(s.units(), int64_t(sum));
        (void)(x - y).isValid();
        (void)(-x).isValid();
        (void)x.roundedTo2().isValid();
        (void)x.dividedTo2(y).isValid();
        (void)x.toFixed2();
        (void)x.toShortest();
    }
}

// Documents of all four kinds made from hostile texts: lines added with any
// quantity and price, headers with any rounding and settled amount, saved,
// held, reversed and deleted at random. After every action each article's
// stock is its opening plus purchases minus sales plus movements from the
// ledgers, every posted header has as many ledger rows as lines and every
// held one none.
void FuzzTest::documentsKeepStockAndLedgersInStep()
{
    const QSqlDatabase db = m_db;
    QRandomGenerator r(99);
    const QString codes[] = {u"A"_s, u"B'1"_s, u"C%"_s, u"D_"_s};
    for (const QString &c : codes)
        sql::exec(db,
                  u"INSERT INTO sp (lb, txm, ppgg, dw, jj, xjpf, xjls, kcsl, kcjg, kcje)"
                  " VALUES ('五金工具', ?, ?, '个', 100000, 120000, 150000, 1000000, 100000, 10000000)"_s,
                  {c, QString(u"商品"_s + c)});
    const documents::DocumentKind kinds[] = {
        documents::DocumentKind::Retail, documents::DocumentKind::Wholesale,
        documents::DocumentKind::Purchase, documents::DocumentKind::Movement};
    std::map<QString, int> serials;
    QStringList numbers;
    int posted = 0, refused = 0;

    const auto check = [&](const QString &after) {
        const QString stock = sql::scalar(
            db,
            u"SELECT count(*) FROM sp g WHERE g.kcsl <> 1000000"
            " + coalesce((SELECT sum(sl) FROM cgfx f WHERE f.txm = g.txm AND f.ppgg = g.ppgg), 0)"
            " - coalesce((SELECT sum(sl) FROM xsfx f WHERE f.txm = g.txm AND f.ppgg = g.ppgg), 0)"
            " + coalesce((SELECT sum(sl) FROM rkfx f WHERE f.txm = g.txm AND f.ppgg = g.ppgg), 0)"_s)
                                  .toString();
        QVERIFY2(stock == u"0"_s, qPrintable(after + u": stock out of step"_s));
        for (const documents::DocumentKind k : kinds) {
            const documents::Descriptor &d = documents::descriptor(k);
            const QString wrong = sql::scalar(
                db,
                u"SELECT count(*) FROM "_s + d.headerTable + u" h WHERE (SELECT count(*) FROM "_s +
                    d.ledgerTable + u" f WHERE f.dh = h.dh) <> CASE WHEN h.shbj = '已审核'"
                    " THEN (SELECT count(*) FROM "_s + d.lineTable +
                    u" l WHERE l.dh = h.dh AND l.bj <> 'dz') ELSE 0 END"_s)
                                      .toString();
            QVERIFY2(wrong == u"0"_s, qPrintable(after + u": ledger out of step in "_s + d.headerTable));
        }
    };

    for (int round = 0; round < 400; ++round) {
        const documents::Descriptor &d = documents::descriptor(kinds[r.bounded(4)]);
        const int serial = ++serials[d.prefix];
        if (serial > 999)
            continue;
        const QString dh = d.prefix + u"20240315"_s + QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0'));
        const int lines = int(r.bounded(1, 5));
        for (int l = 0; l < lines; ++l) {
            const QString code = codes[r.bounded(4)];
            const QString quantity = r.bounded(2) ? QString::number(r.bounded(-3, 9)) : anyText(r);
            const QString price = r.bounded(2) ? QString::number(r.bounded(0, 50)) : anyText(r);
            const auto added = documents::addLine(
                db, d, dh, {code, u"商品"_s + code, u"个"_s, quantity, price, Decimal::fromUnits(100000)});
            if (!added.outcome.ok())
                QVERIFY2(!added.outcome.message.isEmpty(), "a refusal says why");
        }
        const documents::HeaderInput header{kToday, r.bounded(2) ? u"甲'乙"_s : anyText(r),
                                            r.bounded(5) ? u"张三"_s : anyText(r), anyText(r),
                                            r.bounded(2) ? u"0"_s : anyText(r),
                                            r.bounded(2) ? u"0"_s : anyText(r)};
        const auto as = r.bounded(3) ? documents::SaveAs::Finalize : documents::SaveAs::Hold;
        const documents::Saved saved = documents::save(db, d, dh, documents::Mode::New, header, as,
                                                       u"系统管理员"_s, kToday);
        if (saved.outcome.ok()) {
            ++posted;
            numbers << dh;
        } else {
            ++refused;
            QVERIFY(!saved.outcome.message.isEmpty());
            (void)documents::abandon(db, d, dh);
        }
        if (!numbers.isEmpty() && r.bounded(4) == 0) {
            const QString old = numbers.at(int(r.bounded(numbers.size())));
            const documents::Descriptor &od = documents::descriptor(*documents::kindOfNumber(old));
            if (r.bounded(2))
                (void)documents::reverse(db, od, old);
            else
                (void)documents::deleteDocument(db, od, old, nullptr);
        }
        check(u"round "_s + QString::number(round) + u" "_s + dh);
    }
    QVERIFY(posted > 50);
    QVERIFY(refused > 20);
}

QTEST_GUILESS_MAIN(FuzzTest)
#include "tst_fuzz.moc"
