/*
 * Keeps what a list grid shows, either as rows held in memory and ordered through an index vector,
 * or as a window that reads a list statement a page at a time. For a window, opening, reloading
 * and title sorts go through a Pending: opening, reloading or sorting builds it, read fills it on
 * any connection, and apply installs it, dropping every cached page. When a sort column has no
 * index, read fetches each row's key and value, orders the keys here with keysInOrder, and later
 * pages are read by key from that shared vector. Most reading calls branch three ways: rows at
 * hand, a window paged in the database's order, or a window with keys sorted here. m_fieldIndex
 * maps grid columns to statement columns and is rebuilt by mapFields whenever the columns or their
 * source change.
 */
#include "core/lists/GridRows.h"

#include "core/lists/NameOrder.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>

namespace {

// True only for the five integer and double meta types; any other type, including a text made of
// digits, is not a number.
bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A column holds numbers when every value present is a number (counters,
// counts); texts that look like numbers (codes) stay texts.
bool holdsNumbers(const Snapshot &s, int field)
{
    // A column with no non-null value is not numeric, so sort() gives it the name-order text sort
    // instead.
    bool any = false;
    for (int r = 0; r < s.rowCount(); ++r) {
        if (s.isNull(r, field))
            continue;
        if (!isNumberType(s.typeId(r, field)))
            return false;
        any = true;
    }
    return any;
}

// Orders row indices by keys[index]; the sort is stable, and descending swaps the arguments rather
// than reversing, so equal keys keep their previous relative order either way.
template <class Key>
void sortByKeys(std::vector<int> &order, const std::vector<Key> &keys, bool ascending)
{
    if (ascending)
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int a, int b) { return keys[size_t(b)] < keys[size_t(a)]; });
}

// One shared default query, so query() can return a reference when there is no window.
const ListQuery &emptyQuery()
{
    static const ListQuery q;
    return q;
}

// The keys of a result in the order of one term and then the key the same
// way, from each row's key and value (column 1): the order the database
// gives for that ORDER BY, sorted here with the lists' comparators. Going
// down is going up turned round, empty values first going up.
template <class Value>
void sortEntries(std::vector<std::pair<Value, qint64>> &entries)
{
    // Pairs compare by value first and then by key, so rows with equal values come out in key
    // order.
    std::sort(entries.begin(), entries.end());
}

