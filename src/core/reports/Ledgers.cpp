#include "core/reports/Ledgers.h"

#include "core/db/Dates.h"
#include "core/db/LedgerTotals.h"
#include "core/db/RowWalk.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/db/SqlFunctions.h"
#include "core/lists/KeyTable.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace ledgers {

namespace {

LedgerDescriptor make(Ledger ledger, const QString &table, const QString &partner, bool withCost)
{
    LedgerDescriptor d;
    d.ledger = ledger;
    d.table = table;
    d.partnerColumn = partner;
    d.withCost = withCost;
    d.detailSums = {u"sl"_s, u"je"_s};
    d.groupSums = {u"zsl"_s, u"zje"_s};
    d.groupsIndexed = withCost;
    if (withCost) {
        d.detailSums << u"cbje"_s << u"maoli"_s;
        d.groupSums << u"zcb"_s << u"zmaoli"_s;
    }
    return d;
}

// The conditions of a filter, in the dialogs' order, with their values. An
// empty text matches every row (ledger texts are never NULL), so it adds no
// condition at all.
struct Where {
    QStringList terms;
    sql::Binds binds;

    void contains(const QString &column, const QString &text)
    {
        if (text.isEmpty())
            return;
        terms << sql::containsCondition(column);
        binds.push_back(sql::containsPattern(text));
    }
    void equals(const QString &column, const QString &value)
    {
        terms << column + u" = ?"_s;
        binds.push_back(value);
    }
    // The same, written so that no engine seeks the rows by that column's
    // index (another index finds fewer).
    void equalsUnsought(const QString &column, const QString &value)
    {
        terms << sql::unindexed(column) + u" = ?"_s;
        binds.push_back(value);
    }
    // `byDate` false writes the terms so that no engine walks the date
    // index for them (the statement is to walk another index's order).
    void range(const std::optional<QDate> &from, const std::optional<QDate> &to,
               bool byDate = true)
    {
        if (!from || !to)
            return;
        const QString rq = byDate ? u"rq"_s : sql::unindexed(u"rq"_s);
        terms << rq + u" >= ? AND "_s + rq + u" <= ?"_s;
        binds.push_back(dates::toDbText(*from));
        binds.push_back(dates::toDbText(*to));
    }
    QString clause() const
    {
        return terms.isEmpty() ? QString() : u" WHERE "_s + terms.join(u" AND "_s);
    }
};

Where whereOf(const LedgerDescriptor &d, const Filter &f, bool byDate = true)
{
    Where w;
    w.contains(d.partnerColumn, f.partner);
    w.contains(u"jsr"_s, f.handler);
    w.contains(u"txm"_s, f.code);
    w.contains(u"ppgg"_s, f.name);
    w.contains(u"dh"_s, f.number);
    if (f.sign == Sign::Positive)
        w.terms << u"sl > 0"_s;
    else if (f.sign == Sign::Negative)
        w.terms << u"sl < 0"_s;
    w.range(f.from, f.to, byDate);
    return w;
}

ListQuery rowsOf(const LedgerDescriptor &d, const Where &w)
{
    // The order of entry, which is the table's own: no sorting.
    return ListQuery(u"SELECT * FROM "_s + d.table + w.clause(), w.binds, {});
}

// The rows a grouping reads, from SQLite's own interface (a year of a ledger
// without a cell made per value) or, on a server, a piece at a time.
class LedgerRows
{
public:
    LedgerRows(const QSqlDatabase &db, const QString &statement, const sql::Binds &binds)
    {
        if (sqliteHandle(db))
            m_walk.emplace(db, statement, binds);
        else
            m_stream.emplace(db, statement, binds);
    }
    bool next()
    {
        if (m_walk)
            return m_walk->next();
        while (++m_row >= m_piece.rowCount()) {
            if (m_stream->atEnd())
                return false;
            m_piece = m_stream->next(65536);
            m_row = -1;
        }
        return true;
    }
    // False when the cell is not a text.
    bool text(int c, std::string_view *bytes) const
    {
        if (m_walk) {
            if (!m_walk->isText(c))
                return false;
            *bytes = m_walk->text(c);
            return true;
        }
        return m_piece.utf8(m_row, c, bytes);
    }
    bool isInteger(int c) const
    {
        return m_walk ? m_walk->isInteger(c) : m_piece.typeId(m_row, c) == QMetaType::LongLong;
    }
    qint64 integer(int c) const { return m_walk ? m_walk->integer(c) : m_piece.toLongLong(m_row, c); }

private:
    std::optional<RowWalk> m_walk;
    std::optional<SnapshotStream> m_stream;
    Snapshot m_piece;
    int m_row = -1;
};

// A group of the statistics, found by its four texts back to back, each
// after its length.
struct Group {
    uint32_t order = 0;  // where the order column's text starts in the key
    qint64 sum[4] = {0, 0, 0, 0};
    qint64 id = 0;
};
using Groups = KeyTable<Group>;

// Adds a group's sums and first id to another's; false when a sum leaves
// 64 bits.
bool addTo(Group &g, const Group &more, int sums)
{
    g.id = std::min(g.id, more.id);
    for (int c = 0; c < sums; ++c)
        if (__builtin_add_overflow(g.sum[c], more.sum[c], &g.sum[c]))
            return false;
    return true;
}

// The rows of a statement added up into groups (the group value, code, name,
// unit, the summed columns and the id). False when a value is not a whole
// number or a sum leaves 64 bits. Rows are taken a few dozen at a time:
// each one's slot is asked for as it is read, and the batch is looked up
// once it is full, so that the table's memory comes in meanwhile.
bool addRows(const QSqlDatabase &db, const QString &select, const sql::Binds &binds, int sums,
             int ordered, Groups &groups)
{
    struct Taken {
        size_t hash;
        uint32_t key, size;  // where its key is in `keys`
        Group group;
    };
    constexpr size_t Batch = 64;
    std::vector<Taken> batch;
    batch.reserve(Batch);
    std::string keys;
    const auto addBatch = [&]() {
        for (const Taken &t : batch)
            groups.prefetchEntry(t.hash);
        for (const Taken &t : batch) {
            const size_t before = groups.size();
            Group &g = groups.at(std::string_view(keys.data() + t.key, t.size), t.hash, t.group);
            if (groups.size() == before && !addTo(g, t.group, sums))
                return false;
        }
        batch.clear();
        keys.clear();
        return true;
    };

    LedgerRows rows(db, select, binds);
    while (rows.next()) {
        Taken t;
        t.key = uint32_t(keys.size());
        for (int c = 0; c < 4; ++c) {
            std::string_view text;
            if (!rows.text(c, &text))
                return false;
            const quint32 size = quint32(text.size());
            keys.append(reinterpret_cast<const char *>(&size), sizeof size);
            if (c == ordered)
                t.group.order = uint32_t(keys.size()) - t.key;
            keys.append(text);
        }
        t.size = uint32_t(keys.size()) - t.key;
        for (int c = 4; c <= 4 + sums; ++c)
            if (!rows.isInteger(c))
                return false;
        for (int c = 0; c < sums; ++c)
            t.group.sum[c] = rows.integer(4 + c);
        t.group.id = rows.integer(4 + sums);
        t.hash = groups.hashOf(std::string_view(keys.data() + t.key, t.size));
        groups.prefetch(t.hash);
        batch.push_back(t);
        if (batch.size() == Batch && !addBatch())
            return false;
    }
    return addBatch();
}

// The statistics' groups added up in one pass over the rows in range, held
// by their texts, then laid out in the list's order: the database would sort
// every row to group them. The same result as the grouping statement: groups
// of equal texts byte for byte, whole-number sums, the first row's id,
// ordered by the order column's bytes and then by that id. Nothing when a
// value is not a whole number or a sum leaves 64 bits (the statement then
// says what it says).
std::optional<Snapshot> groupedHere(const QSqlDatabase &db, const LedgerDescriptor &d,
                                    const Where &w, const QString &groupColumn, size_t expected)
{
    const int sums = int(d.detailSums.size());
    const QString select = u"SELECT "_s + (groupColumn.isEmpty() ? u"''"_s : groupColumn) +
                           u", txm, ppgg, dw, "_s + d.detailSums.join(u", "_s) + u", id FROM "_s +
                           d.table + w.clause();
    const int ordered = groupColumn.isEmpty() ? 1 : 0;  // the group value, else the code
    Groups groups(expected);
    if (!addRows(db, select, w.binds, sums, ordered, groups))
        return std::nullopt;

    const auto part = [&groups](uint32_t n, int which) {
        const std::string_view k = groups.key(n);
        size_t at = 0;
        for (int i = 0;; ++i) {
            quint32 size;
            std::memcpy(&size, k.data() + at, sizeof size);
            at += sizeof size;
            if (i == which)
                return k.substr(at, size);
            at += size;
        }
    };
    const auto orderText = [&groups](uint32_t n) {
        const std::string_view k = groups.key(n);
        const uint32_t at = groups.value(n).order;
        quint32 size;
        std::memcpy(&size, k.data() + at - sizeof size, sizeof size);
        return k.substr(at, size);
    };
    // The order text's first sixteen bytes, read as two numbers, and its
    // length settle most comparisons without reaching for the key; the first
    // row's id is at hand for the rest.
    struct Entry {
        uint64_t head[2];
        qint64 id;
        uint32_t index;
        uint32_t size;
    };
    std::vector<Entry> order(groups.size());
    for (uint32_t n = 0; n < order.size(); ++n) {
        const std::string_view t = orderText(n);
        Entry &e = order[n];
        e.head[0] = e.head[1] = 0;
        for (size_t b = 0; b < 16; ++b)
            e.head[b / 8] = e.head[b / 8] << 8 | (b < t.size() ? uint8_t(t[b]) : 0);
        e.id = groups.value(n).id;
        e.index = n;
        e.size = uint32_t(t.size());
    }
    std::sort(order.begin(), order.end(), [&](const Entry &a, const Entry &b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        if (a.size != b.size || a.size > 16) {
            // Within sixteen bytes the shorter text comes first; beyond, the
            // texts say.
            const int c = a.size <= 16 && b.size <= 16
                              ? (a.size < b.size ? -1 : 1)
                              : orderText(a.index).compare(orderText(b.index));
            if (c != 0)
                return c < 0;
        }
        return a.id < b.id;
    });

    QStringList columns{u"fenzu"_s, u"txm"_s, u"ppgg"_s, u"dw"_s};
    columns << d.groupSums << u"id"_s;
    Snapshot::Writer out(columns);
    out.reserve(order.size(), groups.keyBytes());
    for (const Entry &e : order) {
        const Group &g = groups.value(e.index);
        for (int c = 0; c < 4; ++c)
            out.text(part(e.index, c));
        for (int c = 0; c < sums; ++c)
            out.integer(g.sum[c]);
        out.integer(g.id);
    }
    return out.finish();
}

// The statistics' groups of a filter, the whole range at once.
std::optional<Snapshot> groupedWhole(const QSqlDatabase &db, const LedgerDescriptor &d,
                                     const Filter &f, const QString &groupColumn)
{
    // Room for as many groups as there are rows, when the ledger's totals
    // say how many at once (nothing typed): a table grown again and again
    // would cost more than the room.
    size_t expected = 1 << 18;
    if (const ListQuery rows = detailList(d, f); rows.hasTotals())
        expected = size_t(std::clamp<qint64>(rows.count(db), 1 << 10, 1 << 24));
    return groupedHere(db, d, whereOf(d, f), groupColumn, expected);
}

QString groupColumnOf(const LedgerDescriptor &d, Grouping g)
{
    return g == Grouping::Partner ? d.partnerColumn : g == Grouping::Handler ? u"jsr"_s : QString();
}

// The ledger's totals of the days and the sign a filter asks for, when no
// text is typed (they then hold the count and the sums of its rows).
std::optional<ListTotals> totalsOf(const LedgerDescriptor &d, const Filter &f,
                                   const QStringList &columns, bool counts)
{
    if (!f.partner.isEmpty() || !f.handler.isEmpty() || !f.code.isEmpty() || !f.name.isEmpty() ||
        !f.number.isEmpty())
        return std::nullopt;
    const bool ranged = f.from && f.to;
    const auto sign = f.sign == Sign::Positive   ? ledgertotals::Sign::Positive
                      : f.sign == Sign::Negative ? ledgertotals::Sign::Negative
                                                 : ledgertotals::Sign::All;
    sql::Binds binds{d.table};
    if (ranged) {
        binds.push_back(dates::toDbText(*f.from));
        binds.push_back(dates::toDbText(*f.to));
    }
    return ListTotals{ledgertotals::totalsStatement(sign, ranged), binds, columns, counts};
}

// The first groups of one group value too large to group at once: the
// articles met first walking its rows of the range in the order of entry,
// each then summed by the article's own index. Up to `groups` groups, looking
// at no more than kWalkMost rows; nothing when that finds none, or a value is
// not a whole number.
constexpr int kWalkMost = 200000;

std::optional<Snapshot> firstGroupsWalked(const QSqlDatabase &db, const LedgerDescriptor &d,
                                          const Filter &f, const QString &groupColumn,
                                          const QString &value, int groups)
{
    const QString from = u" FROM "_s + d.table;
    // Where the value's rows of the range begin (the index of the value
    // holds each row's id).
    Where sought = whereOf(d, f);
    sought.equals(groupColumn, value);
    const QVariant start =
        sql::scalar(db, u"SELECT min(id)"_s + from + sought.clause(), sought.binds);
    if (!start.isValid() || start.isNull())
        return std::nullopt;

    // The rows in the order of entry from there: no index of the value or
    // the dates, so that the engine walks the table's own order.
    Where walk = whereOf(d, f, false);
    walk.equalsUnsought(groupColumn, value);
    walk.terms << u"id >= ?"_s;
    struct Article {
        QString txm, ppgg, dw;
    };
    std::vector<Article> met;
    std::set<std::tuple<QString, QString, QString>> seen;
    qint64 next = start.toLongLong();
    int walked = 0;
    constexpr int piece = 4000;
    while (met.size() < size_t(groups) && walked < kWalkMost) {
        sql::Binds binds = walk.binds;
        binds.push_back(next);
        binds.push_back(piece);
        binds.push_back(0);
        sql::Query q = sql::exec(db, u"SELECT txm, ppgg, dw, id"_s + from + walk.clause() +
                                         u" ORDER BY id "_s + listsql::pageClause(),
                                 binds);
        int taken = 0;
        while (q.next() && met.size() < size_t(groups)) {
            ++taken;
            next = q.toLongLong(3) + 1;
            if (seen.emplace(q.text(0), q.text(1), q.text(2)).second)
                met.push_back({q.text(0), q.text(1), q.text(2)});
        }
        walked += taken;
        if (taken < piece)
            break;
    }
    if (met.empty())
        return std::nullopt;

    // Each article's rows of the value and the range, found by the article.
    QStringList sums;
    for (const QString &c : d.detailSums)
        sums << u"sum("_s + c + u")"_s;
    QStringList columns{u"fenzu"_s, u"txm"_s, u"ppgg"_s, u"dw"_s};
    columns << d.groupSums << u"id"_s;
    Snapshot::Writer out(columns);
    for (const Article &a : met) {
        Where w = whereOf(d, f);
        w.equalsUnsought(groupColumn, value);
        w.equals(u"ppgg"_s, a.ppgg);
        w.equals(u"txm"_s, a.txm);
        w.equals(u"dw"_s, a.dw);
        const Snapshot g =
            Snapshot::fetch(db, u"SELECT "_s + sums.join(u", "_s) + u", min(id)"_s + from + w.clause(),
                            w.binds);
        if (g.rowCount() != 1)
            return std::nullopt;
        for (int c = 0; c < g.columnCount(); ++c)
            if (g.typeId(0, c) != QMetaType::LongLong)
                return std::nullopt;  // not whole numbers: the statement's to say
        for (const QString *t : {&value, &a.txm, &a.ppgg, &a.dw}) {
            const QByteArray bytes = t->toUtf8();
            out.text(std::string_view(bytes.constData(), size_t(bytes.size())));
        }
        for (int c = 0; c < g.columnCount(); ++c)
            out.integer(g.toLongLong(0, c));
    }
    return out.finish();
}

}  // namespace

