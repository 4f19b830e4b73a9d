// The address books without windows: adding and editing suppliers, customers
// and employees with their checks, the query and search statements run
// against a shop database, and what a picker hands to its opener.
#include "TestSupport.h"

#include "core/db/Sql.h"
#include "core/masterdata/AddressBook.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using addressbook::Check;

// Lets a data row carry the address of an address book, so one column can choose suppliers,
// customers or employees and each test function dereferences it after QFETCH.
Q_DECLARE_METATYPE(const AddressBook *)

namespace {

// Builds a nine-field partner row in the order the book's columns take it: name, then contact,
// telephone and address, with the last five empty. A test that reads book->columns[i] expects
// typed[i] at the same index.
QStringList partner(const QString &name, const QString &phone = {}, const QString &address = {},
                    const QString &contact = {})
{
    return {name, contact, phone, address, {}, {}, {}, {}, {}};
}

// Builds an employee row of the same nine places: name, sex, department at index 3 and wage at
// index 6. The wage defaults to "0", which passes the wage check, so a row is refused only for the
// field a test sets.
QStringList employee(const QString &name, const QString &sex, const QString &wage = u"0"_s,
                     const QString &department = {})
{
    return {name, sex, {}, department, {}, {}, wage, {}, {}};
}

// An empty wageColumn tells a partner book from the employee book. Employees get the sex "男", so
// the name is the only field left to refuse; for example rowFor(employees, "  ") is refused for
// its name alone.
QStringList rowFor(const AddressBook &book, const QString &name)
{
    return book.wageColumn.isEmpty() ? partner(name) : employee(name, u"男"_s);
}

// Counts every row of the book's table. The tests call it after refusals to prove that nothing was
// written.
int count(QSqlDatabase db, const AddressBook &book)
{
    return sql::scalar(db, u"SELECT count(*) FROM "_s + book.table).toInt();
}

// Collects the name column in the order the statement returns its rows, so the comparisons check
// order as well as membership.
QStringList namesOf(QSqlDatabase db, const AddressBook &book, const addressbook::Query &q)
{
    QStringList out;
    sql::Query r = sql::exec(db, q.statement(), q.binds);
    while (r.next())
        out << r.value(book.nameColumn).toString();
    return out;
}

}  // namespace

// QTest runs these slots in the order they are declared; a slot ending in _data fills the rows for
// the slot of the same name.
class TestAddressBook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addTrimsAndRefusesDuplicates_data();
    void addTrimsAndRefusesDuplicates();
    void duplicateCheckSearchesItsIndex_data();
    void duplicateCheckSearchesItsIndex();
    void employeeChecksComeInOrder();
    void wageIsStoredAsTypedOrRounded_data();
    void wageIsStoredAsTypedOrRounded();
    void editRewritesWithoutDuplicateCheck();
    void queryLines_data();
    void queryLines();
    void queriesFindTheRightRows();
    void searchTakesTheTextLiterally();
    void pickerHandsOverByMode();
    void refusalsCarryTheirWords_data();
    void refusalsCarryTheirWords();
    void databaseFailureIsAnAnswer();
};

void TestAddressBook::addTrimsAndRefusesDuplicates_data()
{
    QTest::addColumn<const AddressBook *>("book");
    QTest::newRow("suppliers") << &addressbook::suppliers();
    QTest::newRow("customers") << &addressbook::customers();
    QTest::newRow("employees") << &addressbook::employees();
}