// Column 0 of s is the key and column 1 the value. Keys with a null value come first in key order,
// then the rest by value and then key; descending reverses the whole list. Example:
// (5,null),(2,"b"),(3,"a"),(1,"b") ascending gives 5,3,1,2 and descending gives 2,1,3,5.
std::vector<qint64> keysInOrder(const Snapshot &s, const OrderTerm &t, bool decimal)
{
    const int n = s.rowCount();
    std::vector<qint64> out;
    out.reserve(size_t(n));
    for (int r = 0; r < n; ++r)
        if (s.isNull(r, 1))
            out.push_back(s.toLongLong(r, 0));
    std::sort(out.begin(), out.end());
    const auto append = [&out](const auto &entries) {
        for (const auto &e : entries)
            out.push_back(e.second);
    };
    if (t.text) {
        // Each distinct text gets its rank in the name order once (a column
        // of categories or units holds few), then whole numbers are sorted.
        QHash<QString, int> index;
        // distinct holds each text once, in first-seen order; index maps a text to its place
        // there, and each entry first holds that place until it is swapped for a rank below.
        std::vector<QString> distinct;
        std::vector<std::pair<qint64, qint64>> entries;
        entries.reserve(size_t(n));
        for (int r = 0; r < n; ++r) {
            if (s.isNull(r, 1))
                continue;
            const QString text = s.text(r, 1);
            auto at = index.constFind(text);
            if (at == index.constEnd()) {
                at = index.insert(text, int(distinct.size()));
                distinct.push_back(text);
            }
            entries.emplace_back(*at, s.toLongLong(r, 0));
        }
        const NameOrder names;
        std::vector<QCollatorSortKey> keys;
        keys.reserve(distinct.size());
        for (const QString &text : distinct)
            keys.push_back(names.sortKey(text));
        // Places of the distinct texts, ordered by collation key; this sort need not be stable,
        // because equal keys receive the same rank next.
        std::vector<int> byName(distinct.size());
        std::iota(byName.begin(), byName.end(), 0);
        std::sort(byName.begin(), byName.end(), [&keys](int a, int b) {
            return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
        });
        // Texts the name order holds equal share a rank.
        std::vector<qint64> rank(distinct.size());
        // A rank is the position of the first key in a run of equal keys, so sorted keys A, a, B
        // with A equal to a rank 0, 0, 2; gaps are harmless because only the order counts.
        for (size_t i = 0; i < byName.size(); ++i)
            rank[size_t(byName[i])] =
                i > 0 && keys[size_t(byName[i])].compare(keys[size_t(byName[i - 1])]) == 0
                    ? rank[size_t(byName[i - 1])]
                    : qint64(i);
        // With ranks in place of texts, the pairs compare as plain whole numbers.
        for (auto &e : entries)
            e.first = rank[size_t(e.first)];
        sortEntries(entries);
        append(entries);
    } else if (decimal) {
        // Decimal values are read and compared as whole numbers, not through double.
        std::vector<std::pair<qint64, qint64>> entries;
        entries.reserve(size_t(n));
        for (int r = 0; r < n; ++r)
            if (!s.isNull(r, 1))
                entries.emplace_back(s.toLongLong(r, 1), s.toLongLong(r, 0));
        sortEntries(entries);
        append(entries);
    } else {
        std::vector<std::pair<double, qint64>> entries;
        entries.reserve(size_t(n));
        for (int r = 0; r < n; ++r)
            if (!s.isNull(r, 1))
                entries.emplace_back(s.value(r, 1).toDouble(), s.toLongLong(r, 0));
        sortEntries(entries);
        append(entries);
    }
    // Null-valued keys were put first, so reversing puts them last going down.
    if (t.descending)
        std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

void GridRows::setColumns(std::vector<GridColumn> columns)
{
    // The new columns are mapped against whatever source is current: the window's sample or the
    // rows at hand.
    m_columns = std::move(columns);
    mapFields();
}

const Snapshot &GridRows::columnsSource() const
{
    // A window's rows live in pages, so the sample taken at opening supplies column names and
    // kinds.
    return m_window ? m_window->sample : *m_rows;
}

void GridRows::mapFields()
{
    // Fields the source lacks stay -1; text() then returns an empty string, and sorting by such a
    // column restores the statement's order.
    m_fieldIndex.assign(m_columns.size(), -1);
    const Snapshot &source = columnsSource();
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_fieldIndex[c] = source.columnIndex(m_columns[c].field);
}

void GridRows::open(Snapshot rows)
{
    // The window is reset before mapFields so that columnsSource reads the new snapshot rather
    // than the old sample.
    m_window.reset();
    m_rows = std::make_shared<const Snapshot>(std::move(rows));
    m_open = true;
    mapFields();
    m_order.resize(size_t(m_rows->rowCount()));
    // The identity order: shown row i is fetched row i.
    std::iota(m_order.begin(), m_order.end(), 0);
    m_sortField.clear();
    m_sortOrder = Order::None;
}

GridRows::Pending GridRows::opening(const QString &connection, ListQuery query) const
{
    Pending p;
    p.kind = Pending::Kind::Open;
    p.connection = connection;
    // The order is taken before the query is moved. counts keeps its default of true, so read
    // learns the count.
    p.order = query.order();
    p.query = std::move(query);
    return p;
}

std::optional<GridRows::Pending> GridRows::reloading() const
{
    if (!m_window)
        return std::nullopt;
    Pending p;
    p.kind = Pending::Kind::Reload;
    // A result kept whole is read anew, as every other statement is, into a
    // copy of its own: the rows shown now stay readable meanwhile.
    p.query = m_window->query.afresh();
    p.order = m_window->order;
    p.sortHere = m_window->sorted != nullptr;
    p.sortField = m_sortField;
    p.sortOrder = m_sortOrder;
    return p;
}

std::optional<GridRows::Pending> GridRows::sorting(int column, Order order) const
{
    if (!m_window)
        return std::nullopt;
    Pending p;
    p.kind = Pending::Kind::Sort;
    // A sort keeps the known count and sample (counts is false). For None or a column without a
    // field, p.order is the list's own order with no sort field, so applying it restores the
    // unsorted view.
    p.query = m_window->query;
    p.order = p.query.order();
    p.counts = false;
    p.count = m_window->count;
    p.sample = m_window->sample;
    const int f = (column >= 0 && column < columnCount()) ? fieldIndex(column) : -1;
    if (order == Order::None || f < 0)
        return p;
    try {
        p.order = p.query.sortedBy(m_columns[size_t(column)].field, order == Order::Descending,
                                   holdsText(f));
    } catch (const DbError &) {
        // The pending still carries the list's own order and an empty sort field, so the sort ends
        // as None.
        return p;  // not a column the database can sort by
    }
    p.sortField = m_columns[size_t(column)].field;
    p.sortOrder = order;
    // Keys are ordered here only when no index keeps the new order.
    p.sortHere = !p.query.isIndexed(p.order);
    return p;
}

void GridRows::Pending::read(const QSqlDatabase &db)
{
    if (counts)
        count = int(std::min<qint64>(query.count(db), std::numeric_limits<int>::max()));
    if (!sortHere) {
        firstPage(db);
        // Open and Reload take the first page as their sample; a sort keeps the sample it was
        // given.
        if (kind != Kind::Sort)
            sample = first;
        findFollowed(db);
        return;
    }
    // The columns from the list's own order, which costs no sorting.
    if (kind != Kind::Sort)
        sample = query.page(db, query.order(), 0, PageRows);
    // Only the first order term drives keysInOrder; ties fall back to the key.
    const OrderTerm &term = order.front();
    // -1 when the sample lacks the column, which then counts as not decimal.
    const int field = sample.columnIndex(term.column);
    try {
        const Snapshot pairs = query.keysAndValues(db, term.column);
        sorted = std::make_shared<const std::vector<qint64>>(
            keysInOrder(pairs, term, field >= 0 && sample.isDecimal(field)));
    } catch (const DbError &) {
        // With sorted null, firstPage falls back to database pages in `order`.
        sorted.reset();  // the database sorts every page instead
    }
    if (sorted)
        count = int(sorted->size());
    firstPage(db);
    findFollowed(db);
}

void GridRows::Pending::findFollowed(const QSqlDatabase &db)
{
    placeFound = -1;
    if (!followed.isValid())
        return;
    // Keys ordered here are searched linearly. Otherwise the database gives the position, and a
    // position outside 0..count-1 counts as not found.
    if (sorted) {
        const auto at = std::find(sorted->begin(), sorted->end(), followed.toLongLong());
        placeFound = at == sorted->end() ? -1 : int(at - sorted->begin());
        return;
    }
    try {
        const qint64 at = query.positionOf(db, order, followed);
        placeFound = at >= 0 && at < count ? int(at) : -1;
    } catch (const DbError &) {
        // Gone from the list meanwhile: no row is current.
    }
}

void GridRows::Pending::firstPage(const QSqlDatabase &db)
{
    try {
        // Reads the first min(size, PageRows) keys, so a list with fewer than PageRows rows is
        // read whole.
        first = sorted ? query.rowsOfKeys(db, sorted->data(), std::min<size_t>(sorted->size(), PageRows))
                       : query.page(db, order, 0, PageRows);
    } catch (const DbError &) {
        // Opening fails with it; a sort shows the page empty, as a page
        // that cannot be read is shown.
        if (kind != Kind::Sort)
            throw;
        first = Snapshot();
    }
}

void GridRows::apply(Pending p)
{
    // A reload or sort arriving after the window was closed is dropped.
    if (p.kind != Pending::Kind::Open && !m_window)
        return;
    if (p.kind == Pending::Kind::Open)
        m_window.emplace();
    Window &w = *m_window;
    if (p.kind == Pending::Kind::Open)
        w.connection = p.connection;
    w.query = std::move(p.query);
    w.order = std::move(p.order);
    w.count = p.count;
    w.sample = std::move(p.sample);
    w.sorted = std::move(p.sorted);
    // Every apply empties the page cache and seeds page 0 with the first page read. A window keeps
    // no rows at hand, hence the empty m_rows and m_order, and mapFields then follows the new
    // sample.
    w.pages.clear();
    w.pages[0] = std::make_shared<const Snapshot>(std::move(p.first));
    m_rows = std::make_shared<const Snapshot>();
    m_order.clear();
    m_open = true;
    mapFields();
    m_sortField = p.sortField;
    m_sortOrder = p.sortOrder;
}

void GridRows::openQuery(const QSqlDatabase &db, ListQuery query)
{
    Pending p = opening(db.connectionName(), std::move(query));
    // On failure the grid is closed before the error passes on, rather than left showing the
    // previous rows.
    try {
        p.read(db);
    } catch (const DbError &) {
        close();
        throw;
    }
    apply(std::move(p));
}

void GridRows::reload()
{
    std::optional<Pending> p = reloading();
    if (!p)
        return;
    try {
        // Reads on the window's own connection, synchronously.
        p->read(windowDb());
    } catch (const DbError &) {
        close();
        throw;
    }
    apply(std::move(*p));
}

void GridRows::close()
{
    m_window.reset();
    m_rows = std::make_shared<const Snapshot>();
    m_open = false;
    // Indices are rebuilt against the empty snapshot now that the window is gone.
    mapFields();
    m_order.clear();
    m_sortField.clear();
    m_sortOrder = Order::None;
}

int GridRows::rowCount() const
{
    return m_window ? m_window->count : int(m_order.size());
}

QSqlDatabase GridRows::windowDb() const
{
    // Passing false leaves the named connection as it is rather than opening it.
    return QSqlDatabase::database(m_window->connection, false);
}

std::shared_ptr<const Snapshot> GridRows::pageOf(int page) const
{
    // pages is a mutable member, so this const lookup may still fill and trim the cache.
    auto &pages = m_window->pages;
    const auto found = pages.find(page);
    if (found != pages.end())
        return found->second;
    std::shared_ptr<const Snapshot> rows;
    try {
        rows = std::make_shared<const Snapshot>(shownRows(page * PageRows, PageRows));
    } catch (const DbError &) {
        // Shown empty rather than asked for again at every paint.
        rows = std::make_shared<const Snapshot>();
    }
    // A failed read is cached as an empty page too.
    pages[page] = rows;
    // The pages farthest from this one go first.
    while (pages.size() > size_t(KeptPages)) {
        const auto first = pages.begin();
        const auto last = std::prev(pages.end());
        // The cached page farther from the requested one is erased, the lowest on a tie. Example:
        // with pages 0..7 cached, reading 8 gives 8-0 = 8 against 8-8 = 0, so page 0 goes. The
        // requested page is never erased while another page is held.
        pages.erase(page - first->first >= last->first - page ? first : last);
    }
    return rows;
}

GridRows::Row GridRows::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (!m_window)
        return {m_rows, sourceRow(row)};
    // Row 450 is page 2 (450/200), position 50 in it.
    std::shared_ptr<const Snapshot> page = pageOf(row / PageRows);
    const int at = row % PageRows;
    // Happens when the page failed and is empty, or the database returned fewer rows than the
    // count said.
    if (at >= page->rowCount())
        return {};
    return {std::move(page), at};
}

