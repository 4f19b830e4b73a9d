// Several counters on one shop: document numbers reserved apart, held
// documents claimed by one counter at a time, four processes posting at once
// on the server, and a counter killed again and again while it posts, on
// both engines. After every run the shop must hold exactly what the counters
// saw committed, with stock and money that agree with the ledgers.
#include "ServerDatabase.h"
#include "TestSupport.h"

#include "core/db/CommissionTotals.h"
#include "core/db/LedgerTotals.h"
#include "core/db/Numbering.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/documents/Documents.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <map>
#include <set>

using namespace Qt::StringLiterals;
using documents::DocumentKind;

namespace {

const QDate kToday = QDate::currentDate();
constexpr int kArticles = 12;  // as the worker has them
const qint64 kOpening = 10000;  // 100 of each, in units

void addSharedGoods(const QSqlDatabase &db)
{
    for (int a = 0; a < kArticles; ++a)
        sql::exec(db,
                  u"INSERT INTO sp (lb, txm, ppgg, dw, kcsl, kcjg, kcje, xjls, xjpf, jj)"
                  " VALUES ('五金工具', ?, ?, '个', ?, 500, 50000, 800, 700, 500)"_s,
                  {u"T%1"_s.arg(a, 2, 10, QChar(u'0')), u"共用商品%1"_s.arg(a), kOpening});
}

// A document's state as the shop holds it.
QString stateOf(const QSqlDatabase &db, const QString &dh)
{
    const auto kind = documents::kindOfNumber(dh);
    if (!kind)
        return u"?"_s;
    const QVariant shbj =
        sql::scalar(db, u"SELECT shbj FROM "_s + documents::descriptor(*kind).headerTable +
                            u" WHERE dh = ?"_s,
                    {dh});
    if (!shbj.isValid())
        return u"absent"_s;
    return shbj.toString() == u"已审核"_s ? u"posted"_s : u"held"_s;
}

// What the shop must hold: no number twice; every posted header with its
// lines' ledger rows and its money row, every held one with neither; every
// article's stock the opening plus the ledgers' movements. The violations
// found, as texts.
QStringList invariantsBroken(const QSqlDatabase &db)
{
    QStringList broken;
    for (DocumentKind k : {DocumentKind::Retail, DocumentKind::Purchase, DocumentKind::Movement}) {
        const documents::Descriptor &d = documents::descriptor(k);
        sql::Query twice = sql::exec(db, u"SELECT dh FROM "_s + d.headerTable +
                                             u" GROUP BY dh HAVING count(*) > 1"_s);
        while (twice.next())
            broken << u"number twice: "_s + twice.text(0);

        // Each header against its ledger rows and money rows.
        const QString money =
            d.carriesMoney()
                ? u"(SELECT count(*) FROM "_s + d.moneyTable + u" m WHERE m.dh = h.dh), "_s +
                      u"coalesce((SELECT sum(je) FROM "_s + d.moneyTable +
                      u" m WHERE m.dh = h.dh), 0), h."_s + d.settledColumn
                : u"0, 0, 0"_s;
        sql::Query headers = sql::exec(
            db, u"SELECT h.dh, h.shbj, h.hjsl, h.hjje, "
                "(SELECT count(*) FROM "_s + d.ledgerTable + u" f WHERE f.dh = h.dh), "
                "coalesce((SELECT sum(sl) FROM "_s + d.ledgerTable + u" f WHERE f.dh = h.dh), 0), "
                "coalesce((SELECT sum(je) FROM "_s + d.ledgerTable + u" f WHERE f.dh = h.dh), 0), "
                "(SELECT count(*) FROM "_s + d.lineTable + u" c WHERE c.dh = h.dh AND c.bj = 'yz'), "_s +
                money + u" FROM "_s + d.headerTable + u" h"_s);
        while (headers.next()) {
            const QString dh = headers.text(0);
            const bool posted = headers.text(1) == u"已审核"_s;
            const qint64 ledgerRows = headers.toLongLong(4), lines = headers.toLongLong(7);
            const qint64 moneyRows = headers.toLongLong(8), settled = headers.toLongLong(10);
            if (posted) {
                if (ledgerRows != lines || headers.toLongLong(5) != headers.toLongLong(2) ||
                    headers.toLongLong(6) != headers.toLongLong(3))
                    broken << u"posted without its ledger rows: "_s + dh;
                if (moneyRows != (settled != 0 ? 1 : 0) || headers.toLongLong(9) != settled)
                    broken << u"posted without its money row: "_s + dh;
            } else if (ledgerRows != 0 || moneyRows != 0) {
                broken << u"held with ledger or money rows: "_s + dh;
            }
        }
        sql::Query orphans = sql::exec(
            db, u"SELECT DISTINCT dh FROM "_s + d.ledgerTable + u" f WHERE NOT EXISTS (SELECT 1 FROM "_s +
                    d.headerTable + u" h WHERE h.dh = f.dh AND h.shbj = '已审核')"_s);
        while (orphans.next())
            broken << u"ledger rows without a posted header: "_s + orphans.text(0);
    }

    // Stock: opening + purchases − sales + movements, by article.
    sql::Query stock = sql::exec(
        db, u"SELECT sp.txm, sp.kcsl,"
            " coalesce((SELECT sum(sl) FROM cgfx f WHERE f.txm = sp.txm AND f.ppgg = sp.ppgg AND f.dw = sp.dw), 0),"
            " coalesce((SELECT sum(sl) FROM xsfx f WHERE f.txm = sp.txm AND f.ppgg = sp.ppgg AND f.dw = sp.dw), 0),"
            " coalesce((SELECT sum(sl) FROM rkfx f WHERE f.txm = sp.txm AND f.ppgg = sp.ppgg AND f.dw = sp.dw), 0)"
            " FROM sp WHERE sp.txm LIKE 'T%'"_s);
    int articles = 0;
    while (stock.next()) {
        ++articles;
        const qint64 expected =
            kOpening + stock.toLongLong(2) - stock.toLongLong(3) + stock.toLongLong(4);
        if (stock.toLongLong(1) != expected)
            broken << u"stock of %1 is %2, the ledgers say %3"_s.arg(stock.text(0))
                          .arg(stock.toLongLong(1))
                          .arg(expected);
    }
    if (articles != kArticles)
        broken << u"%1 goods rows of the shared articles, not %2"_s.arg(articles).arg(kArticles);

    // The day's totals the triggers kept, in whatever counters' rows, against
    // the same counted afresh from the ledgers (and the count rolled back).
    const auto totals = [&db] {
        QStringList all;
        sql::Query days = sql::exec(
            db, u"SELECT fx, rq, fh, CAST(sum(hs) AS BIGINT), CAST(sum(sl) AS BIGINT),"
                " CAST(sum(je) AS BIGINT), CAST(sum(cbje) AS BIGINT), CAST(sum(maoli) AS BIGINT)"
                " FROM fxhj GROUP BY fx, rq, fh HAVING sum(hs) <> 0 ORDER BY fx, rq, fh"_s);
        while (days.next())
            all << u"day %1 %2 %3: %4 %5 %6 %7 %8"_s.arg(days.text(0), days.text(1), days.text(2),
                                                         days.text(3), days.text(4), days.text(5),
                                                         days.text(6), days.text(7));
        sql::Query earned = sql::exec(db, commissiontotals::earnedStatement(QString()));
        while (earned.next())
            if (earned.toLongLong(3) != 0)
                all << u"earned %1: %2 %3 %4"_s.arg(earned.text(0), earned.text(1),
                                                    earned.text(2), earned.text(3));
        return all;
    };
    const QStringList kept = totals();
    QStringList afresh;
    {
        Transaction tx(db);
        for (const QString &s : ledgertotals::filling() + commissiontotals::filling())
            sql::exec(db, s);
        afresh = totals();
    }
    if (kept != afresh)
        broken << u"day totals kept:\n  "_s + kept.join(u"\n  "_s) + u"\ncounted afresh:\n  "_s +
                      afresh.join(u"\n  "_s);
    return broken;
}

// What the counters said, read as they said it: the state each document must
// have, or may have (an operation cut off between its start and its commit).
class Journal
{
public:
    void read(const QByteArray &output)
    {
        for (const QByteArray &raw : output.split('\n')) {
            const QStringList w = QString::fromUtf8(raw).split(u' ');
            if (w.size() < 2)
                continue;
            if (w[0] == u"BEGIN"_s && w.size() >= 3) {
                m_pending[w[1]] = w[2];
            } else if (w[0] == u"OK"_s && w.size() >= 3) {
                m_pending.erase(w[1]);
                m_allowed[w[1]] = {w[2]};
                ++m_committed;
            } else if (w[0] == u"NO"_s) {
                m_pending.erase(w[1]);
                ++m_refused;
            } else if (w[0] == u"STOP"_s) {
                m_stops << QString::fromUtf8(raw);
            }
        }
    }