const LedgerDescriptor &descriptor(Ledger ledger)
{
    static const LedgerDescriptor sales = make(Ledger::Sales, u"xsfx"_s, u"kh"_s, true);
    static const LedgerDescriptor purchases = make(Ledger::Purchases, u"cgfx"_s, u"ghs"_s, false);
    static const LedgerDescriptor movements = make(Ledger::Movements, u"rkfx"_s, u"lx"_s, false);
    switch (ledger) {
    case Ledger::Sales:
        return sales;
    case Ledger::Purchases:
        return purchases;
    case Ledger::Movements:
        return movements;
    }
    return sales;
}

bool isCostColumn(const QString &column)
{
    return column == u"cbje"_s || column == u"maoli"_s || column == u"zcb"_s ||
           column == u"zmaoli"_s || column == u"cbjg"_s;
}

bool showsCost(const QString &operatorName)
{
    return operatorName == schema::administratorName();
}

ListQuery dayList(const LedgerDescriptor &d, const QDate &day)
{
    Where w;
    w.equals(u"rq"_s, dates::toDbText(day));
    return rowsOf(d, w);
}

ListQuery detailList(const LedgerDescriptor &d, const Filter &f)
{
    ListQuery q = rowsOf(d, whereOf(d, f));
    // With no text typed the count and the sums are the ledger's totals of
    // the days and the sign asked for.
    if (auto totals = totalsOf(d, f, d.detailSums, true))
        q.setTotals(std::move(*totals));
    return q;
}

