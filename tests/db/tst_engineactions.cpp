// The shop's actions on both engines: the same case run on a fresh shop file
// and on a fresh shop database of the throwaway PostgreSQL server that CTest
// starts, with the same results. Without the server the SQLite half still
// runs and the case ends with the one line saying why the server's was
// skipped.
#include "ServerDatabase.h"
#include "TestSupport.h"

#include "core/admin/Operators.h"
#include "core/admin/ShopInfo.h"
#include "core/db/DataChanges.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/Snapshot.h"
#include "core/documents/Management.h"
#include "core/finance/IncomeExpense.h"
#include "core/finance/Settlements.h"
#include "core/reports/Ledgers.h"
#include "core/db/Sql.h"
#include "core/lists/ListQuery.h"
#include "core/masterdata/AddressBook.h"
#include "core/masterdata/Goods.h"
#include "core/masterdata/NameLists.h"
#include "windows/app/Udl1.h"

#include <QComboBox>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A fresh shop on each engine that can be had: the file always, the server
// when it runs.
class BothShops
{
public:
    BothShops()
    {
        if (!m_server.available())
            return;
        if (const auto error = schema::createServerDatabase(m_server.conninfo())) {
            qWarning("%s", qPrintable(*error));
            return;
        }
        m_onServer = std::make_unique<TDM1>(TDM1::Server{m_server.conninfo(), QString()});
        if (const auto error = m_onServer->open()) {
            qWarning("%s", qPrintable(*error));
            m_onServer.reset();
        }
    }

    // The engines' data modules, named.
    std::vector<std::pair<QString, TDM1 *>> shops()
    {
        std::vector<std::pair<QString, TDM1 *>> all{{u"SQLite"_s, &m_file.dm()}};
        if (m_onServer)
            all.push_back({u"PostgreSQL"_s, m_onServer.get()});
        return all;
    }
    bool serverRuns() const { return m_onServer != nullptr; }
    QString why() const { return m_server.available() ? u"the server's shop could not be made"_s : m_server.why(); }
    ServerDatabase &server() { return m_server; }

private:
    FreshShop m_file;
    ServerDatabase m_server;
    std::unique_ptr<TDM1> m_onServer;
};

// Runs the case, a block of statements given `dm` and `db`, on every engine,
// the engine named in a failure; skips with the reason once the file's half
// passed and there is no server.
#define ON_BOTH_ENGINES(shops, ...)                                                               \
    do {                                                                                          \
        for (auto &[engineName, dmPtr] : (shops).shops()) {                                       \
            [&]([[maybe_unused]] TDM1 &dm, const QSqlDatabase &db) __VA_ARGS__(*dmPtr, dmPtr->ADOC1());            \
            if (QTest::currentTestFailed())                                                       \
                QFAIL(qPrintable(u"… on "_s + engineName));                                       \
        }                                                                                         \
        if (!(shops).serverRuns())                                                                \
            QSKIP(qPrintable((shops).why()));                                                     \
    } while (false)

}  // namespace

class EngineActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tables without a counter keep their order of entry.
    void operatorsKeepTheirOrderOfEntry();
    void shopInformationIsTheFirstRow();
    void upgradeNumbersTheServersRows();

    // Duplicate checks: Latin letters without regard to case, nothing else folded.
    void duplicateChecksFoldLatinLettersOnly();

    // A typed text found in a column, Latin letters without regard to case.
    void typedTextsFoldLatinLettersOnly_data();
    void typedTextsFoldLatinLettersOnly();

    // New rows tell their ids.
    void addedRowsTellTheirIds();

    // Committed work announces the tables it changed.
    void committedWorkAnnouncesItsTables();

    // The lists' rows and sums.
    void snapshotsHoldTheSameCells();
    void listQueriesPageCountAndSum();
};

