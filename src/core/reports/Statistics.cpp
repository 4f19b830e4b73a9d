#include "core/reports/Statistics.h"

#include "core/db/CommissionTotals.h"
#include "core/db/Dates.h"
#include "core/db/LedgerTotals.h"
#include "core/db/RowWalk.h"
#include "core/db/SqlFunctions.h"
#include "core/lists/KeyTable.h"
#include "core/lists/ListQuery.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace statistics {

namespace {

// "AND rq >= ? AND rq <= ?" with its two dates, when the range is set.
// `byDate` false writes them so that no engine seeks the rows by the date
// index (the statement walks another index's order).
void addRange(QStringList &where, sql::Binds &binds, const QString &column,
              const DateRange &range, bool byDate = true)
{
    if (!range.isSet())
        return;
    const QString c = byDate ? column : sql::unindexed(column);
    where << c + u" >= ? AND "_s + c + u" <= ?"_s;
    binds.push_back(dates::toDbText(*range.from));
    binds.push_back(dates::toDbText(*range.to));
}

QString whereClause(const QStringList &where)
{
    return where.isEmpty() ? QString() : u" WHERE "_s + where.join(u" AND "_s);
}


// Sums as SQL's sum() makes them: an overflow fails the statistics.
void add(qint64 &sum, qint64 v)
{
    if (__builtin_add_overflow(sum, v, &sum))
        throw DbError(u"integer overflow"_s);
}

// A goods identity (or any few texts) as one key: each text followed by a
// NUL, so that keys compare as their texts do one after the other.
void appendKey(std::string &key, std::string_view text)
{
    key.append(text);
    key.push_back('\0');
}

// Sums as SQL's sum() makes them: an overflow fails the statistics.
qint64 checkedSum(qint64 a, qint64 b)
{
    add(a, b);
    return a;
}

// The commissions from the counts by day and handler, with the difference
// the changed articles make. Nothing when a row of the range could not be
// counted (a product too large to sum safely): the statement decides then.
std::optional<Snapshot> commissionsCounted(const QSqlDatabase &db, const QString &where,
                                           const sql::Binds &binds)
{
    sql::Binds twice = binds;
    twice.insert(twice.end(), binds.begin(), binds.end());
    sql::Query q = sql::exec(db, commissiontotals::earnedStatement(where), twice);
    std::vector<QVariant> cells;
    while (q.next()) {
        if (q.toLongLong(4) != 0)
            return std::nullopt;
        // A handler shows when a row of his had a goods row.
        if (q.toLongLong(3) <= 0)
            continue;
        const qint64 sltc = q.toLongLong(1), jetc = q.toLongLong(2);
        cells.insert(cells.end(), {q.text(0), sltc, jetc, checkedSum(sltc, jetc)});
    }
    return Snapshot({u"yuangong"_s, u"sltc"_s, u"jetc"_s, u"ztc"_s}, std::move(cells));
}

}  // namespace

namespace {

// The commissions' conditions on the sales ledger `f`, in the panel's order.
QString commissionWhere(const CommissionFilter &filter, sql::Binds &binds)
{
    QStringList where;
    if (!filter.handler.isEmpty()) {
        where << sql::containsCondition(u"f.jsr"_s);
        binds.push_back(sql::containsPattern(filter.handler));
    }
    addRange(where, binds, u"f.rq"_s, filter.range);
    return whereClause(where);
}

// The in/out/stock conditions on one ledger. The text binds with the range on
// each side of the "or": a row counts when its name or its code contains the
// text and its date is in the range. The columns are never NULL, so an empty
// text (which matches every row) adds no condition.
//
// With `below` only the codes before it, the rows found by walking each
// ledger's index of codes (the dates checked, not sought).
QString stockWhere(const StockFilter &filter, sql::Binds &binds, const QVariant &below = {})
{
    QStringList where;
    if (!filter.text.isEmpty()) {
        where << u"("_s + sql::containsCondition(u"ppgg"_s) + u" OR "_s +
                     sql::containsCondition(u"txm"_s) + u")"_s;
        binds.push_back(sql::containsPattern(filter.text));
        binds.push_back(sql::containsPattern(filter.text));
    }
    addRange(where, binds, u"rq"_s, filter.range, !below.isValid());
    if (below.isValid()) {
        where << u"txm < ?"_s;
        binds.push_back(below);
    }
    return whereClause(where);
}

const QString kLedgers[] = {u"cgfx"_s, u"xsfx"_s, u"rkfx"_s};

}  // namespace