ListQuery groupedList(const LedgerDescriptor &d, const Filter &f, Grouping g)
{
    const Where w = whereOf(d, f);
    const QString groupColumn = groupColumnOf(d, g);
    QString select = u"SELECT "_s + (groupColumn.isEmpty() ? u"''"_s : groupColumn) +
                     u" AS fenzu, txm, ppgg, dw, sum(sl) AS zsl, sum(je) AS zje"_s;
    if (d.withCost)
        select += u", sum(cbje) AS zcb, sum(maoli) AS zmaoli"_s;
    select += u", min(id) AS id FROM "_s + d.table + w.clause() + u" GROUP BY "_s;
    if (!groupColumn.isEmpty())
        select += groupColumn + u", "_s;
    select += u"txm, ppgg, dw"_s;
    const QString orderColumn = groupColumn.isEmpty() ? u"txm"_s : u"fenzu"_s;
    // A year's rows make a million groups and more: grouped once, and the
    // count, the sums and the pages read from the groups.
    ListQuery q(select, w.binds, {{orderColumn, false, false}});
    q.keepWhole([d, f, groupColumn](const QSqlDatabase &db) { return groupedWhole(db, d, f, groupColumn); });
    return q;
}

std::optional<ListQuery> groupedHead(const QSqlDatabase &db, const LedgerDescriptor &d,
                                     const Filter &f, Grouping g, const HeadLimits &limits)
{
    const QString groupColumn = groupColumnOf(d, g);
    if (!groupColumn.isEmpty() && !d.groupsIndexed)
        return std::nullopt;
    const QString ordered = groupColumn.isEmpty() ? u"txm"_s : groupColumn;
    const QString from = u" FROM "_s + d.table;

    // The order value `limits.rows` rows into the range, found by walking
    // the index of that value (the dates are checked in it, not sought).
    const Where walk = whereOf(d, f, false);
    sql::Binds binds = walk.binds;
    binds.push_back(1);
    binds.push_back(limits.rows);
    const QVariant bound = sql::scalar(db, u"SELECT "_s + ordered + from + walk.clause() +
                                               u" ORDER BY "_s + ordered + u" "_s +
                                               listsql::pageClause(),
                                       binds);
    if (!bound.isValid())
        return std::nullopt;  // few rows: grouped whole at once

    // Every group of a value before it: a beginning of the list in its own
    // order (values by their bytes, as the whole is ordered).
    Where before = walk;
    before.terms << ordered + u" < ?"_s;
    before.binds.push_back(bound);
    std::optional<Snapshot> rows = groupedHere(db, d, before, groupColumn, 1 << 10);
    if (rows && rows->rowCount() == 0) {
        // The first value holds more rows than that: its groups alone, when
        // they are not too many to group at once (sought by value and date).
        Where first = whereOf(d, f);
        first.equals(ordered, bound.toString());
        sql::Binds counted = first.binds;
        counted.push_back(limits.groupedAtOnce + 1);
        counted.push_back(0);
        const qint64 n =
            sql::scalar(db, u"SELECT count(*) FROM (SELECT 1"_s + from + first.clause() + u" "_s +
                                listsql::pageClause() + u") AS c"_s,
                        counted)
                .toLongLong();
        if (n <= limits.groupedAtOnce)
            rows = groupedHere(db, d, first, groupColumn, 1 << 12);
        else if (!groupColumn.isEmpty())
            rows = firstGroupsWalked(db, d, f, groupColumn, bound.toString(), limits.walkedGroups);
        else
            return std::nullopt;
    }
    if (!rows || rows->rowCount() == 0)
        return std::nullopt;

    ListQuery q = groupedList(d, f, g);
    q.keepWhole([head = std::move(*rows)](const QSqlDatabase &) { return head; });
    if (auto totals = totalsOf(d, f, d.groupSums, false))
        q.setTotals(std::move(*totals));
    return q;
}

ListQuery drillDownList(const LedgerDescriptor &d, const DrillDown &r)
{
    Where w;
    w.equals(u"ppgg"_s, r.ppgg);
    w.equals(u"txm"_s, r.txm);
    w.equals(u"dw"_s, r.dw);
    // The article's own rows are few: found by the article, not by the
    // partner's or the handler's rows of the range.
    if (r.grouping == Grouping::Partner)
        w.equalsUnsought(d.partnerColumn, r.group);
    else if (r.grouping == Grouping::Handler)
        w.equalsUnsought(u"jsr"_s, r.group);
    w.range(r.from, r.to);
    return rowsOf(d, w);
}

}  // namespace ledgers