void TestAddressBook::addTrimsAndRefusesDuplicates()
{
    QFETCH(const AddressBook *, book);
    FreshShop shop;
    // The name has spaces on both sides and a tab. Fields 2 and 8 are padded as well, so trimming
    // is checked beyond the name.
    QStringList typed = rowFor(*book, u"  华丰 五金 \t"_s);
    typed[2] = u" 三 "_s;
    typed[8] = u"  备注\t"_s;
    const addressbook::Saved first = addressbook::add(shop.db(), *book, typed);
    QCOMPARE(first.check, Check::Done);
    sql::Query q = sql::exec(shop.db(), u"SELECT * FROM "_s + book->table + u" WHERE id = ?"_s,
                            {first.id});
    QVERIFY(q.next());
    // Each padded field must come back trimmed, read through the same index in book->columns.
    for (int i : {0, 2, 8})
        QCOMPARE(q.value(book->columns[i]).toString(), typed[i].trimmed());
    QVERIFY(!q.value(book->columns[3]).isNull());  // an empty field is "", not NULL

    // Refused, nothing written: the same name with spaces around or in other
    // case, an empty name.
    for (const QString &name : {u"华丰 五金"_s, u" 华丰 五金"_s, u"华丰 五金  "_s})
        QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, name)).check, Check::Duplicate);
    // Two spaces trim to nothing, and the empty name is reported as EmptyName, not as a duplicate.
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u"  "_s)).check, Check::EmptyName);
    // With "ACME" stored, "acme" is the same name once Latin letters are folded, so the next add
    // is a duplicate.
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u"ACME"_s)).check, Check::Done);
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u"acme"_s)).check, Check::Duplicate);
    // A space inside makes another name.
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u"华丰五金"_s)).check, Check::Done);

    // An apostrophe is a character like any other.
    QVERIFY(!addressbook::nameTaken(shop.db(), *book, u"O'Neil's"_s));
    // The quotes go through as text: the first add succeeds, and the padded second one fails only
    // as a duplicate.
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u"O'Neil's"_s)).check, Check::Done);
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u" O'Neil's"_s)).check,
             Check::Duplicate);
    // Four rows remain: 华丰 五金, ACME, 华丰五金 and O'Neil's. Every refused add above wrote nothing.
    QCOMPARE(count(shop.db(), *book), 4);

    // A name that came in with spaces around it (an import) still counts.
    sql::exec(shop.db(), u"INSERT INTO "_s + book->table + u" ("_s + book->nameColumn +
                             u") VALUES (' 老王 ')"_s);
    // The imported row keeps its spaces in the table, so the duplicate check must trim the stored
    // name as well as the typed one.
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u"老王"_s)).check, Check::Duplicate);
}

void TestAddressBook::duplicateCheckSearchesItsIndex_data()
{
    // Runs over the same three books as the add test.
    addTrimsAndRefusesDuplicates_data();
}

void TestAddressBook::duplicateCheckSearchesItsIndex()
{
    QFETCH(const AddressBook *, book);
    FreshShop shop;
    // The statement is built for SQLite, the engine FreshShop opens, and its plan is read without
    // running it.
    const addressbook::Query q = addressbook::nameTakenQuery(*book, u"Acme"_s, engine::Kind::Sqlite);
    const QString plan = queryPlan(shop.db(), q.statement(), q.binds);
    // The index name is made from the table and the name column; for example ghs and mc give
    // ghs_mc_nocase.
    const QString index = book->table + u'_' + book->nameColumn + u"_nocase"_s;
    // SEARCH through that index means the lookup does not scan the table. The plan text is printed
    // if the check fails.
    QVERIFY2(plan.contains(u"SEARCH "_s + book->table + u" USING INDEX "_s + index), qPrintable(plan));
    // Only Latin letters are taken without regard to case.
    QCOMPARE(addressbook::add(shop.db(), *book, rowFor(*book, u"Ärzte Acme"_s)).check, Check::Done);
    // "ärzte" differs from the stored "Ärzte" in a letter outside A–Z, so it is not taken. The
    // capitals form below matches because only A–Z fold and the spaces are trimmed.
    QVERIFY(!addressbook::nameTaken(shop.db(), *book, u"ärzte acme"_s));
    QVERIFY(addressbook::nameTaken(shop.db(), *book, u" ÄRZTE ACME "_s));
}