void GridRows::prefetch(int first, int last) const
{
    if (!m_window || m_window->count == 0 || last < first)
        return;
    const int margin = PageRows / 2;
    const int from = std::max(0, first - margin) / PageRows;
    // The margin is 100 rows on each side. Example: first 150 and last 420 with count 1000 give
    // from 0 (50/200) and to 2 (520/200).
    const int to = std::min(m_window->count - 1, last + margin) / PageRows;
    // At most KeptPages pages are read, so a prefetch does not evict the pages it has just read.
    for (int p = from; p <= to && p - from < KeptPages; ++p)
        pageOf(p);
}

int GridRows::pagesHeld() const
{
    return m_window ? int(m_window->pages.size()) : 0;
}

Snapshot GridRows::shownRows() const
{
    // Rows at hand need no connection.
    return shownRowsOn(m_window ? windowDb() : QSqlDatabase());
}

Snapshot GridRows::shownRowsOn(const QSqlDatabase &db) const
{
    if (m_window && m_window->query.keepsWhole()) {
        // The kept result (a year's groups) serves, rather than its
        // statement run again.
        const ListQuery &q = m_window->query;
        if (m_window->sorted)
            return q.rowsOfKeys(db, m_window->sorted->data(), m_window->sorted->size());
        return q.page(db, m_window->order, 0, std::numeric_limits<int>::max());
    }
    if (m_window && m_window->sorted) {
        // Read in the statement's own order, laid out in the keys' order.
        const ListQuery &q = m_window->query;
        // The whole statement is read once in its own order, then laid out by binary searches over
        // (key, row) pairs sorted by key. Keys with no fetched row, such as rows gone meanwhile,
        // are skipped.
        Snapshot all = Snapshot::fetch(db, q.statement(q.order()), q.binds());
        const int k = all.columnIndex(q.key());
        std::vector<std::pair<qint64, int>> rows;
        rows.reserve(size_t(all.rowCount()));
        for (int r = 0; r < all.rowCount(); ++r)
            rows.emplace_back(all.toLongLong(r, k), r);
        std::sort(rows.begin(), rows.end());
        std::vector<int> order;
        order.reserve(m_window->sorted->size());
        for (qint64 key : *m_window->sorted) {
            // Row -1 sorts before every real row, so lower_bound finds the first fetched row with
            // that key.
            const auto at = std::lower_bound(rows.begin(), rows.end(), std::pair<qint64, int>(key, -1));
            if (at != rows.end() && at->first == key)
                order.push_back(at->second);
        }
        all.permute(order);
        return all;
    }
    if (m_window)
        return Snapshot::fetch(db, m_window->query.statement(m_window->order),
                               m_window->query.binds());
    Snapshot s = *m_rows;
    s.permute(m_order);
    return s;
}

