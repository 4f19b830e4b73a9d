/*
 * Builds every SQL statement a list needs from its base statement, wrapped as a derived table, and
 * answers counts, sums, pages, places and key look-ups either from the database or from a result
 * kept whole in memory. Each order passes through complete(), which checks its column names and
 * appends the key, so kept rows, pages and places agree on one order. The state copies share is
 * the Kept block behind its mutex: whole() fills it on first use, rowsOfKeys() adds a sorted key
 * index to it, and forget() empties both. Totals, when set, are tried before the kept rows in
 * count() and sums().
 */
#include "core/lists/ListQuery.h"

#include <QStringList>

#include <algorithm>
#include <mutex>
#include <numeric>

namespace listsql {

// Only ASCII letters, digits and underscores with no leading digit pass, so a name can go into SQL
// text unquoted: "ppgg2" passes, while "2x", "a.b" and an empty name fail.
bool isColumnName(const QString &name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name)
        if (!(c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
              (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// Only the compared expression changes here; the direction and the place of empty values are added
// by orderBy(), and the comparisons by positionOf().
QString compared(const OrderTerm &t)
{
    // Texts in the lists' name order: the PINYIN collation every shop
    // connection carries, the comparator of a title click on rows at hand.
    return t.text ? t.column + QStringLiteral(" COLLATE PINYIN") : t.column;
}

// One term per entry: going up puts NULLs first and going down puts them last, spelled out so
// engines with other defaults give the same order. An empty order gives an empty string, which
// statement() never meets because complete() always adds the key.
QString orderBy(const ListOrder &order)
{
    QStringList terms;
    for (const OrderTerm &t : order)
        terms << compared(t) +
                     (t.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
    return terms.join(QStringLiteral(", "));
}

// The limit comes before the offset, so every caller binds the limit first, as page() and
// firstKeyWhere() do.
QString pageClause()
{
    return QStringLiteral("LIMIT ? OFFSET ?");
}

}  // namespace listsql

namespace {

// Every column name that reaches SQL text is checked here first, and a bad one throws DbError
// before any statement is built.
void checkColumn(const QString &name)
{
    if (!listsql::isColumnName(name))
        throw DbError(QStringLiteral("not a column name: ") + name);
}

// The first list is taken by value and extended, so the binds follow their placeholders: the
// base's binds first, then those of the clauses after it.
sql::Binds plus(sql::Binds binds, const sql::Binds &more)
{
    binds.insert(binds.end(), more.begin(), more.end());
    return binds;
}

}  // namespace

// The result read whole, once, shared by the copies of a list.
struct ListQuery::Kept {
    // Makes the result its own way; when it is empty or gives nothing, whole() runs the statement
    // in the list's own order.
    WholeReader reader;
    // Guards rows and byKey, which copies of the list on other threads may read, fill or drop at
    // the same time.
    std::mutex mutex;
    // Null until the first read, and again after forget().
    std::shared_ptr<const Snapshot> rows;
    // Each kept row's key and place, by key: made when rows are first asked
    // for by their keys (a title sort).
    std::shared_ptr<const std::vector<std::pair<qint64, int>>> byKey;
};

// Completing here makes m_order end with the key, and throws DbError on a bad key or column name.
ListQuery::ListQuery(QString base, sql::Binds binds, ListOrder order, QString key)
    : m_base(std::move(base)), m_binds(std::move(binds)), m_key(std::move(key))
{
    m_order = complete(std::move(order));
}

// Appends the key, going up and compared as a number, unless some term already names it: {ppgg
// down} becomes {ppgg down, id up}, while {id down} stays as it is.
ListOrder ListQuery::complete(ListOrder order) const
{
    checkColumn(m_key);
    bool keyed = false;
    for (const OrderTerm &t : order) {
        checkColumn(t.column);
        keyed = keyed || t.column == m_key;
    }
    if (!keyed)
        order.push_back({m_key, false, false});
    return order;
}

// The wrapping keeps the base's joins and WHERE inside, so the outer ORDER BY, WHERE and LIMIT see
// only its result columns.
QString ListQuery::from() const
{
    return QStringLiteral(" FROM (") + m_base + QStringLiteral(") AS q");
}

// A sort by the key needs the key alone; any other column is followed by the key in the same
// direction, so going down is the exact reverse of going up. The key is never compared as text.
ListOrder ListQuery::sortedBy(const QString &column, bool descending, bool text) const
{
    if (column == m_key)
        return complete({{column, descending, false}});
    return complete({{column, descending, text}, {m_key, descending, false}});
}

bool ListQuery::isIndexed(const ListOrder &order) const
{
    // The key's own order is the table's; every other term one index's,
    // followed by the key in the same direction.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        if (!m_indexed.contains(order[i].column) || order[i].descending != order.back().descending)
            return false;
    // Reached only when every term but the last is indexed and shares the last term's direction,
    // and then only an order of at most two terms counts: {a, b, id} is refused even with a and b
    // both indexed.
    return order.size() <= 2;
}

// The order is completed again, so a caller may pass one without the key; a bad column throws.
QString ListQuery::statement(const ListOrder &order) const
{
    return QStringLiteral("SELECT *") + from() + QStringLiteral(" ORDER BY ") +
           listsql::orderBy(complete(order));
}

// Replaces any earlier Kept block, so this list stops sharing rows with its former copies; nothing
// is read until whole() is called.
void ListQuery::keepWhole(WholeReader reader)
{
    m_kept = std::make_shared<Kept>();
    m_kept->reader = std::move(reader);
}

// The plain copy would share this Kept block through its pointer; keepWhole() gives it a block of
// its own with the same reader.
ListQuery ListQuery::afresh() const
{
    ListQuery q = *this;
    if (m_kept)
        q.keepWhole(m_kept->reader);
    return q;
}

// Const because Kept is shared: the rows and the key index go for every copy holding this block,
// and the next whole() reads anew.
void ListQuery::forget() const
{
    if (!m_kept)
        return;
    const std::lock_guard<std::mutex> lock(m_kept->mutex);
    m_kept->rows.reset();
    m_kept->byKey.reset();
}

// The reader is tried first, and a reader that gives nullopt falls through to the statement in the
// list's own order. The pointer stays owned by Kept; the lock is released by lock_guard even when
// fetch() throws.
const Snapshot *ListQuery::whole(const QSqlDatabase &db) const
{
    if (!m_kept)
        return nullptr;
    const std::lock_guard<std::mutex> lock(m_kept->mutex);
    if (!m_kept->rows && m_kept->reader)
        if (std::optional<Snapshot> made = m_kept->reader(db))
            m_kept->rows = std::make_shared<const Snapshot>(std::move(*made));
    if (!m_kept->rows)
        m_kept->rows = std::make_shared<const Snapshot>(Snapshot::fetch(db, statement(m_order), m_binds));
    return m_kept->rows.get();
}

// Applies only when every column asked for is among the totals' columns; an empty list of columns,
// as count() passes, always qualifies.
std::optional<Snapshot> ListQuery::totalsFor(const QSqlDatabase &db, const QStringList &columns) const
{
    if (!m_totals)
        return std::nullopt;
    for (const QString &c : columns)
        if (!m_totals->columns.contains(c))
            return std::nullopt;
    Snapshot s = Snapshot::fetch(db, m_totals->statement, m_totals->binds);
    // The row holds the count, one column per totals column, then the count of unsummed rows last.
    // With three totals columns it needs at least five columns; a shorter row, a row count other
    // than 1 or a last value other than 0 gives nullopt, and the caller falls back.
    const int unsure = s.columnCount() - 1;
    if (s.rowCount() != 1 || unsure <= int(m_totals->columns.size()) || s.toLongLong(0, unsure) != 0)
        return std::nullopt;
    return s;
}

// Tries in turn the totals' first column when it is a count, the number of kept rows, then
// COUNT(*) over the base; an empty COUNT(*) answer gives 0.
qint64 ListQuery::count(const QSqlDatabase &db) const
{
    if (m_totals && m_totals->counts)
        if (const std::optional<Snapshot> t = totalsFor(db, {}))
            return t->toLongLong(0, 0);
    if (const Snapshot *rows = whole(db))
        return rows->rowCount();
    const Snapshot s = Snapshot::fetch(db, QStringLiteral("SELECT COUNT(*)") + from(), m_binds);
    return s.rowCount() > 0 ? s.toLongLong(0, 0) : 0;
}

// Every column is checked before any source is tried, so a bad name throws even when totals or
// kept rows could answer.
std::vector<QVariant> ListQuery::sums(const QSqlDatabase &db, const QStringList &columns) const
{
    if (columns.isEmpty())
        return {};
    QStringList terms;
    for (const QString &c : columns) {
        checkColumn(c);
        terms << QStringLiteral("coalesce(sum(") + c + QStringLiteral("), 0)");
    }
    if (const std::optional<Snapshot> t = totalsFor(db, columns)) {
        std::vector<QVariant> out;
        for (const QString &c : columns)
            out.push_back(qlonglong(t->toLongLong(0, int(m_totals->columns.indexOf(c)) + 1)));
        return out;
    }
    if (const Snapshot *rows = whole(db)) {
        // Added up here, as whole numbers; anything else (or a sum that
        // leaves 64 bits) is left to the database, which says what it says.
        std::vector<QVariant> out;
        for (const QString &c : columns) {
            const int k = rows->columnIndex(c);
            qint64 sum = 0;
            // A column missing from the kept rows (index -1) is inexact at once, which sends every
            // column to the database.
            bool exact = k >= 0;
            for (int r = 0; exact && r < rows->rowCount(); ++r) {
                // NULLs are skipped as SQL's sum() skips them; a cell that is not a LongLong, or
                // an overflow, ends the loop.
                if (rows->isNull(r, k))
                    continue;
                exact = rows->typeId(r, k) == QMetaType::LongLong &&
                        !__builtin_add_overflow(sum, rows->toLongLong(r, k), &sum);
            }
            // One inexact column throws away the sums already made, so either all the sums come
            // from memory or all come from the database.
            if (!exact) {
                out.clear();
                break;
            }
            out.push_back(qlonglong(sum));
        }
        if (!out.empty())
            return out;
    }
    // coalesce() turns the NULL sum of no rows into 0; the values come back typed as the database
    // gives them, not forced to integers.
    const Snapshot s =
        Snapshot::fetch(db, QStringLiteral("SELECT ") + terms.join(QStringLiteral(", ")) + from(),
                        m_binds);
    std::vector<QVariant> out;
    for (int c = 0; c < columns.size(); ++c)
        out.push_back(s.rowCount() > 0 ? s.value(0, c) : QVariant(qlonglong(0)));
    return out;
}

// Kept rows serve only an order that completes to the list's own. The slice is clamped: with 250
// rows, first 240 and limit 50, from is 240 and taken is 10, giving rows 240 to 249, and a first
// past the end gives no rows. permute() works on a local Snapshot, not the kept one.
Snapshot ListQuery::page(const QSqlDatabase &db, const ListOrder &order, qint64 first,
                         int limit) const
{
    if (m_kept && complete(order) == m_order) {
        Snapshot rows = *whole(db);
        const qint64 from = std::clamp<qint64>(first, 0, rows.rowCount());
        const int taken = int(std::clamp<qint64>(limit, 0, rows.rowCount() - from));
        std::vector<int> slice(static_cast<size_t>(taken));
        std::iota(slice.begin(), slice.end(), int(from));
        rows.permute(slice);
        return rows;
    }
    // A negative limit or first is raised to 0 before binding, the limit first to match
    // pageClause().
    return Snapshot::fetch(db, statement(order) + u' ' + listsql::pageClause(),
                           plus(m_binds, {qlonglong(std::max(limit, 0)), qlonglong(std::max<qint64>(first, 0))}));
}

qint64 ListQuery::positionOf(const QSqlDatabase &db, const ListOrder &wanted,
                             const QVariant &key) const
{
    if (!key.isValid() || key.isNull())
        return -1;
    const ListOrder order = complete(wanted);
    if (m_kept && order == m_order) {
        const Snapshot &rows = *whole(db);
        const int k = rows.columnIndex(m_key);
        // When the key converts to an integer, integer cells compare as numbers, so the key's
        // QVariant type does not matter; other cells compare as QVariants.
        bool whole = false;
        const qint64 id = key.toLongLong(&whole);
        for (int r = 0; k >= 0 && r < rows.rowCount(); ++r)
            if (whole && rows.typeId(r, k) == QMetaType::LongLong ? rows.toLongLong(r, k) == id
                                                                   : rows.value(r, k) == key)
                return r;
        return -1;
    }
    QStringList columns;
    for (const OrderTerm &t : order)
        columns << t.column;
    // The columns come back in the order's terms, so cell i holds term i's value and the key is
    // the last cell.
    const Snapshot row = Snapshot::fetch(
        db,
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + from() +
            QStringLiteral(" WHERE ") + m_key + QStringLiteral(" = ?"),
        plus(m_binds, {key}));
    if (row.rowCount() == 0)
        return -1;

    // An order of the key alone goes to the counting below, where one comparison on the key
    // suffices.
    if (order.size() > 1 && isIndexed(order)) {
        // The keys in that order, stepped through until the row's comes.
        const int k = int(order.size()) - 1;
        // The key is compared as an integer when the database typed it so, and as a QVariant
        // otherwise.
        const bool whole = row.typeId(0, k) == QMetaType::LongLong;
        const qint64 wanted = row.toLongLong(0, k);
        const QVariant wantedValue = row.value(0, k);
        SnapshotStream keys(db,
                            QStringLiteral("SELECT ") + m_key + from() +
                                QStringLiteral(" ORDER BY ") + listsql::orderBy(order),
                            m_binds);
        qint64 at = 0;
        while (!keys.atEnd()) {
            // Keys arrive 4096 at a time, so the key list is never held whole; at counts rows
            // across pieces.
            const Snapshot piece = keys.next(4096);
            for (int r = 0; r < piece.rowCount(); ++r, ++at)
                if (whole ? piece.toLongLong(r, 0) == wanted : piece.value(r, 0) == wantedValue)
                    return at;
        }
        return -1;
    }

    // The rows before it: those ahead on the first term, or level on it and
    // ahead on the next, and so on down to the key, which no two rows share.
    QStringList alternatives;
    // binds collects every alternative's values in text order; level and levelBinds hold the
    // equalities of the terms so far, which each later alternative repeats.
    sql::Binds binds;
    QStringList level;
    sql::Binds levelBinds;
    // Example: {ppgg up, id up} with ppgg 5 and id 9 gives "(ppgg IS NULL OR ppgg < ?)" OR "(ppgg
    // = ? AND (id IS NULL OR id < ?))", bound 5, 5, 9.
    for (size_t i = 0; i < order.size(); ++i) {
        const OrderTerm &t = order[i];
        const QString expr = listsql::compared(t);
        // Term i's value sits in column i of the fetched row.
        const bool empty = row.isNull(0, int(i));
        const QVariant v = row.value(0, int(i));
        QString ahead;
        sql::Binds aheadBinds;
        if (!t.descending) {
            // Empty values come first: nothing is ahead of an empty one.
            if (!empty) {
                ahead = QStringLiteral("(") + t.column + QStringLiteral(" IS NULL OR ") + expr +
                        QStringLiteral(" < ?)");
                aheadBinds = {v};
            }
        } else if (empty) {
            // Going down, empty values come last, so every row with a value is ahead of an empty
            // one.
            ahead = t.column + QStringLiteral(" IS NOT NULL");
        } else {
            // Going down, larger values come first; empty values come last and are never ahead.
            ahead = expr + QStringLiteral(" > ?");
            aheadBinds = {v};
        }
        // An empty value going up adds no alternative, yet its IS NULL still joins the level for
        // the terms after it.
        if (!ahead.isEmpty()) {
            QStringList all = level;
            all << ahead;
            alternatives << QStringLiteral("(") + all.join(QStringLiteral(" AND ")) +
                                QStringLiteral(")");
            // The level's values are bound before the ahead value, as the AND's text has them.
            binds = plus(plus(binds, levelBinds), aheadBinds);
        }
        // An empty value is matched with IS NULL, because "= ?" never holds for NULL.
        if (empty) {
            level << t.column + QStringLiteral(" IS NULL");
        } else {
            level << expr + QStringLiteral(" = ?");
            levelBinds.push_back(v);
        }
    }
    // Only when every term goes up and is empty: no row can be ahead, so the row comes first.
    if (alternatives.isEmpty())
        return 0;
    const Snapshot before =
        Snapshot::fetch(db,
                        QStringLiteral("SELECT COUNT(*)") + from() + QStringLiteral(" WHERE ") +
                            alternatives.join(QStringLiteral(" OR ")),
                        plus(m_binds, binds));
    return before.rowCount() > 0 ? before.toLongLong(0, 0) : 0;
}

// An empty or invalid value matches NULLs; completing the order settles ties by key, and the binds
// end with limit 1 and offset 0 to take the first row. Kept rows are never used here.
QVariant ListQuery::firstKeyWhere(const QSqlDatabase &db, const ListOrder &order,
                                  const QString &column, const QVariant &value) const
{
    checkColumn(column);
    const bool empty = !value.isValid() || value.isNull();
    const QString where = empty ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = ?");
    sql::Binds binds = m_binds;
    if (!empty)
        binds.push_back(value);
    binds.push_back(qlonglong(1));
    binds.push_back(qlonglong(0));
    const Snapshot s = Snapshot::fetch(db,
                                       QStringLiteral("SELECT ") + m_key + from() +
                                           QStringLiteral(" WHERE ") + where +
                                           QStringLiteral(" ORDER BY ") +
                                           listsql::orderBy(complete(order)) + u' ' +
                                           listsql::pageClause(),
                                       binds);
    return s.rowCount() > 0 ? s.value(0, 0) : QVariant();
}

// Kept rows give their keys read with toLongLong(), none when the key column is missing; otherwise
// only the key is selected and read from column 0.
std::vector<qint64> ListQuery::keys(const QSqlDatabase &db, const ListOrder &order) const
{
    if (m_kept && complete(order) == m_order) {
        const Snapshot &rows = *whole(db);
        const int k = rows.columnIndex(m_key);
        std::vector<qint64> out;
        out.reserve(size_t(rows.rowCount()));
        for (int r = 0; k >= 0 && r < rows.rowCount(); ++r)
            out.push_back(rows.toLongLong(r, k));
        return out;
    }
    const Snapshot s = Snapshot::fetch(db,
                                       QStringLiteral("SELECT ") + m_key + from() +
                                           QStringLiteral(" ORDER BY ") +
                                           listsql::orderBy(complete(order)),
                                       m_binds);
    std::vector<qint64> out;
    out.reserve(size_t(s.rowCount()));
    for (int r = 0; r < s.rowCount(); ++r)
        out.push_back(s.toLongLong(r, 0));
    return out;
}

// The sorted (key, row) index is built once under the lock; later calls copy its shared pointer
// and search without the lock, so a forget() meanwhile cannot free it mid-search.
Snapshot ListQuery::rowsOfKeys(const QSqlDatabase &db, const qint64 *keys, size_t count) const
{
    if (const Snapshot *kept = whole(db)) {
        std::shared_ptr<const std::vector<std::pair<qint64, int>>> byKey;
        {
            const std::lock_guard<std::mutex> lock(m_kept->mutex);
            if (!m_kept->byKey) {
                const int k = kept->columnIndex(m_key);
                auto made = std::make_shared<std::vector<std::pair<qint64, int>>>();
                made->reserve(size_t(kept->rowCount()));
                for (int r = 0; k >= 0 && r < kept->rowCount(); ++r)
                    made->emplace_back(kept->toLongLong(r, k), r);
                std::sort(made->begin(), made->end());
                m_kept->byKey = std::move(made);
            }
            byKey = m_kept->byKey;
        }
        std::vector<int> order;
        order.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // Pairing with -1 finds the first entry of the key, since no row number is below 0; a
            // key asked twice repeats its row, and an unknown key is dropped.
            const auto at = std::lower_bound(byKey->begin(), byKey->end(),
                                             std::pair<qint64, int>(keys[i], -1));
            if (at != byKey->end() && at->first == keys[i])
                order.push_back(at->second);
        }
        // permute() picks and orders the rows of a local Snapshot, leaving the kept one as it is.
        Snapshot rows = *kept;
        rows.permute(order);
        return rows;
    }
    // No keys gives an empty result that still carries the base's columns, since an empty IN () is
    // not valid SQL.
    if (count == 0)
        return Snapshot::fetch(db, QStringLiteral("SELECT *") + from() + QStringLiteral(" WHERE 1 = 0"),
                               m_binds);
    // One placeholder per key; the database returns the matches in any order, and keys missing
    // from the result are absent.
    QString marks;
    sql::Binds binds = m_binds;
    binds.reserve(binds.size() + count);
    for (size_t i = 0; i < count; ++i) {
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        binds.push_back(qlonglong(keys[i]));
    }
    Snapshot rows = Snapshot::fetch(db,
                                    QStringLiteral("SELECT *") + from() + QStringLiteral(" WHERE ") +
                                        m_key + QStringLiteral(" IN (") + marks + u')',
                                    binds);
    // Laid out in the keys' order.
    const int k = rows.columnIndex(m_key);
    // The same sorted look-up as for kept rows puts the fetched rows in the keys' order.
    std::vector<std::pair<qint64, int>> found;
    found.reserve(size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r)
        found.emplace_back(rows.toLongLong(r, k), r);
    std::sort(found.begin(), found.end());
    std::vector<int> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto at = std::lower_bound(found.begin(), found.end(), std::pair<qint64, int>(keys[i], -1));
        if (at != found.end() && at->first == keys[i])
            order.push_back(at->second);
    }
    rows.permute(order);
    return rows;
}

// Kept rows answer only when both columns are present, filling the two-column Snapshot row by row,
// key then value; otherwise the database is asked.
Snapshot ListQuery::keysAndValues(const QSqlDatabase &db, const QString &column) const
{
    checkColumn(column);
    if (const Snapshot *kept = whole(db)) {
        const int k = kept->columnIndex(m_key);
        const int c = kept->columnIndex(column);
        if (k >= 0 && c >= 0) {
            std::vector<QVariant> cells;
            cells.reserve(size_t(kept->rowCount()) * 2);
            for (int r = 0; r < kept->rowCount(); ++r) {
                cells.push_back(kept->value(r, k));
                cells.push_back(kept->value(r, c));
            }
            return Snapshot({m_key, column}, std::move(cells));
        }
    }
    return Snapshot::fetch(db, QStringLiteral("SELECT ") + m_key + QStringLiteral(", ") + column + from(),
                           m_binds);
}