void TestAddressBook::employeeChecksComeInOrder()
{
    FreshShop shop;
    const AddressBook &e = addressbook::employees();
    // Stores one employee, so the last refusal below has a name to collide with.
    QCOMPARE(addressbook::add(shop.db(), e, employee(u"王五"_s, u"男"_s)).check, Check::Done);
    // Name, then sex, then wage, then the duplicate check.
    QCOMPARE(addressbook::add(shop.db(), e, employee(u" "_s, u" "_s, u"."_s)).check,
             Check::EmptyName);
    // A name with a blank sex and an unreadable wage reports the sex, so the sex check comes
    // before the wage check.
    QCOMPARE(addressbook::add(shop.db(), e, employee(u"王五"_s, u"  "_s, u"."_s)).check,
             Check::EmptyRequired);
    // The name 王五 already exists, yet the bad wage is reported, so the duplicate check runs last.
    QCOMPARE(addressbook::add(shop.db(), e, employee(u"王五"_s, u"男"_s, u"."_s)).check,
             Check::BadWage);
    QCOMPARE(addressbook::add(shop.db(), e, employee(u"王五"_s, u"男"_s, u"1"_s)).check,
             Check::Duplicate);
    // Only the first employee was stored.
    QCOMPARE(count(shop.db(), e), 1);
}

void TestAddressBook::wageIsStoredAsTypedOrRounded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("units");  // -1: refused
    // Wages are stored in ten-thousandths, as "12." giving 120000 shows. "3000.456" rounds to
    // 3000.46 and is stored as 30004600.
    QTest::newRow("three decimals round") << u"3000.456"_s << qint64(30004600);
    QTest::newRow("one decimal kept") << u"3000.5"_s << qint64(30005000);
    // A tie rounds to the even digit: 2.345 becomes 2.34 (23400) and 2.355 becomes 2.36 (23600).
    QTest::newRow("tie goes to even, down") << u"2.345"_s << qint64(23400);
    QTest::newRow("tie goes to even, up") << u"2.355"_s << qint64(23600);
    // 0.0049999 is under half a cent, so it rounds to 0.
    QTest::newRow("many decimals") << u"0.0049999"_s << qint64(0);
    QTest::newRow("point at the end") << u"12."_s << qint64(120000);
    QTest::newRow("empty is zero") << QString() << qint64(0);
    // A lone point, a sign, letters and a value too large to store are each refused as BadWage.
    QTest::newRow("lone point") << u"."_s << qint64(-1);
    QTest::newRow("negative") << u"-100"_s << qint64(-1);
    QTest::newRow("letters") << u"12a"_s << qint64(-1);
    QTest::newRow("too large") << u"99999999999999999"_s << qint64(-1);
}

void TestAddressBook::wageIsStoredAsTypedOrRounded()
{
    QFETCH(QString, typed);
    QFETCH(qint64, units);
    FreshShop shop;
    const AddressBook &e = addressbook::employees();
    const addressbook::Saved s = addressbook::add(shop.db(), e, employee(u"钱七"_s, u"男"_s, typed));
    // A refused wage must leave the table empty, so the rest of the check is skipped.
    if (units < 0) {
        QCOMPARE(s.check, Check::BadWage);
        QCOMPARE(count(shop.db(), e), 0);
        return;
    }
    QCOMPARE(s.check, Check::Done);
    const auto stored = [&] {
        // Reads jbgz from yg directly, so the stored integer is compared rather than a formatted
        // value.
        return sql::scalar(shop.db(), u"SELECT jbgz FROM yg WHERE id = ?"_s, {s.id}).toLongLong();
    };
    QCOMPARE(stored(), units);
    // Editing stores it the same way.
    addressbook::update(shop.db(), e, s.id, employee(u"钱七"_s, u"男"_s, u"1.005"_s));
    QCOMPARE(stored(), qint64(10000));
}