Snapshot GridRows::shownRows(int first, int count) const
{
    first = std::max(first, 0);
    // first is clamped to zero and count to the rows left, never below zero. Example: 450 rows,
    // first 400 and count 200 give count 50.
    count = std::max(0, std::min(count, rowCount() - first));
    if (m_window && m_window->sorted)
        return m_window->query.rowsOfKeys(windowDb(), m_window->sorted->data() + first, size_t(count));
    if (m_window)
        return m_window->query.page(windowDb(), m_window->order, first, count);
    Snapshot s = *m_rows;
    s.permute(m_order, size_t(first), size_t(count));
    return s;
}

bool GridRows::isDecimal(int column) const
{
    const int f = fieldIndex(column);
    return f >= 0 && columnsSource().isDecimal(f);
}

QString GridRows::text(int row, int column) const
{
    // column is not range-checked here; it must be a valid grid column.
    const int f = fieldIndex(column);
    if (f < 0)
        return QString();
    const Row at = rowAt(row);
    return at.rows ? at.rows->displayText(at.row, f) : QString();
}

QVariant GridRows::value(int row, const QString &field) const
{
    const Row at = rowAt(row);
    return at.rows ? at.rows->value(at.row, field) : QVariant();
}

QString GridRows::keyField() const
{
    return m_window ? m_window->query.key() : QStringLiteral("id");
}