void EngineActionsTest::operatorsKeepTheirOrderOfEntry()
{
    BothShops shops;
    ON_BOTH_ENGINES(shops, {
        const QString admin = schema::administratorName();
        for (const QString &name : {u"张三"_s, u"li"_s, u"王五"_s})
            QVERIFY(operators::add(db, name, u"pw"_s, u"pw"_s).ok());
        QCOMPARE(operators::names(db), (QStringList{admin, u"张三"_s, u"li"_s, u"王五"_s}));
        // A changed row keeps its place (the server writes a changed row anew elsewhere).
        QVERIFY(operators::changePassword(db, u"张三"_s, u"pw"_s, u"新密码"_s).ok());
        QVERIFY(operators::changePassword(db, admin, schema::defaultAdministratorPassword(), u"x"_s).ok());
        QCOMPARE(operators::names(db), (QStringList{admin, u"张三"_s, u"li"_s, u"王五"_s}));
        // One deleted and added again comes last.
        QVERIFY(operators::remove(db, u"li"_s).ok());
        QVERIFY(operators::add(db, u"li"_s, u""_s, u""_s).ok());
        QCOMPARE(operators::names(db), (QStringList{admin, u"张三"_s, u"王五"_s, u"li"_s}));
        QCOMPARE(operators::checkLogin(db, u"张三"_s, u"新密码"_s), operators::LoginCheck::Accepted);
        // The login dialog lists them so.
        TFdl1 login(dm);
        QVERIFY(login.prepare());
        QCOMPARE(login.ComboBox1->count(), 4);
        QCOMPARE(login.ComboBox1->itemText(3), u"li"_s);
    });
}

void EngineActionsTest::shopInformationIsTheFirstRow()
{
    BothShops shops;
    ON_BOTH_ENGINES(shops, {
        // A second row (a file put together by hand) is neither shown nor saved over.
        sql::exec(db, u"INSERT INTO danwei (mczc, mcdy) VALUES ('别家', '别家')"_s);
        sql::exec(db, u"UPDATE danwei SET lxr = '老板' WHERE mczc = '五金商行'"_s);
        QVERIFY(dm.reloadShop());
        QCOMPARE(dm.ATdanwei1().mczc, u"五金商行"_s);
        ShopRecord changed = dm.ATdanwei1();
        changed.mczc = u"新五金"_s;
        QCOMPARE(shopinfo::save(db, changed), shopinfo::Problem::None);
        QVERIFY(dm.reloadShop());
        QCOMPARE(dm.ATdanwei1().mczc, u"新五金"_s);
        QCOMPARE(dm.ATdanwei1().lxr, u"老板"_s);
        QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM danwei WHERE mczc = '别家'"_s).toInt(), 1);
    });
}

void EngineActionsTest::upgradeNumbersTheServersRows()
{
    BothShops shops;
    if (!shops.serverRuns())
        QSKIP(qPrintable(shops.why()));
    TDM1 &dm = *shops.shops().back().second;
    const QSqlDatabase db = dm.ADOC1();
    // A server shop of version 11, made before the tables without a counter were numbered.
    for (const schema::Table &t : schema::tables())
        if (schema::keptInEntryOrder(t))
            sql::exec(db, u"ALTER TABLE "_s + QString::fromLatin1(t.name) + u" DROP COLUMN entry_order"_s);
    for (const QString &name : {u"b"_s, u"a"_s, u"c"_s})
        sql::exec(db, u"INSERT INTO yhsz (yhmc, yhmm) VALUES (?, '')"_s, {name});
    engine::storeVersion(db, 11);

    const auto error = schema::upgrade(db);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(engine::storedVersion(db), schema::SchemaVersion);
    QCOMPARE(operators::names(db), (QStringList{schema::administratorName(), u"b"_s, u"a"_s, u"c"_s}));
    QVERIFY(operators::add(db, u"d"_s, u""_s, u""_s).ok());
    QCOMPARE(operators::names(db).last(), u"d"_s);
    QVERIFY(dm.reloadShop());
    QCOMPARE(dm.ATdanwei1().mczc, u"五金商行"_s);
}