Statement commissionStatement(const CommissionFilter &filter)
{
    // Each ledger row meets one goods row, the first of its code, name and
    // unit (the one posting changed); the subquery is answered from the
    // goods identity index.
    sql::Binds binds;
    const QString where = commissionWhere(filter, binds);
    return {u"SELECT f.jsr AS yuangong,"
            " sum(dmul(f.sl, g.slt)) AS sltc,"
            " sum(dmul(f.je, g.jet)) AS jetc,"
            " sum(dmul(f.sl, g.slt) + dmul(f.je, g.jet)) AS ztc"
            " FROM xsfx f JOIN sp g ON g.id = (SELECT min(s.id) FROM sp s"
            " WHERE s.ppgg = f.ppgg AND s.txm = f.txm AND s.dw = f.dw)"_s +
                where + u" GROUP BY f.jsr ORDER BY f.jsr COLLATE PINYIN"_s,
            binds};
}

Snapshot commissions(const QSqlDatabase &db, const CommissionFilter &filter, Way way)
{
    if (way == Way::Quickest) {
        sql::Binds binds;
        const QString where = commissionWhere(filter, binds);
        if (std::optional<Snapshot> counted = commissionsCounted(db, where, binds))
            return *counted;
    }
    const Statement s = commissionStatement(filter);
    return Snapshot::fetch(db, s.text, s.binds);
}

Statement stockStatement(const StockFilter &filter)
{
    return stockStatementBelow(filter, QVariant());
}

Statement stockStatementBelow(const StockFilter &filter, const QVariant &below)
{
    sql::Binds binds;
    const auto ledger = [&](const QString &table, int slot) -> QString {
        QStringList values;
        for (int i = 0; i < 3; ++i) {
            const QString suffix = QString::number(i + 1);
            values << (i == slot ? u"sl"_s : u"0"_s) + u" AS n"_s + suffix;
            values << (i == slot ? u"je"_s : u"0"_s) + u" AS a"_s + suffix;
        }
        return u"SELECT txm, ppgg, dw, "_s + values.join(u", "_s) + u" FROM "_s + table +
               stockWhere(filter, binds, below);
    };
    const QString rows = ledger(kLedgers[0], 0) + u" UNION ALL "_s + ledger(kLedgers[1], 1) +
                         u" UNION ALL "_s + ledger(kLedgers[2], 2);
    return {u"SELECT txm, ppgg, dw,"
            " sum(n1) AS cgsl, sum(a1) AS cgje,"
            " sum(n2) AS xssl, sum(a2) AS xsje,"
            " sum(n3) AS rksl, sum(a3) AS rkje,"
            " sum(n1) - sum(n2) + sum(n3) AS ysl,"
            " sum(a1) - sum(a2) + sum(a3) AS yje"
            " FROM ("_s +
                rows + u") AS t GROUP BY txm, ppgg, dw ORDER BY txm, ppgg, dw"_s,
            binds};
}