int GridRows::find(const QString &field, const QVariant &value) const
{
    // Rows at hand are scanned in shown order, comparing QVariants through value().
    if (!m_window) {
        for (int row = 0; row < rowCount(); ++row)
            if (this->value(row, field) == value)
                return row;
        return -1;
    }
    // A field the sample lacks gives -1 without asking the database; the key field goes straight
    // to rowOfKey.
    if (columnsSource().columnIndex(field) < 0)
        return -1;
    if (field == m_window->query.key())
        return rowOfKey(value);
    const QVariant key = m_window->query.firstKeyWhere(windowDb(), m_window->order, field, value);
    return key.isValid() ? rowOfKey(key) : -1;
}

int GridRows::rowOfKey(const QVariant &key) const
{
    // Rows at hand are searched by their key column through find.
    if (!m_window)
        return find(keyField(), key);
    if (m_window->sorted) {
        const std::vector<qint64> &keys = *m_window->sorted;
        const qint64 wanted = key.toLongLong();
        const auto at = std::find(keys.begin(), keys.end(), wanted);
        return at == keys.end() ? -1 : int(at - keys.begin());
    }
    // The database's position is accepted only when it lies within the known count.
    const qint64 at = m_window->query.positionOf(windowDb(), m_window->order, key);
    return at >= 0 && at < m_window->count ? int(at) : -1;
}