void EngineActionsTest::duplicateChecksFoldLatinLettersOnly()
{
    BothShops shops;
    ON_BOTH_ENGINES(shops, {
        // The name lists: the name, and an item's kind as part of its key.
        using namelists::Check;
        QCOMPARE(namelists::add(db, namelists::categories(), u"Abc工具"_s).check, Check::Done);
        QCOMPARE(namelists::add(db, namelists::categories(), u" aBC工具 "_s).check, Check::Duplicate);
        QCOMPARE(namelists::add(db, namelists::units(), u"Äm"_s).check, Check::Done);
        QCOMPARE(namelists::add(db, namelists::units(), u"äm"_s).check, Check::Done);
        QCOMPARE(namelists::add(db, namelists::units(), u"ＡＭ"_s).check, Check::Done);
        QCOMPARE(namelists::add(db, namelists::units(), u"am"_s).check, Check::Done);
        QCOMPARE(namelists::add(db, namelists::units(), u"AM"_s).check, Check::Duplicate);
        QCOMPARE(namelists::add(db, namelists::incomeExpenseItems(), u"Rent"_s, u"支出"_s).check,
                 Check::Done);
        QCOMPARE(namelists::add(db, namelists::incomeExpenseItems(), u"RENT"_s, u"支出"_s).check,
                 Check::Duplicate);
        QCOMPARE(namelists::add(db, namelists::incomeExpenseItems(), u"rent"_s, u"收入"_s).check,
                 Check::Done);

        // An article by name, code and unit.
        goods::Input bolt;
        bolt.lb = u"紧固件"_s;
        bolt.ppgg = u"Bolt Äm 螺栓"_s;
        bolt.txm = u"LS-1"_s;
        bolt.dw = u"个"_s;
        QVERIFY(goods::add(db, bolt).ok());
        QVERIFY(goods::isDuplicate(db, u"bolt Äm 螺栓"_s, u"ls-1"_s, u"个"_s));
        QVERIFY(!goods::isDuplicate(db, u"Bolt äm 螺栓"_s, u"LS-1"_s, u"个"_s));
        QVERIFY(!goods::isDuplicate(db, u"Bolt Äm 螺栓"_s, u"LS_1"_s, u"个"_s));
        QVERIFY(!goods::isDuplicate(db, u"Bolt Äm 螺栓"_s, u"LS-1"_s, u"只"_s));
        bolt.ppgg = u"BOLT ÄM 螺栓"_s;
        QVERIFY(!goods::add(db, bolt).ok());
        QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM sp"_s).toInt(), 1);

        // A partner or employee by the trimmed name.
        for (const AddressBook *book :
             {&addressbook::suppliers(), &addressbook::customers(), &addressbook::employees()}) {
            QStringList values(book->columns.size());
            values[0] = u"O'Brien Co"_s;
            if (const int sex = book->columnIndex(u"xb"_s); sex >= 0)
                values[sex] = u"男"_s;
            QVERIFY(addressbook::add(db, *book, values).ok());
            QVERIFY(addressbook::nameTaken(db, *book, u"  o'brien CO "_s));
            QVERIFY(!addressbook::nameTaken(db, *book, u"O'Brien Co."_s));
            QVERIFY(!addressbook::nameTaken(db, *book, u"Ｏ'Brien Co"_s));
        }

        // An operator.
        QVERIFY(operators::add(db, u"Kasse"_s, u""_s, u""_s).ok());
        QVERIFY(!operators::add(db, u"KASSE"_s, u""_s, u""_s).ok());
        QVERIFY(operators::add(db, u"Käse"_s, u""_s, u""_s).ok());
        QVERIFY(operators::add(db, u"KÄSE"_s, u""_s, u""_s).ok());
    });
}

void EngineActionsTest::typedTextsFoldLatinLettersOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("found");  // rows of each list: the names below, one a list
    // The names: "Acme Co", "ACME co", "Ärger", "ärger", "ＡＣＭＥ", "50%_off".
    QTest::newRow("lower") << u"acme"_s << 2;
    QTest::newRow("upper") << u"ACME CO"_s << 2;
    QTest::newRow("mixed") << u"mE c"_s << 2;
    QTest::newRow("umlaut as typed") << u"Ärg"_s << 1;
    QTest::newRow("umlaut lowered") << u"ärg"_s << 1;
    QTest::newRow("full width") << u"ａｃｍｅ"_s << 0;
    QTest::newRow("percent and underscore literal") << u"0%_O"_s << 1;
    QTest::newRow("underscore is no wildcard") << u"e_c"_s << 0;
    QTest::newRow("empty: every row") << u""_s << 6;
}