    // The operation a killed counter had begun: its document may be in the
    // state before or after it, until a later operation on it commits.
    void cutOff()
    {
        for (const auto &[dh, after] : m_pending) {
            std::set<QString> &allowed = m_allowed[dh];
            if (allowed.empty())
                allowed.insert(u"absent"_s);
            allowed.insert(after);
        }
        m_pending.clear();
    }

    QStringList missing(const QSqlDatabase &db) const
    {
        QStringList out;
        for (const auto &[dh, allowed] : m_allowed) {
            const QString actual = stateOf(db, dh);
            if (!allowed.count(actual))
                out << u"%1 is %2, not as the counter saw it (%3)"_s.arg(
                    dh, actual, QStringList(allowed.begin(), allowed.end()).join(u'/'));
        }
        return out;
    }

    int committed() const { return m_committed; }
    int refused() const { return m_refused; }
    QStringList stops() const { return m_stops; }

private:
    std::map<QString, std::set<QString>> m_allowed;
    std::map<QString, QString> m_pending;
    int m_committed = 0;
    int m_refused = 0;
    QStringList m_stops;
};

QStringList workerArguments(const QString &place, bool onServer, const QString &counter,
                            quint32 seed, int operations, int pauseMs = 0)
{
    return {onServer ? u"--server"_s : u"--data"_s, place, u"--counter"_s, counter, u"--seed"_s,
            QString::number(seed), u"--operations"_s, QString::number(operations),
            u"--pause-ms"_s, QString::number(pauseMs)};
}

}  // namespace

class CountersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reservationsKeepCountersApart_data();
    void reservationsKeepCountersApart();
    void heldDocumentsAreClaimedByOneCounter_data();
    void heldDocumentsAreClaimedByOneCounter();
    void fourCountersPostAtOnce();
    void killedCounterLosesNothing_data();
    void killedCounterLosesNothing();

private:
    // The shop of a data row: a fresh file, or a fresh database on the test server.
    struct Shop {
        std::unique_ptr<FreshShop> file;
        std::unique_ptr<ServerDatabase> server;
        std::unique_ptr<TDM1> onServer;
        QSqlDatabase db() { return file ? file->db() : onServer->ADOC1(); }
        QString place() const { return file ? file->dir() : server->conninfo(); }
        bool onServerEngine() const { return !file; }
    };
    static void engines();
    static std::unique_ptr<Shop> openShop(bool onServer);
};

void CountersTest::engines()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

std::unique_ptr<CountersTest::Shop> CountersTest::openShop(bool onServer)
{
    auto shop = std::make_unique<Shop>();
    if (!onServer) {
        shop->file = std::make_unique<FreshShop>();
    } else {
        shop->server = std::make_unique<ServerDatabase>();
        if (!shop->server->available())
            return nullptr;
        if (const auto error = schema::createServerDatabase(shop->server->conninfo()))
            qFatal("%s", qPrintable(*error));
        shop->onServer = std::make_unique<TDM1>(TDM1::Server{shop->server->conninfo(), {}});
        if (const auto error = shop->onServer->open())
            qFatal("%s", qPrintable(*error));
    }
    addSharedGoods(shop->db());
    return shop;
}