std::vector<qint64> GridRows::keys() const
{
    if (m_window && m_window->sorted)
        return *m_window->sorted;
    if (m_window)
        return m_window->query.keys(windowDb(), m_window->order);
    std::vector<qint64> out;
    const int f = m_rows->columnIndex(keyField());
    // Rows at hand without a key column give no keys.
    if (f < 0)
        return out;
    out.reserve(m_order.size());
    for (int r : m_order)
        out.push_back(m_rows->toLongLong(r, f));
    return out;
}

std::vector<QVariant> GridRows::sums(const QStringList &fields) const
{
    // Every field starts as a whole-number zero, which is what a missing field keeps.
    std::vector<QVariant> out(size_t(fields.size()), QVariant(qlonglong(0)));
    const Snapshot &source = columnsSource();
    if (m_window) {
        QStringList present;
        for (const QString &f : fields)
            if (source.columnIndex(f) >= 0)
                present << f;
        // Only fields the sample has are asked for; next walks the answers back into place.
        // Example: for [a, x, b] with x absent, [a, b] is asked and out becomes [sum a, 0, sum b].
        const std::vector<QVariant> found = m_window->query.sums(windowDb(), present);
        for (int i = 0, next = 0; i < fields.size(); ++i)
            if (source.columnIndex(fields[i]) >= 0)
                out[size_t(i)] = found[size_t(next++)];
        return out;
    }
    for (int i = 0; i < fields.size(); ++i) {
        const int f = source.columnIndex(fields[i]);
        if (f < 0)
            continue;
        qint64 whole = 0;
        double real = 0;
        bool anyReal = false;
        for (int r = 0; r < source.rowCount(); ++r) {
            if (source.isNull(r, f))
                continue;
            if (source.typeId(r, f) == QMetaType::Double) {
                anyReal = true;
                real += source.value(r, f).toDouble();
            } else {
                whole += source.toLongLong(r, f);
            }
        }
        // The result is a double once any Double value was met, otherwise a whole number.
        out[size_t(i)] = anyReal ? QVariant(real + double(whole)) : QVariant(qlonglong(whole));
    }
    return out;
}