void EngineActionsTest::typedTextsFoldLatinLettersOnly()
{
    QFETCH(QString, typed);
    QFETCH(int, found);
    BothShops shops;
    ON_BOTH_ENGINES(shops, {
        const QStringList names{u"Acme Co"_s, u"ACME co"_s, u"Ärger"_s,
                                u"ärger"_s,   u"ＡＣＭＥ"_s, u"50%_off"_s};
        int n = 0;
        for (const QString &name : names) {
            ++n;
            const QString dh = u"XSD20240301%1"_s.arg(n, 3, 10, QChar(u'0'));
            sql::exec(db, u"INSERT INTO xsglz (dh, rq, kdrq, kh, jsr, shbj, qk) VALUES"
                          " (?, '2024-03-01', '2024-03-01', ?, ?, '已审核', 100)"_s,
                      {dh, name, name});
            sql::exec(db, u"INSERT INTO xsfx (dh, rq, kh, jsr, txm, ppgg, dw, sl, jg, je)"
                          " VALUES (?, '2024-03-01', ?, ?, ?, ?, '个', 10000, 0, 0)"_s,
                      {dh, name, name, name, name});
            sql::exec(db, u"INSERT INTO skfx (rq, dh, kh, je, jsr, shbj) VALUES"
                          " ('2024-03-01', ?, ?, 100, ?, '已审核')"_s,
                      {dh, name, name});
            sql::exec(db, u"INSERT INTO szfx (rq, lb, xm, se, jsr) VALUES ('2024-03-01', '收入', ?, 100, ?)"_s,
                      {name, name});
        }
        const auto count = [&db](const ListQuery &list) { return int(list.count(db)); };
        const management::ListDescriptor &sales = management::listDescriptor(management::Book::Sales);
        management::Filter m;
        m.partner = typed;
        QCOMPARE(count(management::filteredList(sales, m)), found);

        const ledgers::LedgerDescriptor &ledger = ledgers::descriptor(ledgers::Ledger::Sales);
        ledgers::Filter l;
        l.name = typed;
        QCOMPARE(count(ledgers::detailList(ledger, l)), found);

        const settlements::Descriptor &side = settlements::descriptor(settlements::Side::Receivables);
        settlements::MoneyFilter money;
        money.handler = typed;
        QCOMPARE(count(settlements::moneyList(side, money)), found);

        incomeexpense::Filter ie;
        ie.item = typed;
        QCOMPARE(count(incomeexpense::filtered(ie)), found);

        const addressbook::Query partners = addressbook::searchQuery(addressbook::customers(), typed);
        for (const QString &name : names)
            sql::exec(db, u"INSERT INTO kh (mc) VALUES (?)"_s, {name});
        QCOMPARE(int(Snapshot::fetch(db, partners.statement(), partners.binds).rowCount()), found);

        // The goods picker, through the text index or without it.
        for (const QString &name : names)
            sql::exec(db, u"INSERT INTO sp (lb, ppgg, txm) VALUES ('杂项', ?, ?)"_s, {name, name});
        const goods::Filter picked = goods::quickestSearch(db, typed);
        QCOMPARE(sql::scalar(db, u"SELECT count(*) FROM sp"_s +
                                     (picked.where.isEmpty() ? QString() : u" WHERE "_s + picked.where),
                             picked.binds)
                     .toInt(),
                 found);
    });
}

void EngineActionsTest::addedRowsTellTheirIds()
{
    BothShops shops;
    ON_BOTH_ENGINES(shops, {
        // Each one's id is the row it added: a row made before (and one
        // deleted) keeps the counter from starting where the table starts.
        const auto columnOf = [&db](const QString &statement, qint64 id) {
            return sql::scalar(db, statement, {id}).toString();
        };
        goods::Input g;
        g.lb = u"紧固件"_s;
        g.dw = u"个"_s;
        g.txm = u"LM"_s;
        g.ppgg = u"螺母 A"_s;
        const qint64 a = goods::add(db, g).id;
        g.ppgg = u"螺母 B"_s;
        const qint64 b = goods::add(db, g).id;
        QVERIFY(a > 0 && b > a);
        QCOMPARE(columnOf(u"SELECT ppgg FROM sp WHERE id = ?"_s, b), u"螺母 B"_s);

        sql::exec(db, u"DELETE FROM dw WHERE dw = '公斤'"_s);
        const namelists::Added unit = namelists::add(db, namelists::units(), u"吨"_s);
        QVERIFY(unit.id > 0);
        QCOMPARE(columnOf(u"SELECT dw FROM dw WHERE id = ?"_s, unit.id), u"吨"_s);

        const AddressBook &book = addressbook::customers();
        QStringList values(book.columns.size());
        values[0] = u"张记"_s;
        const qint64 customer = addressbook::add(db, book, values).id;
        values[0] = u"李记"_s;
        const qint64 next = addressbook::add(db, book, values).id;
        QVERIFY(customer > 0 && next > customer);
        QCOMPARE(columnOf(u"SELECT mc FROM kh WHERE id = ?"_s, next), u"李记"_s);

        incomeexpense::EntryInput in{QDate(2024, 3, 1), u"支出"_s, u"房租"_s, u"1200"_s,
                                     u"张三"_s, u""_s};
        const qint64 rent = incomeexpense::save(db, 0, in).id;
        QVERIFY(rent > 0);
        const auto entry = incomeexpense::read(db, rent);
        QVERIFY(entry.has_value());
        QCOMPARE(entry->xm, u"房租"_s);
    });
}