void TestAddressBook::editRewritesWithoutDuplicateCheck()
{
    FreshShop shop;
    const AddressBook &b = addressbook::suppliers();
    const qint64 a = addressbook::add(shop.db(), b, partner(u"甲厂"_s, u"111"_s)).id;
    const qint64 c = addressbook::add(shop.db(), b, partner(u"乙厂"_s, u"222"_s)).id;
    // Joining mc and lxdh lets one value check both the name and the telephone.
    const auto phone = [&](qint64 id) {
        return sql::scalar(shop.db(), u"SELECT mc || lxdh FROM ghs WHERE id = ?"_s, {id}).toString();
    };
    // Another supplier's name is accepted when editing.
    QCOMPARE(addressbook::update(shop.db(), b, c, partner(u" 甲厂 "_s, u" 333 "_s)).check,
             Check::Done);
    // Supplier c now carries supplier a's name, trimmed, with its new trimmed telephone. No
    // duplicate check stopped it.
    QCOMPARE(phone(c), u"甲厂333"_s);
    // Supplier a keeps both of its fields.
    QCOMPARE(phone(a), u"甲厂111"_s);
    // An edit is still refused for an empty name, and the refused edit leaves a as it was.
    QCOMPARE(addressbook::update(shop.db(), b, a, partner(u"  "_s, u"999"_s)).check,
             Check::EmptyName);
    QCOMPARE(phone(a), u"甲厂111"_s);
    // An apostrophe in an edited name is stored as typed, and nameTaken finds it again.
    QCOMPARE(addressbook::update(shop.db(), b, a, partner(u"It's"_s)).check, Check::Done);
    QVERIFY(addressbook::nameTaken(shop.db(), b, u"It's"_s));
}

void TestAddressBook::queryLines_data()
{
    QTest::addColumn<const AddressBook *>("book");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("binds");

    const QString like = u" LIKE ? ESCAPE '\\'"_s;
    const QString byName = u"WHERE mc"_s + like;
    const QString end = u"ORDER BY id"_s;
    // The name condition is always present, even with nothing typed. Its pattern "%%" matches any
    // name.
    QTest::newRow("nothing filled") << &addressbook::suppliers() << QStringList{{}, {}, {}, {}}
                                    << QStringList{u"SELECT * FROM ghs"_s, byName, end}
                                    << QStringList{u"%%"_s};
    // For partners the texts are name, contact, telephone and address. Only the telephone is
    // filled, so one AND line is added.
    QTest::newRow("only the telephone")
        << &addressbook::customers() << QStringList{{}, {}, u"123"_s, {}}
        << QStringList{u"SELECT * FROM kh"_s, byName, u"AND lxdh"_s + like, end}
        << QStringList{u"%%"_s, u"%123%"_s};
    // Texts that are not blank are bound untrimmed, spaces included, between the % signs.
    QTest::newRow("all four, untrimmed")
        << &addressbook::suppliers() << QStringList{u" 华 "_s, u" 张 "_s, u" 8 "_s, u"路"_s}
        << QStringList{u"SELECT * FROM ghs"_s, byName, u"AND lxr"_s + like, u"AND lxdh"_s + like,
                       u"AND lxdz"_s + like, end}
        << QStringList{u"% 华 %"_s, u"% 张 %"_s, u"% 8 %"_s, u"%路%"_s};
    // A contact of only spaces counts as empty and adds no line.
    QTest::newRow("a contact of spaces adds nothing")
        << &addressbook::suppliers() << QStringList{u"华"_s, u"   "_s, {}, {}}
        << QStringList{u"SELECT * FROM ghs"_s, byName, end} << QStringList{u"%华%"_s};

    const QString staff = u"WHERE xm"_s + like;
    // For employees the texts are name, sex, department and telephone. "全部" and blank texts add
    // nothing.
    QTest::newRow("all sexes") << &addressbook::employees()
                               << QStringList{{}, u"全部"_s, u"  "_s, u" "_s}
                               << QStringList{u"SELECT * FROM yg"_s, staff, end}
                               << QStringList{u"%%"_s};
    // Sex is compared with = and bound as typed, not matched through LIKE.
    QTest::newRow("women only") << &addressbook::employees() << QStringList{{}, u"女"_s, {}, {}}
                                << QStringList{u"SELECT * FROM yg"_s, staff, u"AND xb = ?"_s, end}
                                << QStringList{u"%%"_s, u"女"_s};
    QTest::newRow("men, department, telephone")
        << &addressbook::employees() << QStringList{u"张"_s, u"男"_s, u"门市"_s, u"139"_s}
        << QStringList{u"SELECT * FROM yg"_s, staff, u"AND xb = ?"_s, u"AND bm"_s + like,
                       u"AND dh"_s + like, end}
        << QStringList{u"%张%"_s, u"男"_s, u"%门市%"_s, u"%139%"_s};
}

