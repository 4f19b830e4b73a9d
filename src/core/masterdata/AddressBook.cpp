/*
 * Describes the supplier, customer and employee tables as fixed AddressBook values, then uses a
 * book to build the SQL and write its rows. Each book names a table, its columns in order, its
 * query fields, its pick modes and its refusal messages. Lists, searches and condition filters
 * become SELECT lines with bound LIKE patterns. Entered values come as a list in the book's column
 * order; prepare() checks them and turns them into binds, and add(), update() and remove() write
 * inside a transaction. Every call answers with a Saved or Outcome that carries a refusal, a
 * database failure or the row's id.
 */
#include "core/masterdata/AddressBook.h"

#include "core/db/TextSearch.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace addressbook {

namespace {

// The field order sets which entry of the texts list conditionQuery() reads for each field. The
// name is always filtered, the contact is skipped when it is only blanks, and phone and address
// are skipped only when exactly empty.
std::vector<QueryField> partnerQueryFields(const QString &nameColumn)
{
    using W = QueryField::When;
    return {{nameColumn, W::Always, {}},
            {u"lxr"_s, W::IfTrimmedNotEmpty, {}},
            {u"lxdh"_s, W::IfNotEmpty, {}},
            {u"lxdz"_s, W::IfNotEmpty, {}}};
}

// Shared base of the supplier and customer books. It sets no required column and no wage column,
// so prepare() refuses these rows only for an empty name.
AddressBook partners(const QString &table)
{
    AddressBook b;
    b.table = table;
    b.nameColumn = u"mc"_s;
    b.columns = QStringList{u"mc"_s,   u"lxr"_s,  u"lxdh"_s, u"lxdz"_s, u"lxcz"_s,
                            u"yb"_s,   u"yhmc"_s, u"yhzh"_s, u"bz"_s};
    b.queryFields = partnerQueryFields(b.nameColumn);
    b.addressColumn = u"lxdz"_s;
    b.phoneColumn = u"lxdh"_s;
    b.emptyName = u"名称不可为空！"_s;
    return b;
}

// The condition of a LIKE line on a column.
QString likeLine(const QString &column)
{
    return sql::containsCondition(column);
}

// Trimmed texts of the columns, the wage as its stored integer. Check::Done
// when the values may be written.
Check prepare(const AddressBook &book, const QStringList &values, sql::Binds &binds)
{
    binds.clear();
    const int nameAt = book.columnIndex(book.nameColumn);
    // QStringList::value() returns an empty string past the end, so a values list shorter than the
    // columns counts its missing entries as empty.
    if (values.value(nameAt).trimmed().isEmpty())
        return Check::EmptyName;
    // An empty requiredColumn turns this check off; only the employee book sets one.
    if (!book.requiredColumn.isEmpty() &&
        values.value(book.columnIndex(book.requiredColumn)).trimmed().isEmpty())
        return Check::EmptyRequired;
    // Binds are pushed in column order, so they line up with the column list that add() and
    // update() write.
    for (int i = 0; i < book.columns.size(); ++i) {
        const QString text = values.value(i);
        if (book.columns[i] == book.wageColumn) {
            const Decimal wage = wageValue(text);
            if (!wage.isValid())
                return Check::BadWage;
            binds.push_back(qint64(wage.units()));
        } else {
            // An empty text is stored as "", never as NULL.
            const QString trimmed = text.trimmed();
            binds.push_back(trimmed.isNull() ? u""_s : trimmed);
        }
    }
    return Check::Done;
}

// The answer to a refused check, in the book's words.
Saved refusal(const AddressBook &book, Check check)
{
    Saved s;
    s.check = check;
    // Only Duplicate is lowered to a warning; the other refusals keep Saved's default severity.
    // Done and Failed leave the message and focus empty.
    switch (check) {
    case Check::EmptyName:
        s.message = book.emptyName;
        s.focus = book.nameColumn;
        break;
    case Check::EmptyRequired:
        s.message = book.emptyRequired;
        s.focus = book.requiredColumn;
        break;
    case Check::BadWage:
        s.message = book.badWage;
        s.focus = book.wageColumn;
        break;
    case Check::Duplicate:
        s.message = book.duplicateName;
        s.severity = Severity::Warning;
        s.focus = book.nameColumn;
        break;
    case Check::Done:
    case Check::Failed:
        break;
    }
    return s;
}

Saved failure(const DbError &e)
{
    Saved s;
    // Saved is filled through its Outcome<QString> base, so a caller reads the failure the same
    // way it reads remove()'s result.
    static_cast<Outcome<QString> &>(s) = Outcome<QString>::failed(e.message());
    s.check = Check::Failed;
    return s;
}

Saved savedRow(qint64 id)
{
    Saved s;
    s.id = id;
    return s;
}

}  // namespace

