#include "core/db/LedgerTotals.h"

using namespace Qt::Literals::StringLiterals;

namespace ledgertotals {

namespace {

const QStringList kSums{u"sl"_s, u"je"_s, u"cbje"_s, u"maoli"_s};

bool withCost(const QString &ledger)
{
    return ledger == u"xsfx"_s;
}

// The ledger's columns behind the summed ones: 0 for cost and profit where
// the ledger has none.
QStringList columnsOf(const QString &ledger, const QString &x)
{
    QStringList out;
    for (const QString &c : kSums)
        out << (withCost(ledger) || c == u"sl"_s || c == u"je"_s ? x + c : u"0"_s);
    return out;
}

// Whether every summed value of the row `x` lies within ±2^36 units.
QString fits(const QString &ledger, const QString &x)
{
    QStringList terms;
    for (const QString &c : columnsOf(ledger, x))
        if (c != u"0"_s)
            terms << c + u" BETWEEN -68719476736 AND 68719476736"_s;
    return terms.join(u" AND "_s);
}

QString signOf(const QString &sl)
{
    return u"CASE WHEN "_s + sl + u" > 0 THEN 1 WHEN "_s + sl + u" < 0 THEN -1 ELSE 0 END"_s;
}

const QString kInsert = u"INSERT INTO fxhj (fx, rq, fh, tai, hs, sl, je, cbje, maoli, yc) "_s;

// What follows kInsert's values: a day's row of the counter already there
// has them added.
QString addedToTheRow()
{
    QStringList sets;
    for (const QString &c : QStringList{u"hs"_s} + kSums + QStringList{u"yc"_s})
        sets << c + u" = fxhj."_s + c + u" + excluded."_s + c;
    return u" ON CONFLICT (fx, rq, fh, tai) DO UPDATE SET "_s + sets.join(u", "_s);
}

// One row `x` (NEW or OLD in a trigger) of the ledger counted in ("+") or out
// ("-"), into the posting counter's own row of the day.
QString countRow(engine::Kind kind, const QString &ledger, const QString &x, const QString &sign)
{
    const QString ok = fits(ledger, x + u"."_s);
    QStringList values{u"'"_s + ledger + u"'"_s, x + u".rq"_s, signOf(x + u".sl"_s),
                       engine::counterSlot(kind), sign + u"1"_s};
    for (const QString &c : columnsOf(ledger, x + u"."_s))
        values << sign + u"(CASE WHEN "_s + ok + u" THEN "_s + c + u" ELSE 0 END)"_s;
    values << sign + u"(CASE WHEN "_s + ok + u" THEN 0 ELSE 1 END)"_s;
    return kInsert + u"VALUES ("_s + values.join(u", "_s) + u")"_s + addedToTheRow();
}

// The rows of `from` (a ledger, or the rows a statement added or removed)
// summed per day and sign, counted in ("") or out ("-") into the row `slot`.
QString countRows(const QString &ledger, const QString &from, const QString &sign,
                  const QString &slot)
{
    const QString ok = fits(ledger, QString());
    QStringList values{u"'"_s + ledger + u"'"_s, u"rq"_s, signOf(u"sl"_s), slot,
                       sign + u"count(*)"_s};
    for (const QString &c : columnsOf(ledger, QString()))
        values << sign + u"sum(CASE WHEN "_s + ok + u" THEN "_s + c + u" ELSE 0 END)"_s;
    values << sign + u"sum(CASE WHEN "_s + ok + u" THEN 0 ELSE 1 END)"_s;
    // (WHERE true: SQLite would read ON CONFLICT as a join's ON without it.)
    return kInsert + u"SELECT "_s + values.join(u", "_s) + u" FROM "_s + from +
           u" WHERE true GROUP BY rq, "_s + signOf(u"sl"_s) + addedToTheRow();
}

// The columns whose change moves a row's place or values in the totals.
QString watched(const QString &ledger)
{
    return withCost(ledger) ? u"rq, sl, je, cbje, maoli"_s : u"rq, sl, je"_s;
}

}  // namespace

QStringList ledgers()
{
    return {u"xsfx"_s, u"cgfx"_s, u"rkfx"_s};
}

QStringList tableNames()
{
    return {u"fxhj"_s};
}

QStringList creation(engine::Kind kind)
{
    using engine::integerColumn;
    using engine::textColumn;
    QString table = u"CREATE TABLE IF NOT EXISTS fxhj ("_s + textColumn(kind, u"fx"_s) + u", "_s +
                    textColumn(kind, u"rq"_s) + u", "_s + integerColumn(kind, u"fh"_s) + u", "_s +
                    integerColumn(kind, u"tai"_s);
    for (const QString &c : QStringList{u"hs"_s} + kSums + QStringList{u"yc"_s})
        table += u", "_s + integerColumn(kind, c);
    QStringList all{table + u", PRIMARY KEY (fx, rq, fh, tai))"_s};
    for (const QString &l : ledgers()) {
        if (kind == engine::Kind::Postgres) {
            // The server's triggers call functions of the same statements.
            // The rows a statement adds or removes (a document's ledger
            // rows) are summed at once, once the statement is done; a row
            // changed is counted out and in by itself.
            const QString slot = engine::counterSlot(kind);
            all << engine::statementTriggers(u"fxhj_count_"_s + l + u"_rows"_s, u"fxhj_"_s + l, l,
                                             countRows(l, u"added"_s, QString(), slot),
                                             countRows(l, u"removed"_s, u"-"_s, slot))
                << engine::triggerFunction(u"fxhj_count_"_s + l,
                                           countRow(kind, l, u"OLD"_s, u"-"_s) + u";\n"_s +
                                               countRow(kind, l, u"NEW"_s, u""_s) +
                                               u";\nRETURN NULL;"_s)
                << u"CREATE OR REPLACE TRIGGER fxhj_"_s + l +
                       u" AFTER UPDATE OF "_s + watched(l) + u" ON "_s + l +
                       u" FOR EACH ROW EXECUTE FUNCTION fxhj_count_"_s + l + u"()"_s;
            continue;
        }
        all << u"CREATE TRIGGER IF NOT EXISTS fxhj_"_s + l + u"_added AFTER INSERT ON "_s + l +
                   u" BEGIN "_s + countRow(kind, l, u"NEW"_s, u""_s) + u"; END"_s
            << u"CREATE TRIGGER IF NOT EXISTS fxhj_"_s + l + u"_removed AFTER DELETE ON "_s + l +
                   u" BEGIN "_s + countRow(kind, l, u"OLD"_s, u"-"_s) + u"; END"_s
            << u"CREATE TRIGGER IF NOT EXISTS fxhj_"_s + l + u"_changed AFTER UPDATE OF "_s +
                   watched(l) + u" ON "_s + l + u" BEGIN "_s + countRow(kind, l, u"OLD"_s, u"-"_s) +
                   u"; "_s + countRow(kind, l, u"NEW"_s, u""_s) + u"; END"_s;
    }
    return all;
}

QStringList sqliteTriggerNames()
{
    QStringList names;
    for (const QString &l : ledgers())
        for (const QString &what : {u"added"_s, u"removed"_s, u"changed"_s})
            names << u"fxhj_"_s + l + u"_"_s + what;
    return names;
}

QStringList filling()
{
    QStringList all{u"DELETE FROM fxhj"_s};
    for (const QString &l : ledgers())
        all << countRows(l, l, QString(), u"0"_s);
    return all;
}

QString totalsStatement(Sign sign, bool ranged)
{
    QStringList values;
    for (const QString &c : QStringList{u"hs"_s} + kSums + QStringList{u"yc"_s})
        // A server sums whole numbers into a wider type: back to 64 bits.
        values << u"CAST(coalesce(sum("_s + c + u"), 0) AS BIGINT) AS "_s + c;
    QString statement = u"SELECT "_s + values.join(u", "_s) + u" FROM fxhj WHERE fx = ?"_s;
    if (sign == Sign::Positive)
        statement += u" AND fh = 1"_s;
    else if (sign == Sign::Negative)
        statement += u" AND fh = -1"_s;
    if (ranged)
        statement += u" AND rq >= ? AND rq <= ?"_s;
    return statement;
}

}  // namespace ledgertotals