const ListQuery &GridRows::query() const
{
    return m_window ? m_window->query : emptyQuery();
}

ListOrder GridRows::shownOrder() const
{
    return m_window ? m_window->order : ListOrder{};
}

std::shared_ptr<const std::vector<qint64>> GridRows::sortedKeys() const
{
    return m_window ? m_window->sorted : nullptr;
}

QString GridRows::connectionName() const
{
    return m_window ? m_window->connection : QString();
}

bool GridRows::holdsText(int field) const
{
    // Decimals are whole numbers in the database; otherwise the first page
    // tells: a column with a text in it compares as text (a column with no
    // values yet is left to the database's own comparison).
    const Snapshot &s = m_window->sample;
    // m_window is dereferenced without a check, so this must only be called on a window, as
    // sorting does.
    if (s.isDecimal(field))
        return false;
    for (int r = 0; r < s.rowCount(); ++r)
        if (!s.isNull(r, field) && !isNumberType(s.typeId(r, field)))
            return true;
    return false;
}

void GridRows::sort(int column, Order order)
{
    const int f = (column >= 0 && column < columnCount()) ? fieldIndex(column) : -1;
    // sorting returns a pending only for a window; rows at hand are sorted below.
    if (std::optional<Pending> p = sorting(column, order)) {
        p->read(windowDb());  // a failed sort of keys here leaves it to the database
        apply(std::move(*p));
        return;
    }
    // Resetting the index first lets the stable sorts keep statement order for ties, and lets None
    // restore that order.
    std::iota(m_order.begin(), m_order.end(), 0);
    if (order == Order::None || f < 0) {
        m_sortField.clear();
        m_sortOrder = Order::None;
        return;
    }
    m_sortField = m_columns[size_t(column)].field;
    m_sortOrder = order;

    const Snapshot &s = *m_rows;
    const size_t n = size_t(s.rowCount());
    const bool ascending = order == Order::Ascending;
    // Keys pair "present" with the value, so empty values sort first.
    if (s.isDecimal(f)) {
        // Decimals compare as whole numbers; the leading bool puts null values first going up.
        std::vector<std::pair<bool, qint64>> keys(n);
        for (size_t r = 0; r < n; ++r)
            keys[r] = {!s.isNull(int(r), f), s.toLongLong(int(r), f)};
        sortByKeys(m_order, keys, ascending);
    } else if (holdsNumbers(s, f)) {
        std::vector<std::pair<bool, double>> keys(n);
        for (size_t r = 0; r < n; ++r) {
            const QVariant v = s.value(int(r), f);
            keys[r] = {!v.isNull(), v.toDouble()};
        }
        sortByKeys(m_order, keys, ascending);
    } else {
        // A collation key is built once per row rather than at every comparison.
        const NameOrder names;
        std::vector<QCollatorSortKey> keys;
        keys.reserve(n);
        for (size_t r = 0; r < n; ++r)
            keys.push_back(names.sortKey(s.text(int(r), f)));
        auto less = [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; };
        if (ascending)
            std::stable_sort(m_order.begin(), m_order.end(), less);
        else
            std::stable_sort(m_order.begin(), m_order.end(),
                             [&less](int a, int b) { return less(b, a); });
    }
}

GridRows::Order GridRows::clickedOrder(int column) const
{
    if (!m_open || column < 0 || column >= columnCount())
        return Order::None;
    // The field name is compared, so two columns showing the same field toggle together. A
    // descending sort goes back to ascending.
    const bool ascendingByThis =
        m_sortOrder == Order::Ascending && m_sortField == m_columns[size_t(column)].field;
    return ascendingByThis ? Order::Descending : Order::Ascending;
}

GridRows::Order GridRows::titleClicked(int column)
{
    const Order next = clickedOrder(column);
    if (next == Order::None)
        return next;
    sort(column, next);
    // The order actually applied: None when the window could not sort by this column, even though
    // ascending was asked.
    return m_sortOrder;
}