namespace {

// The in/out/stock rows summed in the program: each ledger's rows of the
// range read once through its date index, summed by article in a table of
// their own, then put in the statement's order (code, name, unit, as bytes).
// The same rows as the statement's, without the database sorting a year of
// rows into groups.
//
// With `below` only the articles whose code comes before it, each ledger's
// rows found by walking its index of codes: the beginning of the rows.
Snapshot stockWalked(const QSqlDatabase &db, const StockFilter &filter,
                     const QVariant &below = QVariant())
{
    struct Sums {
        qint64 v[6] = {};
    };
    // Room for as many articles as the catalogue has had: growing a table of
    // a million of them again and again would cost more than the walk.
    const auto catalogue =
        below.isValid() ? size_t(1024)
                        : size_t(sql::scalar(db, u"SELECT max(id) FROM sp"_s).toLongLong());
    KeyTable<Sums> articles(std::clamp<size_t>(catalogue, 1024, size_t(1) << 24));
    // Rows are taken a few dozen at a time: each one's slot is asked for as
    // it is read and looked up once the batch is full, so that the table's
    // memory comes in while the next rows are read.
    struct Taken {
        size_t hash;
        uint32_t key, size;  // where its key is in `keys`
        qint64 n, a;
    };
    constexpr size_t Batch = 64;
    std::vector<Taken> batch;
    batch.reserve(Batch);
    std::string keys;
    const auto addBatch = [&](int ledger) {
        for (const Taken &t : batch)
            articles.prefetchEntry(t.hash);
        for (const Taken &t : batch) {
            Sums &sums = articles.at(std::string_view(keys.data() + t.key, t.size), t.hash);
            add(sums.v[2 * ledger], t.n);
            add(sums.v[2 * ledger + 1], t.a);
        }
        batch.clear();
        keys.clear();
    };
    for (int ledger = 0; ledger < 3; ++ledger) {
        sql::Binds binds;
        const QString where = stockWhere(filter, binds, below);
        RowWalk w(db, u"SELECT txm, ppgg, dw, sl, je FROM "_s + kLedgers[ledger] + where, binds);
        while (w.next()) {
            Taken t;
            t.key = uint32_t(keys.size());
            appendKey(keys, w.text(0));
            appendKey(keys, w.text(1));
            appendKey(keys, w.text(2));
            t.size = uint32_t(keys.size()) - t.key;
            t.n = w.integer(3);
            t.a = w.integer(4);
            t.hash = articles.hashOf(std::string_view(keys.data() + t.key, t.size));
            articles.prefetch(t.hash);
            batch.push_back(t);
            if (batch.size() == Batch)
                addBatch(ledger);
        }
        addBatch(ledger);
    }

    // The keys compare as their texts one after the other; the first sixteen
    // bytes, read as two numbers, settle most comparisons at once.
    struct Entry {
        uint64_t head[2];
        uint32_t index;
    };
    std::vector<Entry> order(articles.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string_view k = articles.key(i);
        Entry &e = order[i];
        e.index = uint32_t(i);
        for (size_t b = 0; b < 16; ++b)
            e.head[b / 8] = e.head[b / 8] << 8 | (b < k.size() ? uint8_t(k[b]) : 0);
    }
    std::sort(order.begin(), order.end(), [&](const Entry &a, const Entry &b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        return articles.key(a.index) < articles.key(b.index);
    });

    Snapshot::Writer rows({u"txm"_s, u"ppgg"_s, u"dw"_s, u"cgsl"_s, u"cgje"_s, u"xssl"_s, u"xsje"_s,
                           u"rksl"_s, u"rkje"_s, u"ysl"_s, u"yje"_s});
    rows.reserve(order.size(), articles.keyBytes());
    for (const Entry &e : order) {
        std::string_view k = articles.key(e.index);
        for (int t = 0; t < 3; ++t) {
            const size_t end = k.find('\0');
            rows.text(k.substr(0, end));
            k.remove_prefix(end + 1);
        }
        const qint64 *v = articles.value(e.index).v;
        for (int c = 0; c < 6; ++c)
            rows.integer(v[c]);
        for (int c = 0; c < 2; ++c) {
            qint64 balance = v[c];
            if (__builtin_sub_overflow(balance, v[2 + c], &balance) ||
                __builtin_add_overflow(balance, v[4 + c], &balance))
                throw DbError(u"integer overflow"_s);
            rows.integer(balance);
        }
    }
    return rows.finish();
}

}  // namespace