void TestAddressBook::queryLines()
{
    QFETCH(const AddressBook *, book);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, binds);
    // conditionQuery builds the lines and binds without touching a database.
    const addressbook::Query q = addressbook::conditionQuery(*book, texts);
    QCOMPARE(q.lines, lines);
    QStringList bound;
    // Binds are compared as strings, the form the data rows give them in.
    for (const QVariant &v : q.binds)
        bound << v.toString();
    QCOMPARE(bound, binds);
}

void TestAddressBook::queriesFindTheRightRows()
{
    FreshShop shop;
    const AddressBook &k = addressbook::customers();
    addressbook::add(shop.db(), k, partner(u"东方"_s, u"0371-123456"_s, u"北京路8号"_s, u"张"_s));
    addressbook::add(shop.db(), k, partner(u"西方"_s, u"555"_s, u"南京路"_s));
    addressbook::add(shop.db(), k, partner(u"O'Hara"_s, u"1234"_s, u"北京路9号"_s, u"李"_s));
    // Inserts a row directly, with every other column left at its default. It shows that the
    // ever-present name pattern matches a row with nothing else filled.
    sql::exec(shop.db(), u"INSERT INTO kh (mc) VALUES ('无电话')"_s);  // the rest left empty
    const auto run = [&](const QStringList &texts) {
        return namesOf(shop.db(), k, addressbook::conditionQuery(k, texts));
    };
    // With nothing typed, all four customers are listed.
    QCOMPARE(run({{}, {}, {}, {}}).size(), 4);
    // "123" is part of both 0371-123456 and 1234, and the two come back in id order.
    QCOMPARE(run({{}, {}, u"123"_s, {}}), (QStringList{u"东方"_s, u"O'Hara"_s}));
    // "o'h" finds O'Hara: the quote is bound as text, and Latin letters match regardless of case.
    QCOMPARE(run({u"o'h"_s, u"李"_s, {}, u"北京路"_s}), QStringList{u"O'Hara"_s});
    // Four conditions joined by AND leave a single customer.
    QCOMPARE(run({u"方"_s, u"张"_s, u"0371"_s, u"8号"_s}), QStringList{u"东方"_s});

    const AddressBook &e = addressbook::employees();
    addressbook::add(shop.db(), e, employee(u"张伟"_s, u"男"_s, u"0"_s, u"门市部"_s));
    addressbook::add(shop.db(), e, employee(u"李娜"_s, u"女"_s, u"0"_s, u"仓库"_s));
    addressbook::add(shop.db(), e, employee(u"王芳"_s, u"女"_s, u"0"_s, u"门市部"_s));
    addressbook::add(shop.db(), e, employee(u"赵强"_s, u"男"_s, u"0"_s, u"仓库"_s));
    const auto staff = [&](const QStringList &texts) {
        return namesOf(shop.db(), e, addressbook::conditionQuery(e, texts));
    };
    // Sex is matched exactly, and the two women come back in the order they were added.
    QCOMPARE(staff({{}, u"女"_s, {}, {}}), (QStringList{u"李娜"_s, u"王芳"_s}));
    QCOMPARE(staff({{}, u"男"_s, u"仓库"_s, {}}), QStringList{u"赵强"_s});
    // "全部" removes the sex condition, and "门市", as part of 门市部, finds both employees of that
    // department.
    QCOMPARE(staff({{}, u"全部"_s, u"门市"_s, {}}), (QStringList{u"张伟"_s, u"王芳"_s}));
}