#define OPEN_SHOP(shop)                                                                           \
    QFETCH(bool, onServer);                                                                       \
    const auto shop = openShop(onServer);                                                         \
    if (!shop)                                                                                    \
        QSKIP(qPrintable(ServerDatabase().why()));                                                \
    const QSqlDatabase db = shop->db()

void CountersTest::reservationsKeepCountersApart_data() { engines(); }

void CountersTest::reservationsKeepCountersApart()
{
    OPEN_SHOP(shop);
    const auto &retail = documents::descriptor(DocumentKind::Retail);
    const auto reserve = [&](const QString &counter) {
        numbering::setThisCounter(counter);
        return numbering::reserveNext(db, numbering::Kind::Retail, kToday, counter).number;
    };
    const QString day = kToday.toString(u"yyyyMMdd"_s);
    const auto number = [&day](int serial) -> QString {
        return u"XSD"_s + day + u"%1"_s.arg(serial, 3, 10, QChar(u'0'));
    };

    numbering::setThisCounter(u"甲"_s);
    const QString a1 = numbering::reserveNext(db, numbering::Kind::Retail, kToday).number;
    const QString a2 = numbering::reserveNext(db, numbering::Kind::Retail, kToday).number;
    QCOMPARE(a1, number(1));
    QCOMPARE(a2, number(2));  // a second window of the same counter
    QCOMPARE(reserve(u"乙"_s), number(3));
    // The other kinds count apart.
    QCOMPARE(numbering::reserveNext(db, numbering::Kind::Wholesale, kToday).number,
             u"PFD"_s + day + u"001"_s);

    // 乙 saves under its number; its window goes on after every number taken.
    QVERIFY(documents::addLine(db, retail, number(3), {u"T01"_s, u"共用商品1"_s, u"个"_s, u"1"_s, u"8"_s, {}})
                .outcome.ok());
    documents::Saved saved = documents::save(db, retail, number(3), documents::Mode::New,
                                             {kToday, u"顾客"_s, u"张三"_s, u""_s, u"0"_s, u"0"_s},
                                             documents::SaveAs::Finalize, u"系统管理员"_s, kToday);
    QVERIFY2(saved.outcome.ok(), qPrintable(saved.outcome.message));
    QCOMPARE(saved.next.number, number(4));

    // 甲 cannot save under a number 乙 holds, nor abandon its lines.
    QCOMPARE(reserve(u"乙"_s), number(5));
    QVERIFY(documents::addLine(db, retail, number(5), {u"T02"_s, u"共用商品2"_s, u"个"_s, u"2"_s, u"8"_s, {}})
                .outcome.ok());
    numbering::setThisCounter(u"甲"_s);
    QVERIFY(documents::abandon(db, retail, number(5)).ok());
    QCOMPARE(documents::lineSet(db, retail, number(5), documents::Mode::New).size(), size_t(1));
    saved = documents::save(db, retail, number(5), documents::Mode::New,
                            {kToday, u"顾客"_s, u"张三"_s, u""_s, u"0"_s, u"0"_s},
                            documents::SaveAs::Hold, u"系统管理员"_s, kToday);
    QCOMPARE(saved.outcome.message, u"单号已被使用，请重新开单！"_s);

    // 乙 stops while entering number(5) and starts again: it finds that
    // number with its line; 甲's new windows never get it.
    QCOMPARE(reserve(u"甲"_s), number(6));
    numbering::setThisCounter(u"乙"_s);
    numbering::startNewRun();
    QCOMPARE(*documents::removeInterruptedEntries(db, kToday), 0);
    QCOMPARE(numbering::reserveNext(db, numbering::Kind::Retail, kToday).number, number(4));
    QCOMPARE(numbering::reserveNext(db, numbering::Kind::Retail, kToday).number, number(5));
    QCOMPARE(documents::lineSet(db, retail, number(5), documents::Mode::New).size(), size_t(1));
    QCOMPARE(numbering::reserveNext(db, numbering::Kind::Retail, kToday).number, number(7));

    // Abandoning gives the number back: the next window of the day takes it.
    QVERIFY(documents::abandon(db, retail, number(7)).ok());
    QCOMPARE(reserve(u"丙"_s), number(7));

    // Reservations of an earlier day go at start-up; today's stay.
    sql::exec(db, u"INSERT INTO dhyl (dh, rq, zd, yx) VALUES ('XSD20000101001', '2000-01-01', '丁', 'x')"_s);
    const int before = sql::scalar(db, u"SELECT count(*) FROM dhyl"_s).toInt();
    QCOMPARE(*documents::removeInterruptedEntries(db, kToday), 0);
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM dhyl"_s).toInt(), before - 1);
    numbering::setThisCounter(u"本机"_s);
}