void EngineActionsTest::committedWorkAnnouncesItsTables()
{
    BothShops shops;
    ON_BOTH_ENGINES(shops, {
        QList<QStringList> announced;
        QObject receiver;
        QObject::connect(DataChanges::of(db), &DataChanges::tablesChanged, &receiver,
                         [&announced](const QStringList &tables) { announced << tables; });
        // The shop's tables among those announced (SQLite also names its index's own).
        const auto last = [&announced] {
            QStringList tables;
            for (const QString &t : announced.last())
                if (t == u"kh"_s || t == u"dw"_s || t == u"yhsz"_s || t == u"lb"_s)
                    tables << t;
            tables.sort();
            return tables;
        };
        {
            Transaction tx(db);
            sql::exec(db, u"INSERT INTO kh (mc) VALUES ('甲')"_s);
            sql::exec(db, u"  update dw SET dw = dw WHERE dw = '个'"_s);
            sql::exec(db, u"UPDATE yhsz SET yhmm = yhmm WHERE yhmc = 'nobody'"_s);
            QVERIFY(announced.isEmpty());  // not before the commit
            tx.commit();
        }
        QCOMPARE(announced.size(), 1);
        QCOMPARE(last(), (QStringList{u"dw"_s, u"kh"_s}));

        {
            Transaction tx(db);
            sql::exec(db, u"DELETE FROM kh"_s);
        }  // rolled back: nothing
        sql::exec(db, u"DELETE FROM lb WHERE lb = 'nothing of the kind'"_s);  // no row changed
        QCOMPARE(announced.size(), 1);

        // A statement on its own announces as it succeeds; an action as it commits.
        sql::exec(db, u"DELETE FROM kh WHERE mc = ?"_s, {u"甲"_s});
        QCOMPARE(announced.size(), 2);
        QCOMPARE(last(), QStringList{u"kh"_s});
        QCOMPARE(namelists::add(db, namelists::categories(), u"新类别"_s).check, namelists::Check::Done);
        QCOMPARE(announced.size(), 3);
        QCOMPARE(last(), QStringList{u"lb"_s});
    });
}

namespace {

// Three articles whose stock values add up beyond a double's 53 bits, and
// one without a category in the table of categories.
void fillGoods(const QSqlDatabase &db)
{
    const qint64 big = 4'000'000'000'000'001;
    const QList<std::tuple<QString, QString, QString, qint64, qint64>> rows{
        {u"紧固件"_s, u"螺母"_s, u"LM-1"_s, 30000, big},
        {u"五金工具"_s, u"O'Brien 扳手"_s, u""_s, -15000, big},
        {u"无此类"_s, u"安全帽"_s, u"AQ"_s, 0, big},
    };
    for (const auto &[lb, ppgg, txm, kcsl, kcje] : rows)
        sql::exec(db, u"INSERT INTO sp (lb, ppgg, txm, kcsl, kcje) VALUES (?, ?, ?, ?, ?)"_s,
                  {lb, ppgg, txm, kcsl, kcje});
}

// Every cell of a snapshot with its type as value() gives it.
QStringList cellsOf(const Snapshot &s)
{
    QStringList out{s.columns().join(u',')};
    for (int r = 0; r < s.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < s.columnCount(); ++c) {
            const QVariant v = s.value(r, c);
            row << QString::fromLatin1(QMetaType(s.typeId(r, c)).name()) + u':' +
                       (s.isNull(r, c) ? u"NULL"_s : s.text(r, c) + u'/' + s.displayText(r, c));
            if (v.isNull() != s.isNull(r, c) || v.toString() != s.text(r, c) ||
                v.toLongLong() != s.toLongLong(r, c))
                row << u"value() differs"_s;
        }
        out << row.join(u" | "_s);
    }
    return out;
}

}  // namespace