void TestAddressBook::searchTakesTheTextLiterally()
{
    FreshShop shop;
    const AddressBook &g = addressbook::suppliers();
    // Pairs names that differ only where a wildcard would match: 100%纯铜 against 1000纯铜, and A_B
    // against AXB.
    for (const QString &name : {u"100%纯铜"_s, u"1000纯铜"_s, u"A_B"_s, u"AXB"_s, u"C\\D"_s,
                                u"Mc'Dowell"_s})
        addressbook::add(shop.db(), g, partner(name));
    const auto found = [&](const QString &text) {
        return namesOf(shop.db(), g, addressbook::searchQuery(g, text));
    };
    // An empty text lists all six suppliers.
    QCOMPARE(found({}).size(), 6);
    // "0%纯" matches only 100%纯铜. If % acted as a wildcard it would match 1000纯铜 too.
    QCOMPARE(found(u"0%纯"_s), QStringList{u"100%纯铜"_s});
    // The underscore is taken literally, so AXB is not found.
    QCOMPARE(found(u"_"_s), QStringList{u"A_B"_s});
    QCOMPARE(found(u"\\"_s), QStringList{u"C\\D"_s});
    QCOMPARE(found(u"纯铜"_s), (QStringList{u"100%纯铜"_s, u"1000纯铜"_s}));
    // Latin letters are matched regardless of case, and the apostrophe matches itself.
    QCOMPARE(found(u"c'd"_s), QStringList{u"Mc'Dowell"_s});
}

void TestAddressBook::pickerHandsOverByMode()
{
    // The row a picker reads, keyed by column name. The field lambda returns an empty string for
    // any column not in the hash.
    const QHash<QString, QString> row{{u"mc"_s, u"华丰"_s},
                                      {u"xm"_s, u"张伟"_s},
                                      {u"lxdz"_s, u"北京路8号"_s},
                                      {u"lxdh"_s, u"12345"_s}};
    const auto field = [&row](const QString &column) { return row.value(column); };
    using addressbook::choiceFor;

    // For customers under tjpf, the choice takes mc as the name and writes a remark of lxdz
    // followed directly by lxdh: 北京路8号 and 12345 give 北京路8号12345.
    const addressbook::Choice wholesale = choiceFor(addressbook::customers(), u"tjpf"_s, field);
    QCOMPARE(wholesale.name, u"华丰"_s);
    QVERIFY(wholesale.writesRemark);
    QCOMPARE(wholesale.remark, u"北京路8号12345"_s);
    // The other modes tried here write no remark; the supplier's name still comes from mc.
    QVERIFY(!choiceFor(addressbook::customers(), u"tjxs"_s, field).writesRemark);
    QVERIFY(!choiceFor(addressbook::suppliers(), u"tjcg"_s, field).writesRemark);
    QCOMPARE(choiceFor(addressbook::suppliers(), u"tjcg"_s, field).name, u"华丰"_s);

    // For employees, every listed mode is served and the choice takes xm without writing a remark.
    // A failing mode is printed.
    for (const QString &mode : {u"tjcg"_s, u"tjxs"_s, u"tjpf"_s, u"tjrk"_s, u"tjfkfx"_s,
                                u"tjskfx"_s, u"tjszfx"_s}) {
        QVERIFY(addressbook::servesMode(addressbook::employees(), mode));
        const addressbook::Choice c = choiceFor(addressbook::employees(), mode, field);
        QCOMPARE(c.name, u"张伟"_s);
        QVERIFY2(!c.writesRemark, qPrintable(mode));
    }
    // A book refuses a mode it does not serve, and employees refuse a mode that is not in the
    // list.
    QVERIFY(!addressbook::servesMode(addressbook::suppliers(), u"tjpf"_s));
    QVERIFY(!addressbook::servesMode(addressbook::customers(), u"tjcg"_s));
    QVERIFY(!addressbook::servesMode(addressbook::employees(), u"tjxx"_s));
}

// ---- refusals ---------------------------------------------------------------------