void CountersTest::heldDocumentsAreClaimedByOneCounter_data() { engines(); }

void CountersTest::heldDocumentsAreClaimedByOneCounter()
{
    OPEN_SHOP(shop);
    const auto &purchase = documents::descriptor(DocumentKind::Purchase);
    const auto as = [](const QString &counter) { numbering::setThisCounter(counter); };
    const auto next = [&db] {
        return numbering::reserveNext(db, numbering::Kind::Purchase, kToday).number;
    };
    const documents::HeaderInput header{kToday, u"厂商"_s, u"张三"_s, u""_s, u"0"_s, u"0"_s};

    as(u"甲"_s);
    const QString held = next();
    QVERIFY(documents::addLine(db, purchase, held, {u"T03"_s, u"共用商品3"_s, u"个"_s, u"5"_s, u"4"_s, {}})
                .outcome.ok());
    QVERIFY(documents::save(db, purchase, held, documents::Mode::New, header, documents::SaveAs::Hold,
                            u"系统管理员"_s, kToday)
                .outcome.ok());

    // 乙 takes it; 甲 can neither take it, nor save an edit of it, nor delete it.
    as(u"乙"_s);
    const QString b = next();
    QVERIFY(documents::takeHeld(db, purchase, b, held).outcome.ok());
    as(u"甲"_s);
    const QString a = next();
    QCOMPARE(documents::takeHeld(db, purchase, a, held).outcome.message,
             numbering::heldElsewhereMessage());
    QCOMPARE(documents::save(db, purchase, held, documents::Mode::Edit, header,
                             documents::SaveAs::Finalize, u"系统管理员"_s, kToday)
                 .outcome.message,
             numbering::heldElsewhereMessage());
    QCOMPARE(documents::deleteDocument(db, purchase, held).message,
             u"本单据正在另一收银台或窗口中修改，不能删除！"_s);
    QCOMPARE(stateOf(db, held), u"held"_s);

    // The window that holds it may take it again; a second window of 乙's
    // run may not, until 乙 stopped and runs anew.
    as(u"乙"_s);
    QVERIFY(documents::takeHeld(db, purchase, held, held).outcome.ok());
    const QString b2 = next();
    QCOMPARE(documents::takeHeld(db, purchase, b2, held).outcome.message,
             numbering::heldElsewhereMessage());
    numbering::startNewRun();
    QVERIFY(documents::takeHeld(db, purchase, b2, held).outcome.ok());

    // 乙 finalizes: the claim is given up, and the document is no longer held.
    const documents::Saved saved =
        documents::save(db, purchase, held, documents::Mode::Edit, header,
                        documents::SaveAs::Finalize, u"系统管理员"_s, kToday);
    QVERIFY2(saved.outcome.ok(), qPrintable(saved.outcome.message));
    QVERIFY(!numbering::holderOf(db, held));
    as(u"甲"_s);
    QCOMPARE(documents::takeHeld(db, purchase, a, held).outcome.message,
             u"所选单据不是挂单，不能取单！"_s);
    QVERIFY(invariantsBroken(db).isEmpty());
    numbering::setThisCounter(u"本机"_s);
}