void EngineActionsTest::snapshotsHoldTheSameCells()
{
    BothShops shops;
    std::vector<QStringList> seen;
    ON_BOTH_ENGINES(shops, {
        fillGoods(db);
        const QString statement =
            u"SELECT sp.id - (SELECT min(id) FROM sp) AS n, sp.ppgg, sp.txm, sp.kcsl, lb.id IS NULL AS"
            " stray, lb.lb, sum(sp.kcje) OVER (ORDER BY sp.id) AS zje, count(*) OVER () AS rows"
            " FROM sp LEFT JOIN lb ON lb.lb = sp.lb WHERE sp.kcsl >= ? ORDER BY sp.id"_s;
        const Snapshot all = Snapshot::fetch(db, statement, {qint64(-20000)});
        QCOMPARE(all.rowCount(), 3);
        QCOMPARE(all.toLongLong(2, all.columnIndex(u"zje"_s)), 12'000'000'000'000'003);
        QCOMPARE(all.typeId(2, all.columnIndex(u"zje"_s)), int(QMetaType::LongLong));
        QCOMPARE(all.text(1, 1), u"O'Brien 扳手"_s);
        QCOMPARE(all.displayText(0, 3), u"3"_s);  // a decimal column in its shortest form
        QVERIFY(all.isNull(2, 5));
        seen.push_back(cellsOf(all));

        // Walked two rows at a time: the same rows, then none.
        SnapshotStream stream(db, statement, {qint64(-20000)});
        QStringList walked;
        for (int piece = 0; piece < 3; ++piece) {
            const Snapshot part = stream.next(2);
            QCOMPARE(part.rowCount(), piece == 0 ? 2 : piece == 1 ? 1 : 0);
            walked << cellsOf(part).mid(piece == 0 ? 0 : 1);
        }
        QVERIFY(stream.atEnd());
        QCOMPARE(walked, seen.back());

        // A failing statement is an error to show, never a crash.
        QVERIFY_THROWS_EXCEPTION(DbError, Snapshot::fetch(db, u"SELECT nosuch FROM sp"_s));
    });
    QCOMPARE(seen.back(), seen.front());
}

void EngineActionsTest::listQueriesPageCountAndSum()
{
    BothShops shops;
    std::vector<QStringList> seen;
    ON_BOTH_ENGINES(shops, {
        fillGoods(db);
        const ListQuery list(u"SELECT id, ppgg, txm, kcsl, kcje FROM sp WHERE ppgg <> ?"_s,
                             {u"x"_s}, {{u"ppgg"_s, false, true}});
        QCOMPARE(list.count(db), 3);
        const std::vector<QVariant> sums = list.sums(db, {u"kcsl"_s, u"kcje"_s});
        QCOMPARE(sums.at(0).toLongLong(), 15000);
        QCOMPARE(sums.at(1).toLongLong(), 12'000'000'000'000'003);
        QCOMPARE(sums.at(1).typeId(), int(QMetaType::LongLong));
        // A sum read by a statement of its own.
        const QVariant total = sql::scalar(db, u"SELECT sum(kcje) FROM sp WHERE kcsl <> 0"_s);
        QCOMPARE(total.typeId(), int(QMetaType::LongLong));
        QCOMPARE(total.toLongLong(), 8'000'000'000'000'002);

        // In the name order, a page at a time, and back by the code going down.
        const Snapshot first = list.page(db, list.order(), 0, 2);
        const Snapshot second = list.page(db, list.order(), 2, 2);
        QStringList names;
        for (const Snapshot *page : {&first, &second})
            for (int r = 0; r < page->rowCount(); ++r)
                names << page->text(r, 1);
        QCOMPARE(names, (QStringList{u"安全帽"_s, u"螺母"_s, u"O'Brien 扳手"_s}));
        const ListOrder byCode = list.sortedBy(u"txm"_s, true, true);
        const Snapshot coded = list.page(db, byCode, 0, 10);
        QCOMPARE(coded.text(0, 2), u"LM-1"_s);
        QCOMPARE(coded.text(2, 2), QString());
        QCOMPARE(list.positionOf(db, byCode, coded.value(1, 0)), 1);
        seen.push_back(cellsOf(coded).mid(0, 1) + names);
    });
    QCOMPARE(seen.back(), seen.front());
}

QTEST_MAIN(EngineActionsTest)
#include "tst_engineactions.moc"