const AddressBook &suppliers()
{
    // The static is built once on first call, so every caller shares one book and the returned
    // reference stays valid.
    static const AddressBook b = [] {
        AddressBook b = partners(u"ghs"_s);
        b.pickModes = QStringList{u"tjcg"_s};
        b.duplicateName = u"厂商名称不可重复！"_s;
        return b;
    }();
    return b;
}

const AddressBook &customers()
{
    static const AddressBook b = [] {
        AddressBook b = partners(u"kh"_s);
        b.pickModes = QStringList{u"tjxs"_s, u"tjpf"_s};
        // Customer picks in this mode write a remark through choiceFor(); the other books leave
        // remarkMode empty and never do.
        b.remarkMode = u"tjpf"_s;
        b.duplicateName = u"客户名称不可重复！"_s;
        return b;
    }();
    return b;
}

const AddressBook &employees()
{
    static const AddressBook b = [] {
        using W = QueryField::When;
        AddressBook b;
        b.table = u"yg"_s;
        b.nameColumn = u"xm"_s;
        b.columns = QStringList{u"xm"_s, u"xb"_s,   u"zw"_s,  u"bm"_s, u"dh"_s,
                                u"dz"_s, u"jbgz"_s, u"sfz"_s, u"bz"_s};
        b.requiredColumn = u"xb"_s;
        b.wageColumn = u"jbgz"_s;
        // For a Choice field, index 0 ("全部") means no filter. "男" is at index 1 and gives "xb = ?"
        // bound to "男", while an unknown text gives index -1 and no condition.
        b.queryFields = {{u"xm"_s, W::Always, {}},
                         {u"xb"_s, W::Choice, QStringList{u"全部"_s, u"男"_s, u"女"_s}},
                         {u"bm"_s, W::IfTrimmedNotEmpty, {}},
                         {u"dh"_s, W::IfTrimmedNotEmpty, {}}};
        b.pickModes = QStringList{u"tjcg"_s,   u"tjxs"_s,   u"tjpf"_s,  u"tjrk"_s,
                                  u"tjfkfx"_s, u"tjskfx"_s, u"tjszfx"_s};
        b.emptyName = u"姓名不可为空！"_s;
        b.emptyRequired = u"性别不可为空！"_s;
        b.badWage = u"基本工资不是有效的数字！"_s;
        b.duplicateName = u"员工姓名不可重复！"_s;
        return b;
    }();
    return b;
}

// Puts a backslash before each backslash, % and _ so they stand for themselves, then wraps the
// text in %. For example, "a_b" becomes "%a\_b%".
QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

ListQuery Query::list() const
{
    QStringList base = lines;
    // Only a trailing ORDER BY line is dropped, which is why the query builders keep ordering as a
    // separate last line.
    if (!base.isEmpty() && base.last().startsWith(u"ORDER BY"_s))
        base.removeLast();
    return ListQuery(base.join(QLatin1Char('\n')), binds, {});
}

Query listQuery(const AddressBook &book)
{
    return {QStringList{u"SELECT * FROM "_s + book.table, u"ORDER BY id"_s}, {}};
}

Query conditionQuery(const AddressBook &book, const QStringList &texts)
{
    using W = QueryField::When;
    Query q;
    q.lines << u"SELECT * FROM "_s + book.table;
    // A missing text is empty. An Always field then binds "%%" and filters nothing out except rows
    // where the column is NULL.
    for (size_t i = 0; i < book.queryFields.size(); ++i) {
        const QueryField &f = book.queryFields[i];
        const QString text = texts.value(int(i));
        QString condition;
        switch (f.when) {
        case W::Always:
            condition = likeLine(f.column);
            q.binds.push_back(containsPattern(text));
            break;
        case W::IfNotEmpty:
            if (!text.isEmpty()) {
                condition = likeLine(f.column);
                q.binds.push_back(containsPattern(text));
            }
            break;
        case W::IfTrimmedNotEmpty:
            if (!text.trimmed().isEmpty()) {
                condition = likeLine(f.column);
                q.binds.push_back(containsPattern(text));
            }
            break;
        case W::Choice:
            if (f.choices.indexOf(text) > 0) {
                condition = f.column + u" = ?"_s;
                q.binds.push_back(text);
            }
            break;
        }
        // q.lines holds only the SELECT line until the first condition, so that condition gets
        // WHERE and later ones get AND. Filtering on name and phone gives SELECT, WHERE name, AND
        // phone, ORDER BY id.
        if (!condition.isEmpty())
            q.lines << (q.lines.size() == 1 ? u"WHERE "_s : u"AND "_s) + condition;
    }
    q.lines << u"ORDER BY id"_s;
    return q;
}