void TestAddressBook::refusalsCarryTheirWords_data()
{
    QTest::addColumn<const AddressBook *>("book");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("focus");
    // Severities are carried as int because the data columns hold int.
    const int info = int(Severity::Info);
    const int warning = int(Severity::Warning);
    QTest::newRow("supplier without a name")
        << &addressbook::suppliers() << partner(u" "_s) << int(Check::EmptyName)
        << u"名称不可为空！"_s << info << u"mc"_s;
    // The duplicate rows collide with 老王, which is added before each refusal. Duplicates are
    // warnings, and empty or unreadable fields are infos.
    QTest::newRow("supplier twice")
        << &addressbook::suppliers() << partner(u"老王"_s) << int(Check::Duplicate)
        << u"厂商名称不可重复！"_s << warning << u"mc"_s;
    QTest::newRow("customer twice")
        << &addressbook::customers() << partner(u"老王"_s) << int(Check::Duplicate)
        << u"客户名称不可重复！"_s << warning << u"mc"_s;
    QTest::newRow("employee without a name")
        << &addressbook::employees() << employee(u""_s, u"男"_s) << int(Check::EmptyName)
        << u"姓名不可为空！"_s << info << u"xm"_s;
    QTest::newRow("employee without a sex")
        << &addressbook::employees() << employee(u"张三"_s, u" "_s) << int(Check::EmptyRequired)
        << u"性别不可为空！"_s << info << u"xb"_s;
    QTest::newRow("employee's wage not a number")
        << &addressbook::employees() << employee(u"张三"_s, u"男"_s, u"1.2.3"_s)
        << int(Check::BadWage) << u"基本工资不是有效的数字！"_s << info << u"jbgz"_s;
    // A different sex does not make another employee: only the name decides.
    QTest::newRow("employee twice")
        << &addressbook::employees() << employee(u"老王"_s, u"女"_s) << int(Check::Duplicate)
        << u"员工姓名不可重复！"_s << warning << u"xm"_s;
}

// A refused save answers with the words the operator reads, how they are
// shown and the column whose field takes the focus; a save done with none.
void TestAddressBook::refusalsCarryTheirWords()
{
    QFETCH(const AddressBook *, book);
    QFETCH(QStringList, values);
    QFETCH(int, check);
    QFETCH(QString, message);
    QFETCH(int, severity);
    QFETCH(QString, focus);
    FreshShop shop;
    // The first add gives the duplicate rows something to collide with. For the other rows it is
    // simply a row already in the table.
    const addressbook::Saved first = addressbook::add(shop.db(), *book, rowFor(*book, u"老王"_s));
    QVERIFY(first.ok());
    // A successful save returns the new row's positive id.
    QVERIFY(first.id > 0);

    const addressbook::Saved refused = addressbook::add(shop.db(), *book, values);
    QCOMPARE(int(refused.check), check);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message, message);
    QCOMPARE(int(refused.severity), severity);
    QCOMPARE(refused.focus, focus);
    // The refused save wrote nothing beyond the first row.
    QCOMPARE(count(shop.db(), *book), 1);
}

// A database that fails is answered, not thrown: "错误" with its own words,
// and nothing written.
void TestAddressBook::databaseFailureIsAnAnswer()
{
    FreshShop shop;
    const AddressBook &book = addressbook::suppliers();
    const qint64 id = addressbook::add(shop.db(), book, partner(u"甲厂"_s)).id;
    // Renaming the table makes every statement on ghs fail while keeping its data.
    sql::exec(shop.db(), u"ALTER TABLE ghs RENAME TO ghs_gone"_s);
    const addressbook::Saved added = addressbook::add(shop.db(), book, partner(u"乙厂"_s));
    // The add returns Failed with Error severity and the database's own message instead of
    // throwing.
    QCOMPARE(added.check, Check::Failed);
    QCOMPARE(added.severity, Severity::Error);
    QVERIFY(!added.message.isEmpty());
    const addressbook::Saved edited = addressbook::update(shop.db(), book, id, partner(u"丙厂"_s));
    QCOMPARE(edited.severity, Severity::Error);
    // remove also answers with an Outcome, not ok and of Error severity.
    const Outcome<QString> removed = addressbook::remove(shop.db(), book, id);
    QCOMPARE(removed.severity, Severity::Error);
    QVERIFY(!removed.ok());
    sql::exec(shop.db(), u"ALTER TABLE ghs_gone RENAME TO ghs"_s);
    // With the table back, only 甲厂 is there under its first name: the failed add, edit and removal
    // changed nothing.
    QCOMPARE(sql::scalar(shop.db(), u"SELECT mc FROM ghs"_s).toString(), u"甲厂"_s);
}

// Runs the test class as a console program, without a GUI application object.
QTEST_GUILESS_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
