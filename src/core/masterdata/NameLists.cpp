/*
 * Keeps four short name lists (categories, units, reasons, income and expense items) in database
 * tables, and checks, adds, renames and removes their rows. Each list is a fixed NameTable
 * descriptor giving its table, its name column, an optional group column and the messages for
 * refused input. add and rename trim their input, refuse empty values, and turn each Check into a
 * message and a field to focus through refusal. Writes run inside a Transaction, and any DbError
 * becomes a failed outcome rather than escaping.
 */
#include "core/masterdata/NameLists.h"

#include "core/db/Sql.h"
#include "core/db/TextSearch.h"

#include <QSqlQuery>

namespace namelists {

namespace {

// Builds the refused result for a check: an empty name or group focuses that field, while a
// duplicate is only a warning; Done and Failed keep the defaults.
Saved refusal(const NameTable &t, Check check)
{
    Saved s;
    s.check = check;
    switch (check) {
    case Check::EmptyName:
        s.message = t.emptyName;
        s.focus = Field::Name;
        break;
    case Check::EmptyGroup:
        s.message = t.emptyGroup;
        s.focus = Field::Group;
        break;
    case Check::Duplicate:
        s.message = t.duplicateName;
        s.severity = Severity::Warning;
        s.focus = Field::Name;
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
    // Overwrites only the Outcome<Field> base of Saved with the failure, so the Saved-only fields
    // keep their defaults before check is set.
    static_cast<Outcome<Field> &>(s) = Outcome<Field>::failed(e.message());
    s.check = Check::Failed;
    return s;
}

Saved savedRow(qint64 id)
{
    // A default Saved carrying the row id is the success result of add and rename.
    Saved s;
    s.id = id;
    return s;
}

}  // namespace

const NameTable &categories()
{
    // Fields in order: table, name column, group column (empty means the list is ungrouped), then
    // the messages for an empty name, a duplicate and an empty group.
    static const NameTable t{QStringLiteral("lb"), QStringLiteral("lb"), QString(),
                             QStringLiteral("商品类别不可为空！"),
                             QStringLiteral("商品类别不可重复！"), QString()};
    return t;
}

const NameTable &units()
{
    static const NameTable t{QStringLiteral("dw"), QStringLiteral("dw"), QString(),
                             QStringLiteral("计量单位不可为空！"),
                             QStringLiteral("计量单位不可重复！"), QString()};
    return t;
}

const NameTable &reasons()
{
    static const NameTable t{QStringLiteral("rklx"), QStringLiteral("lx"), QString(),
                             QStringLiteral("异动原因不可为空！"),
                             QStringLiteral("异动原因不可重复！"), QString()};
    return t;
}

const NameTable &incomeExpenseItems()
{
    // The only list with a group column, so add here needs a group and judges duplicates within
    // the group.
    static const NameTable t{QStringLiteral("szxm"), QStringLiteral("xm"), QStringLiteral("lb"),
                             QStringLiteral("项目不可为空！"), QStringLiteral("项目不可重复！"),
                             QStringLiteral("类别不可为空！")};
    return t;
}

QString listStatement(const NameTable &t)
{
    return QStringLiteral("SELECT * FROM ") + t.table + QStringLiteral(" ORDER BY id");
}

bool contains(const QSqlDatabase &db, const NameTable &t, const QString &name, const QString &group)
{
    // Table and column names come from the fixed descriptors above; the
    // values are bound.
    const engine::Kind kind = engine::of(db);
    // Matching ignores case in an engine-specific way, so adding "Box" when "box" exists counts as
    // a duplicate.
    QString statement = QStringLiteral("SELECT 1 FROM ") + t.table + QStringLiteral(" WHERE ") +
                        textsearch::equalsIgnoringCase(t.column, kind);
    sql::Binds binds{name.trimmed()};
    if (!t.groupColumn.isEmpty()) {
        statement += QStringLiteral(" AND ") + textsearch::equalsIgnoringCase(t.groupColumn, kind);
        binds.push_back(group.trimmed());
    }
    return sql::exists(db, statement, binds);
}

Added add(const QSqlDatabase &db, const NameTable &t, const QString &name, const QString &group)
{
    const QString trimmed = name.trimmed();
    // The group is checked before the name, so when both are empty the refusal focuses the group
    // field.
    if (!t.groupColumn.isEmpty() && group.trimmed().isEmpty())
        return refusal(t, Check::EmptyGroup);
    if (trimmed.isEmpty())
        return refusal(t, Check::EmptyName);
    try {
        // The duplicate check and the new row see the same list.
        Transaction transaction(db);
        if (contains(db, t, trimmed, group))
            return refusal(t, Check::Duplicate);
        // Grouped lists insert the trimmed group first, then the name; the new row's id comes back
        // from sql::insert.
        const qint64 id =
            t.groupColumn.isEmpty()
                ? sql::insert(db,
                            QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") +
                                t.column + QStringLiteral(") VALUES (?)"),
                            {trimmed})
                : sql::insert(db,
                            QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") +
                                t.groupColumn + QStringLiteral(", ") + t.column +
                                QStringLiteral(") VALUES (?, ?)"),
                            {group.trimmed(), trimmed});
        transaction.commit();
        return savedRow(id);
    } catch (const DbError &e) {
        return failure(e);
    }
}

Saved rename(const QSqlDatabase &db, const NameTable &t, qint64 id, const QString &name)
{
    const QString trimmed = name.trimmed();
    // Only emptiness is checked here; no duplicate lookup runs before the update.
    if (trimmed.isEmpty())
        return refusal(t, Check::EmptyName);
    try {
        Transaction transaction(db);
        sql::exec(db,
                  QStringLiteral("UPDATE ") + t.table + QStringLiteral(" SET ") + t.column +
                      QStringLiteral(" = ? WHERE id = ?"),
                  {trimmed, id});
        transaction.commit();
    } catch (const DbError &e) {
        return failure(e);
    }
    // The id passed in is returned as is; the number of rows the update touched is not read.
    return savedRow(id);
}

Outcome<Field> remove(const QSqlDatabase &db, const NameTable &t, qint64 id)
{
    try {
        Transaction transaction(db);
        sql::exec(db, QStringLiteral("DELETE FROM ") + t.table + QStringLiteral(" WHERE id = ?"),
                  {id});
        transaction.commit();
    } catch (const DbError &e) {
        return Outcome<Field>::failed(e.message());
    }
    // A default Outcome stands for success.
    return {};
}

}  // namespace namelists