void CountersTest::fourCountersPostAtOnce()
{
    ServerDatabase server;
    REQUIRE_SERVER(server);
    QVERIFY(!schema::createServerDatabase(server.conninfo()));
    {
        TDM1 dm(TDM1::Server{server.conninfo(), {}});
        QVERIFY(!dm.open());
        addSharedGoods(dm.ADOC1());
    }

    const int operations = qEnvironmentVariableIntValue("VELBORA_COUNTER_OPERATIONS") > 0
                               ? qEnvironmentVariableIntValue("VELBORA_COUNTER_OPERATIONS")
                               : 250;
    std::vector<std::unique_ptr<QProcess>> counters;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(COUNTER_WORKER),
                 workerArguments(server.conninfo(), true, u"收银台%1"_s.arg(i + 1), 1000 + i,
                                 operations));
        QVERIFY(p->waitForStarted());
        counters.push_back(std::move(p));
    }
    Journal journal;
    for (auto &p : counters) {
        QVERIFY(p->waitForFinished(300000));
        QCOMPARE(p->exitCode(), 0);
        journal.read(p->readAllStandardOutput());
    }
    qInfo("4 counters, %d operations each: %d committed, %d refused, in %lld ms", operations,
          journal.committed(), journal.refused(), clock.elapsed());
    QVERIFY2(journal.stops().isEmpty(), qPrintable(journal.stops().join(u'\n')));

    TDM1 dm(TDM1::Server{server.conninfo(), {}});
    QVERIFY(!dm.open());
    const QSqlDatabase db = dm.ADOC1();
    const QStringList broken = invariantsBroken(db) + journal.missing(db);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.mid(0, 20).join(u'\n')));
    // Every counter ended its windows: nothing is reserved any more.
    QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM dhyl"_s).toInt(), 0);
    // The counters added to day totals of their own.
    QVERIFY(sql::scalar(db, u"SELECT count(DISTINCT tai) FROM fxhj"_s).toInt() > 1);
    // The counters met: the same articles were posted by all four.
    QVERIFY(journal.committed() > 4 * operations / 3);
}

void CountersTest::killedCounterLosesNothing_data() { engines(); }

void CountersTest::killedCounterLosesNothing()
{
    OPEN_SHOP(shop);
    const int kills = qEnvironmentVariableIntValue("VELBORA_CRASH_KILLS") > 0
                          ? qEnvironmentVariableIntValue("VELBORA_CRASH_KILLS")
                          : 40;
    QRandomGenerator random(20261213);
    Journal journal;
    int killed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < kills; ++k) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // At most 150 operations a run, so that 40 runs stay below the
        // day's 999 documents of a kind, a little apart so that the run
        // outlasts the moment it is killed.
        p.start(QStringLiteral(COUNTER_WORKER),
                workerArguments(shop->place(), onServer, u"收银台"_s, 5000 + k, 150, 3));
        QVERIFY(p.waitForStarted());
        // Killed at a random moment once it is under way (unless it was
        // quicker than that and ended by itself).
        QTest::qWait(int(random.bounded(20, 300)));
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            QVERIFY(p.waitForFinished(10000));
            ++killed;
        } else {
            QCOMPARE(p.exitCode(), 0);
        }
        journal.read(p.readAllStandardOutput());
        journal.cutOff();
        const QStringList broken = invariantsBroken(db) + journal.missing(db);
        QVERIFY2(broken.isEmpty(),
                 qPrintable(u"after kill %1: "_s.arg(k + 1) + broken.mid(0, 20).join(u'\n')));
    }
    QVERIFY2(journal.stops().isEmpty(), qPrintable(journal.stops().join(u'\n')));
    qInfo("%d runs, %d killed, %d operations committed, in %lld ms", kills, killed,
          journal.committed(), clock.elapsed());
    QVERIFY(killed >= kills * 3 / 4);
    QVERIFY(journal.committed() > kills);
}

QTEST_MAIN(CountersTest)
#include "tst_counters.moc"
