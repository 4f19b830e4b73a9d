#include "core/reports/Ledgers.h"

#include "core/db/Dates.h"
#include "core/db/LedgerTotals.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/lists/KeyTable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <numeric>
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
    void range(const std::optional<QDate> &from, const std::optional<QDate> &to)
    {
        if (!from || !to)
            return;
        terms << u"rq >= ? AND rq <= ?"_s;
        binds.push_back(dates::toDbText(*from));
        binds.push_back(dates::toDbText(*to));
    }
    QString clause() const
    {
        return terms.isEmpty() ? QString() : u" WHERE "_s + terms.join(u" AND "_s);
    }
};

Where whereOf(const LedgerDescriptor &d, const Filter &f)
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
    w.range(f.from, f.to);
    return w;
}

ListQuery rowsOf(const LedgerDescriptor &d, const Where &w)
{
    // The order of entry, which is the table's own: no sorting.
    return ListQuery(u"SELECT * FROM "_s + d.table + w.clause(), w.binds, {});
}

// The statistics' groups added up in one pass over the rows in range, held
// by their texts, then laid out in the list's order: the database would sort
// every row to group them. The same result as the grouping statement: groups
// of equal texts byte for byte, whole-number sums, the first row's id,
// ordered by the order column's bytes and then by that id. Nothing when a
// value is not a whole number or a sum leaves 64 bits (the statement then
// says what it says).
std::optional<Snapshot> groupedHere(const QSqlDatabase &db, const LedgerDescriptor &d,
                                    const Where &w, const QString &groupColumn)
{
    const int sums = int(d.detailSums.size());
    const QString select = u"SELECT "_s + (groupColumn.isEmpty() ? u"''"_s : groupColumn) +
                           u", txm, ppgg, dw, "_s + d.detailSums.join(u", "_s) + u", id FROM "_s +
                           d.table + w.clause();
    // A group is found by its four texts back to back, each after its length.
    struct Group {
        uint32_t order = 0;  // where the order column's text starts in the key
        qint64 sum[4] = {0, 0, 0, 0};
        qint64 id = 0;
    };
    const int ordered = groupColumn.isEmpty() ? 1 : 0;  // the group value, else the code
    KeyTable<Group> groups(1024);
    std::string key;
    SnapshotStream rows(db, select, w.binds);
    while (!rows.atEnd()) {
        const Snapshot piece = rows.next(65536);
        for (int r = 0; r < piece.rowCount(); ++r) {
            key.clear();
            uint32_t order = 0;
            for (int c = 0; c < 4; ++c) {
                std::string_view text;
                if (!piece.utf8(r, c, &text))
                    return std::nullopt;
                const quint32 size = quint32(text.size());
                key.append(reinterpret_cast<const char *>(&size), sizeof size);
                if (c == ordered)
                    order = uint32_t(key.size());
                key.append(text);
            }
            for (int c = 4; c <= 4 + sums; ++c)
                if (piece.typeId(r, c) != QMetaType::LongLong)
                    return std::nullopt;
            const qint64 id = piece.toLongLong(r, 4 + sums);
            Group fresh;
            fresh.order = order;
            fresh.id = id;
            Group &g = groups.at(key, fresh);
            g.id = std::min(g.id, id);
            for (int c = 0; c < sums; ++c)
                if (__builtin_add_overflow(g.sum[c], piece.toLongLong(r, 4 + c), &g.sum[c]))
                    return std::nullopt;
        }
    }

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
    std::vector<uint32_t> order(groups.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = orderText(a).compare(orderText(b));
        return c != 0 ? c < 0 : groups.value(a).id < groups.value(b).id;
    });

    QStringList columns{u"fenzu"_s, u"txm"_s, u"ppgg"_s, u"dw"_s};
    columns << d.groupSums << u"id"_s;
    Snapshot::Writer out(columns);
    out.reserve(order.size(), groups.keyBytes());
    for (const uint32_t n : order) {
        const Group &g = groups.value(n);
        for (int c = 0; c < 4; ++c)
            out.text(part(n, c));
        for (int c = 0; c < sums; ++c)
            out.integer(g.sum[c]);
        out.integer(g.id);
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
    if (f.partner.isEmpty() && f.handler.isEmpty() && f.code.isEmpty() && f.name.isEmpty() &&
        f.number.isEmpty()) {
        const bool ranged = f.from && f.to;
        const auto sign = f.sign == Sign::Positive   ? ledgertotals::Sign::Positive
                          : f.sign == Sign::Negative ? ledgertotals::Sign::Negative
                                                     : ledgertotals::Sign::All;
        sql::Binds binds{d.table};
        if (ranged) {
            binds.push_back(dates::toDbText(*f.from));
            binds.push_back(dates::toDbText(*f.to));
        }
        q.setTotals({ledgertotals::totalsStatement(sign, ranged), binds, d.detailSums, true});
    }
    return q;
}

ListQuery groupedList(const LedgerDescriptor &d, const Filter &f, Grouping g)
{
    const Where w = whereOf(d, f);
    const QString groupColumn = g == Grouping::Partner   ? d.partnerColumn
                                : g == Grouping::Handler ? u"jsr"_s
                                                         : QString();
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
    q.keepWhole([d, w, groupColumn](const QSqlDatabase &db) { return groupedHere(db, d, w, groupColumn); });
    return q;
}

ListQuery drillDownList(const LedgerDescriptor &d, const DrillDown &r)
{
    Where w;
    w.equals(u"ppgg"_s, r.ppgg);
    w.equals(u"txm"_s, r.txm);
    w.equals(u"dw"_s, r.dw);
    if (r.grouping == Grouping::Partner)
        w.equals(d.partnerColumn, r.group);
    else if (r.grouping == Grouping::Handler)
        w.equals(u"jsr"_s, r.group);
    w.range(r.from, r.to);
    return rowsOf(d, w);
}

}  // namespace ledgers
