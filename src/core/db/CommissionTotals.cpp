#include "core/db/CommissionTotals.h"

using namespace Qt::Literals::StringLiterals;

namespace commissiontotals {

namespace {

// The rates a ledger row is counted at: an amount per unit, a rate on the
// amount, and 1 when a goods row stood behind them (0 when none did).
struct Rates {
    QString slt, jet, hs;
};

// The goods row `g` joined as the first of the article `x` (its code, name
// and unit), as posting finds it.
QString firstGoodsRow(const QString &x)
{
    return u"LEFT JOIN sp g ON g.id = (SELECT min(s.id) FROM sp s WHERE s.ppgg = "_s + x +
           u".ppgg AND s.txm = "_s + x + u".txm AND s.dw = "_s + x + u".dw)"_s;
}

const Rates kPresent{u"coalesce(g.slt, 0)"_s, u"coalesce(g.jet, 0)"_s,
                     u"CASE WHEN g.id IS NULL THEN 0 ELSE 1 END"_s};
const Rates kThen{u"c.slt"_s, u"c.jet"_s, u"c.hs"_s};
// The changed article's rates when it is one, else the present ones.
const Rates kCounted{u"coalesce(c.slt, g.slt, 0)"_s, u"coalesce(c.jet, g.jet, 0)"_s,
                     u"coalesce(c.hs, CASE WHEN g.id IS NULL THEN 0 ELSE 1 END)"_s};

// A product whose factors pass this is below 2^63 / 100, so that a day's
// products of one handler sum without leaving the 64-bit range. Larger ones
// (absurd rates or amounts) are left to the statistics' own statement.
QString fits(const QString &a, const QString &b)
{
    return u"("_s + b + u" = 0 OR abs("_s + a + u") <= 92233720368547758 / abs("_s + b + u"))"_s;
}

// What the ledger row `f` earns at the rates: sltc, jetc, hs, yc.
QStringList earned(const QString &f, const Rates &r)
{
    const QString ok = fits(f + u".sl"_s, r.slt) + u" AND "_s + fits(f + u".je"_s, r.jet);
    return {u"CASE WHEN "_s + ok + u" THEN dmul("_s + f + u".sl, "_s + r.slt + u") ELSE 0 END"_s,
            u"CASE WHEN "_s + ok + u" THEN dmul("_s + f + u".je, "_s + r.jet + u") ELSE 0 END"_s,
            r.hs, u"CASE WHEN "_s + ok + u" THEN 0 ELSE 1 END"_s};
}

const QStringList kCounts{u"sltc"_s, u"jetc"_s, u"hs"_s, u"yc"_s};

// "INSERT … ON CONFLICT" adding the selected counts (day, handler and the
// four counts) to the day's and handler's, in the row `slot`.
QString addTo(const QString &slot, const QString &select)
{
    QStringList sets;
    for (const QString &c : kCounts)
        sets << c + u" = xstc."_s + c + u" + excluded."_s + c;
    return u"INSERT INTO xstc (rq, jsr, sltc, jetc, hs, yc, tai) SELECT s.*, "_s + slot +
           u" FROM ("_s + select +
           u") AS s WHERE true ON CONFLICT (rq, jsr, tai) DO UPDATE SET "_s + sets.join(u", "_s);
}

// One ledger row `x` (NEW or OLD in a trigger) counted in or out.
QString countRow(engine::Kind kind, const QString &x, const QString &sign)
{
    QStringList values;
    for (const QString &e : earned(x, kCounted))
        values << sign + u"("_s + e + u")"_s;
    return addTo(engine::counterSlot(kind), u"SELECT "_s + x + u".rq, "_s + x + u".jsr, "_s + values.join(u", "_s) +
                 u" FROM (SELECT 1 AS one) AS o LEFT JOIN xstc_changed c ON c.txm = "_s + x +
                 u".txm AND c.ppgg = "_s + x + u".ppgg AND c.dw = "_s + x + u".dw "_s +
                 firstGoodsRow(x));
}

// The rows of a transition table (the ledger rows a statement added or
// removed) counted in or out at once, per day and handler.
QString countRows(engine::Kind kind, const QString &rows, const QString &sign)
{
    QStringList values;
    for (const QString &e : earned(u"x"_s, kCounted))
        values << sign + u"sum("_s + e + u")"_s;
    return addTo(engine::counterSlot(kind),
                 u"SELECT x.rq, x.jsr, "_s + values.join(u", "_s) + u" FROM "_s + rows +
                     u" x LEFT JOIN xstc_changed c ON c.txm = x.txm AND c.ppgg = x.ppgg"
                     " AND c.dw = x.dw "_s +
                     firstGoodsRow(u"x"_s) + u" GROUP BY x.rq, x.jsr"_s);
}

// Marks the article `x` of a goods row about to change, with the rates its
// sales are counted at now, unless it has no sales or is marked already.
QString markArticle(const QString &x)
{
    return u"INSERT INTO xstc_changed (txm, ppgg, dw, slt, jet, hs) SELECT "_s + x + u".txm, "_s +
           x + u".ppgg, "_s + x + u".dw, "_s + kPresent.slt + u", "_s + kPresent.jet + u", "_s +
           kPresent.hs + u" FROM (SELECT 1 AS one) AS o "_s + firstGoodsRow(x) +
           u" WHERE EXISTS (SELECT 1 FROM xsfx f WHERE f.txm = "_s + x + u".txm AND f.ppgg = "_s +
           x + u".ppgg AND f.dw = "_s + x +
           u".dw) ON CONFLICT (txm, ppgg, dw) DO NOTHING"_s;
}

// Per day and handler (or per handler alone), the changed articles' rows'
// difference between what they earn now and what they were counted at.
QString changedDifference(const QString &groupColumns, const QString &where)
{
    const QStringList now = earned(u"f"_s, kPresent);
    const QStringList then = earned(u"f"_s, kThen);
    QStringList values;
    for (int i = 0; i < kCounts.size(); ++i)
        values << u"sum("_s + now[i] + u") - sum("_s + then[i] + u") AS "_s + kCounts[i];
    // The few changed articles lead, and their rows are found by article:
    // CROSS JOIN keeps SQLite from walking the range's rows first (it knows
    // no table sizes); other engines read it as the plain join it is.
    return u"SELECT "_s + groupColumns + u", "_s + values.join(u", "_s) +
           u" FROM xstc_changed c CROSS JOIN xsfx f "_s + firstGoodsRow(u"c"_s) +
           (where.isEmpty() ? u" WHERE "_s : where + u" AND "_s) +
           u"f.txm = c.txm AND f.ppgg = c.ppgg AND f.dw = c.dw GROUP BY "_s + groupColumns;
}

}  // namespace

QStringList creation(engine::Kind kind)
{
    using engine::integerColumn;
    using engine::textColumn;
    QStringList all{
        u"CREATE TABLE IF NOT EXISTS xstc ("_s + textColumn(kind, u"rq"_s) + u", "_s +
            textColumn(kind, u"jsr"_s) + u", "_s + integerColumn(kind, u"sltc"_s) + u", "_s +
            integerColumn(kind, u"jetc"_s) + u", "_s + integerColumn(kind, u"hs"_s) + u", "_s +
            integerColumn(kind, u"yc"_s) + u", "_s + integerColumn(kind, u"tai"_s) +
            u", PRIMARY KEY (rq, jsr, tai))"_s,
        u"CREATE TABLE IF NOT EXISTS xstc_changed ("_s + textColumn(kind, u"txm"_s) + u", "_s +
            textColumn(kind, u"ppgg"_s) + u", "_s + textColumn(kind, u"dw"_s) + u", "_s +
            integerColumn(kind, u"slt"_s) + u", "_s + integerColumn(kind, u"jet"_s) + u", "_s +
            integerColumn(kind, u"hs"_s) + u", PRIMARY KEY (txm, ppgg, dw))"_s};
    const QString changed = u"OLD.txm <> NEW.txm OR OLD.ppgg <> NEW.ppgg OR OLD.dw <> NEW.dw"
                            " OR OLD.slt <> NEW.slt OR OLD.jet <> NEW.jet"_s;
    if (kind == engine::Kind::Postgres) {
        // The server's triggers call functions of the same statements. The
        // rows a statement adds or removes (a document's ledger rows) are
        // counted at once when it is done; a row changed by itself.
        all << engine::statementTriggers(u"xstc_count_sales"_s, u"xstc_sales"_s, u"xsfx"_s,
                                         countRows(kind, u"added"_s, u"+"_s),
                                         countRows(kind, u"removed"_s, u"-"_s))
            << engine::triggerFunction(u"xstc_count_sale"_s,
                                       countRow(kind, u"OLD"_s, u"-"_s) + u";\n"_s +
                                           countRow(kind, u"NEW"_s, u"+"_s) + u";\nRETURN NULL;"_s)
            << u"CREATE OR REPLACE TRIGGER xstc_sale AFTER UPDATE OF rq, jsr,"
               " txm, ppgg, dw, sl, je ON xsfx FOR EACH ROW EXECUTE FUNCTION xstc_count_sale()"_s
            << engine::triggerFunction(
                   u"xstc_mark_goods"_s,
                   u"IF TG_OP = 'INSERT' THEN "_s + markArticle(u"NEW"_s) +
                       u"; RETURN NEW; END IF;\n"
                       "IF TG_OP = 'DELETE' THEN "_s +
                       markArticle(u"OLD"_s) +
                       u"; RETURN OLD; END IF;\n"
                       "IF "_s +
                       changed + u" THEN "_s + markArticle(u"OLD"_s) + u"; "_s +
                       markArticle(u"NEW"_s) + u"; END IF;\nRETURN NEW;"_s)
            << u"CREATE OR REPLACE TRIGGER xstc_goods BEFORE INSERT OR DELETE OR UPDATE OF txm,"
               " ppgg, dw, slt, jet ON sp FOR EACH ROW EXECUTE FUNCTION xstc_mark_goods()"_s;
        return all;
    }
    all << u"CREATE TRIGGER IF NOT EXISTS xstc_sale_added AFTER INSERT ON xsfx BEGIN "_s +
               countRow(kind, u"NEW"_s, u"+"_s) + u"; END"_s
        << u"CREATE TRIGGER IF NOT EXISTS xstc_sale_removed AFTER DELETE ON xsfx BEGIN "_s +
               countRow(kind, u"OLD"_s, u"-"_s) + u"; END"_s
        << u"CREATE TRIGGER IF NOT EXISTS xstc_sale_changed AFTER UPDATE OF rq, jsr, txm, ppgg,"
           " dw, sl, je ON xsfx BEGIN "_s +
               countRow(kind, u"OLD"_s, u"-"_s) + u"; "_s + countRow(kind, u"NEW"_s, u"+"_s) +
               u"; END"_s
        << u"CREATE TRIGGER IF NOT EXISTS xstc_goods_added BEFORE INSERT ON sp BEGIN "_s +
               markArticle(u"NEW"_s) + u"; END"_s
        << u"CREATE TRIGGER IF NOT EXISTS xstc_goods_removed BEFORE DELETE ON sp BEGIN "_s +
               markArticle(u"OLD"_s) + u"; END"_s
        << u"CREATE TRIGGER IF NOT EXISTS xstc_goods_changed BEFORE UPDATE OF txm, ppgg, dw, slt,"
           " jet ON sp WHEN "_s +
               changed + u" BEGIN "_s + markArticle(u"OLD"_s) + u"; "_s + markArticle(u"NEW"_s) +
               u"; END"_s;
    return all;
}

QStringList tableNames()
{
    return {u"xstc"_s, u"xstc_changed"_s};
}

QStringList sqliteTriggerNames()
{
    return {u"xstc_sale_added"_s,  u"xstc_sale_removed"_s,  u"xstc_sale_changed"_s,
            u"xstc_goods_added"_s, u"xstc_goods_removed"_s, u"xstc_goods_changed"_s};
}

QStringList filling()
{
    QStringList values;
    for (const QString &e : earned(u"f"_s, kPresent))
        values << u"sum("_s + e + u")"_s;
    return {u"DELETE FROM xstc"_s, u"DELETE FROM xstc_changed"_s,
            addTo(u"0"_s, u"SELECT f.rq, f.jsr, "_s + values.join(u", "_s) + u" FROM xsfx f "_s +
                              firstGoodsRow(u"f"_s) + u" GROUP BY f.rq, f.jsr"_s)};
}

QString earnedStatement(const QString &where)
{
    QStringList values, totals;
    for (const QString &c : kCounts) {
        values << u"sum(f."_s + c + u") AS "_s + c;
        // A server sums whole numbers into a wider type: back to 64 bits.
        totals << u"CAST(sum(f."_s + c + u") AS BIGINT) AS "_s + c;
    }
    const QString counted = u"SELECT f.jsr, "_s + values.join(u", "_s) + u" FROM xstc f"_s + where +
                            u" GROUP BY f.jsr"_s;
    return u"SELECT f.jsr AS yuangong, "_s + totals.join(u", "_s) + u" FROM ("_s + counted +
           u" UNION ALL "_s + changedDifference(u"f.jsr"_s, where) +
           u") AS f GROUP BY f.jsr ORDER BY f.jsr COLLATE PINYIN"_s;
}

QStringList settling()
{
    // Seldom, and in the shop's own row: no counter waits on another for it.
    return {addTo(u"0"_s, changedDifference(u"f.rq, f.jsr"_s, QString())),
            u"DELETE FROM xstc_changed"_s};
}

void settle(const QSqlDatabase &db)
{
    if (!sql::exists(db, u"SELECT 1 FROM xstc_changed"_s))
        return;
    for (const QString &statement : settling())
        sql::exec(db, statement);
}

qint64 changedArticles(const QSqlDatabase &db)
{
    return sql::scalar(db, u"SELECT count(*) FROM xstc_changed"_s).toLongLong();
}

}  // namespace commissiontotals