Query searchQuery(const AddressBook &book, const QString &text)
{
    return {QStringList{u"SELECT * FROM "_s + book.table,
                        u"WHERE "_s + likeLine(book.nameColumn), u"ORDER BY id"_s},
            {containsPattern(text)}};
}

Decimal wageValue(const QString &text)
{
    const QString t = text.trimmed();
    // A blank wage counts as zero, not as an error.
    if (t.isEmpty())
        return Decimal::fromUnits(0);
    const Decimal v = Decimal::parse(decimaltext::rewriteTo2IfLonger(t));
    // A text that does not parse, or a negative amount, makes prepare() refuse with BadWage.
    if (!v.isValid() || v.isNegative())
        return Decimal::invalid();
    // At most two decimals are kept (the rewrite leaves "1.5" and "1.25" alone).
    return v.roundedTo2() == v ? v : Decimal::invalid();
}

Query nameTakenQuery(const AddressBook &book, const QString &name, engine::Kind kind)
{
    // Table and column come from the fixed books above; the name is bound.
    // The book's index <table>_<name column>_nocase has the same key.
    return {QStringList{u"SELECT 1 FROM "_s + book.table,
                        u"WHERE "_s +
                            textsearch::equalsIgnoringCase(u"trim("_s + book.nameColumn + u')', kind)},
            {name.trimmed()}};
}

bool nameTaken(const QSqlDatabase &db, const AddressBook &book, const QString &name)
{
    // The engine is taken from the connection so the case-ignoring comparison is built for the
    // database actually in use.
    const Query q = nameTakenQuery(book, name, engine::of(db));
    return sql::exists(db, q.statement(), q.binds);
}

Saved add(const QSqlDatabase &db, const AddressBook &book, const QStringList &values)
{
    sql::Binds binds;
    // Values are checked before any transaction opens, so a refusal does not touch the database.
    if (const Check c = prepare(book, values, binds); c != Check::Done)
        return refusal(book, c);
    try {
        // The duplicate check and the row see the same book.
        Transaction transaction(db);
        // The name is read from its column position in the same values list that prepare() used,
        // and nameTakenQuery() trims it before binding.
        if (nameTaken(db, book, values.value(book.columnIndex(book.nameColumn))))
            return refusal(book, Check::Duplicate);
        // There is one placeholder per column, matching the binds that prepare() pushed in column
        // order.
        QStringList marks;
        for (int i = 0; i < book.columns.size(); ++i)
            marks << u"?"_s;
        const qint64 id = sql::insert(db,
                                      u"INSERT INTO "_s + book.table + u" ("_s +
                                          book.columns.join(u", "_s) + u") VALUES ("_s +
                                          marks.join(u", "_s) + u")"_s,
                                      binds);
        transaction.commit();
        return savedRow(id);
    } catch (const DbError &e) {
        return failure(e);
    }
}

Saved update(const QSqlDatabase &db, const AddressBook &book, qint64 id,
             const QStringList &values)
{
    sql::Binds binds;
    if (const Check c = prepare(book, values, binds); c != Check::Done) {
        // The id is kept on a refusal so the caller still knows which row it concerns.
        Saved s = refusal(book, c);
        s.id = id;
        return s;
    }
    QStringList sets;
    for (const QString &column : book.columns)
        sets << column + u" = ?"_s;
    // The id goes last because its placeholder, in WHERE, comes after all the SET placeholders.
    binds.push_back(id);
    try {
        Transaction transaction(db);
        sql::exec(db,
                  u"UPDATE "_s + book.table + u" SET "_s + sets.join(u", "_s) +
                      u" WHERE id = ?"_s,
                  binds);
        transaction.commit();
    } catch (const DbError &e) {
        return failure(e);
    }
    return savedRow(id);
}

Outcome<QString> remove(const QSqlDatabase &db, const AddressBook &book, qint64 id)
{
    try {
        Transaction transaction(db);
        sql::exec(db, u"DELETE FROM "_s + book.table + u" WHERE id = ?"_s, {id});
        transaction.commit();
    } catch (const DbError &e) {
        // The DbError's message is carried back as the failure; a success returns an empty
        // Outcome.
        return Outcome<QString>::failed(e.message());
    }
    return {};
}

bool servesMode(const AddressBook &book, const QString &mode)
{
    return book.pickModes.contains(mode);
}

Choice choiceFor(const AddressBook &book, const QString &mode,
                 const std::function<QString(const QString &column)> &field)
{
    Choice c;
    c.name = field(book.nameColumn);
    // The remark is the address directly followed by the phone, with no separator. For example,
    // "North St" and "555" give "North St555".
    if (!book.remarkMode.isEmpty() && mode == book.remarkMode) {
        c.writesRemark = true;
        c.remark = field(book.addressColumn) + field(book.phoneColumn);
    }
    return c;
}

}  // namespace addressbook