Snapshot stockStatistics(const QSqlDatabase &db, const StockFilter &filter, bool asStatement)
{
    // Without a text every row of the range counts, and summing them here
    // beats the database's grouping by far; a text is the statement's to
    // match, on the rows it leaves.
    if (!asStatement && filter.text.isEmpty() && sqliteHandle(db))
        return stockWalked(db, filter);
    const Statement s = stockStatement(filter);
    return Snapshot::fetch(db, s.text, s.binds);
}

std::optional<StockBeginning> stockBeginning(const QSqlDatabase &db, const StockFilter &filter,
                                             const QStringList &sumColumns)
{
    if (!filter.text.isEmpty())
        return std::nullopt;
    // The code some hundred rows into each ledger's range (walking its index
    // of codes, the dates checked in it); the articles before the first of
    // them are a beginning of the rows of all three.
    constexpr int kHeadRows = 400;
    QVariant below;
    for (const QString &ledger : kLedgers) {
        sql::Binds binds;
        QStringList where;
        addRange(where, binds, u"rq"_s, filter.range, false);
        binds.push_back(1);
        binds.push_back(kHeadRows);
        const QVariant code = sql::scalar(db, u"SELECT txm FROM "_s + ledger + whereClause(where) +
                                                  u" ORDER BY txm "_s + listsql::pageClause(),
                                          binds);
        if (code.isValid() && (!below.isValid() || code.toString() < below.toString()))
            below = code;
    }
    if (!below.isValid())
        return std::nullopt;  // few rows: summed whole at once
    StockBeginning b{Snapshot(), std::nullopt};
    if (sqliteHandle(db)) {
        b.rows = stockWalked(db, filter, below);
    } else {
        const Statement s = stockStatementBelow(filter, below);
        b.rows = Snapshot::fetch(db, s.text, s.binds);
    }
    if (b.rows.rowCount() == 0)
        return std::nullopt;

    // The sums of the whole from the ledgers' totals of the range.
    qint64 sl[3] = {}, je[3] = {};
    for (int l = 0; l < 3; ++l) {
        sql::Binds binds{kLedgers[l]};
        if (filter.range.isSet()) {
            binds.push_back(dates::toDbText(*filter.range.from));
            binds.push_back(dates::toDbText(*filter.range.to));
        }
        sql::Query q = sql::exec(
            db, ledgertotals::totalsStatement(ledgertotals::Sign::All, filter.range.isSet()), binds);
        if (!q.next() || q.toLongLong(5) != 0)
            return b;  // a row the totals could not hold: not known yet
        sl[l] = q.toLongLong(1);
        je[l] = q.toLongLong(2);
    }
    const auto balance = [](const qint64 v[3]) { return checkedSum(checkedSum(v[0], -v[1]), v[2]); };
    const std::map<QString, qint64> whole{
        {u"cgsl"_s, sl[0]}, {u"cgje"_s, je[0]}, {u"xssl"_s, sl[1]}, {u"xsje"_s, je[1]},
        {u"rksl"_s, sl[2]}, {u"rkje"_s, je[2]}, {u"ysl"_s, balance(sl)}, {u"yje"_s, balance(je)}};
    std::vector<Decimal> sums;
    for (const QString &c : sumColumns) {
        const auto at = whole.find(c);
        sums.push_back(at == whole.end() ? Decimal() : Decimal::fromUnits(at->second));
    }
    b.sums = std::move(sums);
    return b;
}

std::vector<Decimal> sumsOf(const Snapshot &rows, const QStringList &columns)
{
    std::vector<Decimal> sums;
    for (const QString &c : columns) {
        Decimal sum;
        const int column = rows.columnIndex(c);
        if (column >= 0)
            for (int r = 0; r < rows.rowCount(); ++r)
                sum += Decimal::fromUnits(rows.toLongLong(r, column));
        sums.push_back(sum);
    }
    return sums;
}

}  // namespace statistics
