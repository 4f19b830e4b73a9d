/*
 * Stock-changing actions on the goods table `sp`: zeroing the listed goods, converting an article
 * into another unit, and keeping and running the assembly and splitting recipes, whose rows live
 * in `zu` or `chai` with `spid1` the whole, `spid2` the part, `xs` the coefficient and `sl` the
 * part quantity. Each action checks the typed fields first and refuses with an outcome naming the
 * field to focus, before anything is written. Actions that move stock read each goods row through
 * `stockOf`, which locks it until the transaction ends, then write the new quantity and value
 * through `moveStock`. Conversion and runs retry their whole transaction on conflicts, and a
 * DbError becomes a failed outcome.
 */
#include "core/stock/StockTools.h"

#include "core/db/Engine.h"
#include "core/db/Sql.h"
#include "core/documents/StockRules.h"

using namespace Qt::StringLiterals;

namespace stocktools {

namespace {

// A typed number as the windows use it: more than two decimals become the
// "0.00" form first. Invalid when it is not a number.
Decimal typed(const QString &text)
{
    const QString t = text.trimmed();
    // Blank or spaces-only text gives a default Decimal without parsing.
    if (t.isEmpty())
        return Decimal();
    return Decimal::parse(decimaltext::rewriteTo2IfLonger(t));
}

QString notANumber(const QString &caption)
{
    return caption + u"不是有效的数字！"_s;
}

// A goods row's id with its stock as read under lock; `moveStock` writes back to this id from
// these values.
struct Row {
    qint64 id = 0;
    stockrules::Stock stock;
};

// The goods row of an id, read inside the action's transaction and held
// until it ends (other counters post meanwhile).
std::optional<Row> stockOf(const QSqlDatabase &db, qint64 id)
{
    // The engine's locking clause is appended so that other counters posting on the same row wait
    // until this transaction ends; a missing id gives nothing.
    sql::Query q = sql::exec(
        db, u"SELECT kcsl, kcjg, kcje FROM sp WHERE id = ?"_s + engine::lockedForUpdate(engine::of(db)),
        {id});
    if (!q.next())
        return std::nullopt;
    Row r;
    r.id = id;
    r.stock = {Decimal::fromUnits(q.toLongLong(0)), Decimal::fromUnits(q.toLongLong(1)),
               Decimal::fromUnits(q.toLongLong(2))};
    return r;
}

// The row's quantity moved by `change` and revalued at its own unit price.
void moveStock(const QSqlDatabase &db, const Row &row, const Decimal &change)
{
    // Only `kcsl` and `kcje` are written; the unit price `kcjg` stays as it was. A result out of
    // range throws, so the caller returns before its commit.
    const stockrules::Stock after = stockrules::afterMovement(row.stock, change);
    if (!after.quantity.isValid() || !after.value.isValid())
        throw DbError(u"库存数值超出范围"_s);
    sql::exec(db, u"UPDATE sp SET kcsl = ?, kcje = ? WHERE id = ?"_s,
              {qint64(after.quantity.units()), qint64(after.value.units()), row.id});
}

}  // namespace

// ---- Zeroing --------------------------------------------------------------------------

Zeroed zeroListed(const QSqlDatabase &db, const goods::Filter &listed)
{
    Zeroed z;
    try {
        Transaction tx(db);
        // An empty filter zeroes every goods row; otherwise the listed filter's condition and
        // binds choose them.
        QString s = u"UPDATE sp SET kcsl = 0, kcje = 0"_s;
        if (!listed.where.isEmpty())
            s += u" WHERE "_s + listed.where;
        z.zeroed = sql::exec(db, s, listed.binds).numRowsAffected();
        tx.commit();
    } catch (const DbError &e) {
        // On failure nothing is reported as zeroed, whatever the statement had counted.
        z.outcome = ::Outcome<QString>::failed(e.message());
        z.zeroed = 0;
    }
    return z;
}

// ---- Unit conversion --------------------------------------------------------------------

Decimal conversionTotal(const QString &quantity, const QString &base)
{
    const Decimal q = typed(quantity);
    const Decimal b = typed(base);
    if (!q.isValid() || !b.isValid())
        return Decimal::invalid();
    // The same total `convert` adds to the target: quantity 2 at base 12 gives 24.00.
    return (q * b).roundedTo2();
}

Converted convert(const QSqlDatabase &db, const ConversionInput &in)
{
    using F = ConversionField;
    Converted c;
    // A refusal ends the try: false, with the outcome in c.
    auto refuse = [&c](const QString &message, F focus) {
        c.outcome = ::Outcome<F>::refused(Severity::Info, message, focus);
        return false;
    };
    try {
        const bool done = sql::retryingConflicts([&] {
            Transaction tx(db);
            const std::optional<Row> source = stockOf(db, in.sourceId);
            if (!source) {
                // A missing source or one with no stock closes the conversion window, since
                // nothing of it is left to convert.
                c.closeWindow = true;
                return refuse(u"当前商品已不存在，不可换算！"_s, F::None);
            }
            if (source->stock.quantity.isZero()) {
                c.closeWindow = true;
                return refuse(u"当前商品数量为0，不可换算！"_s, F::None);
            }
            if (in.targetName.trimmed().isEmpty())
                return refuse(u"换算商品不可为空！"_s, F::TargetName);
            if (in.sourceUnit.trimmed() == in.targetUnit.trimmed())
                return refuse(u"计量单位相同，不可转换！"_s, F::SourceUnit);
            const Decimal base = typed(in.base);
            if (!base.isValid())
                return refuse(notANumber(u"换算基数"_s), F::Base);
            if (base.isZero())
                return refuse(u"换算基数不可为0！"_s, F::Base);
            const Decimal quantity = typed(in.quantity);
            if (!quantity.isValid())
                return refuse(notANumber(u"换算数量"_s), F::Quantity);
            if (quantity.isZero())
                return refuse(u"换算数量不可为0"_s, F::Quantity);
            // Quantity 2 at base 12 takes 2 from the source and gives 24.00 to the target.
            const Decimal total = (quantity * base).roundedTo2();
            if (!total.isValid())
                throw DbError(u"库存数值超出范围"_s);

            // The source loses the typed quantity in its own unit, revalued at its own price.
            moveStock(db, *source, -quantity);

            // The lowest id wins when the catalogue holds several rows of the same code, name and
            // unit.
            sql::Query found = sql::exec(
                db, u"SELECT id FROM sp WHERE txm = ? AND ppgg = ? AND dw = ? ORDER BY id LIMIT 1"_s,
                {in.targetCode, in.targetName, in.targetUnit});
            if (found.next()) {
                const qint64 id = found.toLongLong(0);
                // The lookup is closed before the target is locked and updated by further
                // statements.
                found.finish();
                moveStock(db, *stockOf(db, id), total);
                c.targetId = id;
            } else {
                found.finish();
                // A new target gets the unknown category, the converted total as stock, and zero
                // price and value.
                c.targetId = sql::insert(db,
                                       u"INSERT INTO sp (lb, txm, ppgg, dw, kcsl, kcjg, kcje)"
                                       " VALUES (?, ?, ?, ?, ?, 0, 0)"_s,
                                       {stockrules::unknownCategory(), in.targetCode, in.targetName,
                                        in.targetUnit, qint64(total.units())});
            }
            tx.commit();
            return true;
        });
        // A refusal: nothing was committed, and the outcome is already in `c`.
        if (!done)
            return c;
    } catch (const DbError &e) {
        c.outcome = ::Outcome<F>::failed(e.message());
        c.targetId = 0;
        return c;
    }
    // The target is looked up only after a successful commit.
    c.target = goods::sameArticle(in.targetName, in.targetCode, in.targetUnit, engine::of(db));
    return c;
}

// ---- Assembly and splitting ---------------------------------------------------------------

const RecipeDescriptor &recipeDescriptor(RecipeKind kind)
{
    // `wholeSign` +1 adds wholes and consumes parts; -1 takes wholes and adds parts. Any kind
    // other than Assembly gets the splitting descriptor.
    static const RecipeDescriptor assembly{RecipeKind::Assembly,     u"zu"_s, 1,
                                           u"组装而成的整件不可为空！"_s, u"组装数量不可为零！"_s,
                                           u"组装所需的零件不可为空！"_s, u"组装系数不可为零！"_s};
    static const RecipeDescriptor splitting{RecipeKind::Splitting,    u"chai"_s, -1,
                                            u"拆分所需的整件不可为空！"_s, u"拆分数量不可为零！"_s,
                                            u"拆分而成的零件不可为空！"_s, u"拆分系数不可为零！"_s};
    return kind == RecipeKind::Assembly ? assembly : splitting;
}

QString partIsWholeMessage()
{
    return u"零件不可跟整件相同！"_s;
}

QString noPartsMessage()
{
    return u"零件不可为空！"_s;
}

QString nothingToRemoveMessage()
{
    return u"当前无数据，不可删除！"_s;
}

QString recipeStatement(const RecipeDescriptor &d)
{
    // The recipe's rows with their parts' goods rows where those still exist.
    const QString &t = d.table;
    // The LEFT JOIN keeps recipe rows whose part goods row was deleted, with empty goods columns;
    // rows come in the order of entry. Its one bind is the whole's id.
    return u"SELECT sp.txm, sp.ppgg, sp.dw, sp.kcsl AS kc, "_s + t + u".xs, "_s + t + u".sl, "_s +
           t + u".spid2, "_s + t + u".id FROM "_s + t + u" LEFT JOIN sp ON sp.id = "_s + t +
           u".spid2 WHERE "_s + t + u".spid1 = ? ORDER BY "_s + t + u".id"_s;
}

int partCount(const QSqlDatabase &db, const RecipeDescriptor &d, qint64 wholeId)
{
    return sql::scalar(db, u"SELECT count(*) FROM "_s + d.table + u" WHERE spid1 = ?"_s, {wholeId})
        .toInt();
}

namespace {

using F = RecipeField;

RecipeOutcome refused(const QString &message, F focus = F::None,
                      Severity severity = Severity::Info)
{
    return RecipeOutcome::refused(severity, message, focus);
}

// The quantity field's value, or the refusal it calls for.
std::optional<RecipeOutcome> checkQuantity(const RecipeDescriptor &d, const Decimal &quantity,
                                           const QString &caption)
{
    if (!quantity.isValid())
        return refused(notANumber(caption), F::Quantity);
    if (quantity.isZero())
        return refused(d.quantityZero, F::Quantity);
    return std::nullopt;
}

QString quantityCaption(const RecipeDescriptor &d)
{
    return d.kind == RecipeKind::Assembly ? u"组装数量"_s : u"拆分数量"_s;
}

QString coefficientCaption(const RecipeDescriptor &d)
{
    return d.kind == RecipeKind::Assembly ? u"组装系数"_s : u"拆分系数"_s;
}

void writeQuantities(const QSqlDatabase &db, const RecipeDescriptor &d, qint64 wholeId,
                     const Decimal &quantity)
{
    // Every part quantity becomes its coefficient times the run quantity: coefficient 2 and
    // quantity 3 give `sl` 6.
    sql::exec(db, u"UPDATE "_s + d.table + u" SET sl = dmul(xs, ?) WHERE spid1 = ?"_s,
              {qint64(quantity.units()), wholeId});
}

}  // namespace

RecipeOutcome setQuantity(const QSqlDatabase &db, const RecipeDescriptor &d, qint64 wholeId,
                          const QString &quantity)
{
    const Decimal q = typed(quantity);
    if (!q.isValid())
        return refused(notANumber(quantityCaption(d)), F::Quantity);
    // No whole chosen yet: nothing is written and nothing refused, though an invalid quantity was
    // still refused above.
    if (wholeId <= 0)
        return {};
    try {
        Transaction tx(db);
        writeQuantities(db, d, wholeId, q);
        tx.commit();
    } catch (const DbError &e) {
        return RecipeOutcome::failed(e.message());
    }
    return {};
}

RecipeOutcome addPart(const QSqlDatabase &db, const RecipeDescriptor &d, qint64 wholeId,
                      const QString &quantity, qint64 partId, const QString &coefficient)
{
    if (wholeId <= 0)
        return refused(d.wholeMissing, F::WholeCode);
    const Decimal q = typed(quantity);
    if (auto refusal = checkQuantity(d, q, quantityCaption(d)))
        return *refusal;
    if (partId <= 0)
        return refused(d.partMissing, F::PartCode);
    // A part already in the recipe is not refused here; adding it again gives it a second row.
    if (partId == wholeId)
        return refused(partIsWholeMessage(), F::PartCode);
    const Decimal xs = typed(coefficient);
    if (!xs.isValid())
        return refused(notANumber(coefficientCaption(d)), F::Coefficient);
    if (xs.isZero())
        return refused(d.coefficientZero, F::Coefficient);
    // The same product `writeQuantities` stores, so a new row agrees with a later rewrite.
    const Decimal sl = q * xs;
    if (!sl.isValid())
        return RecipeOutcome::failed(u"库存数值超出范围"_s);
    try {
        Transaction tx(db);
        sql::exec(db,
                  u"INSERT INTO "_s + d.table + u" (spid1, spid2, xs, sl) VALUES (?, ?, ?, ?)"_s,
                  {wholeId, partId, qint64(xs.units()), qint64(sl.units())});
        tx.commit();
    } catch (const DbError &e) {
        return RecipeOutcome::failed(e.message());
    }
    return {};
}

RecipeOutcome removePart(const QSqlDatabase &db, const RecipeDescriptor &d, qint64 wholeId,
                         qint64 partId)
{
    try {
        Transaction tx(db);
        // Only the earliest row of that part goes, so a part added twice needs two removals; no
        // row at all gives a warning.
        const QVariant first =
            sql::scalar(db, u"SELECT min(id) FROM "_s + d.table + u" WHERE spid1 = ? AND spid2 = ?"_s,
                        {wholeId, partId});
        if (first.isNull())
            return refused(nothingToRemoveMessage(), F::None, Severity::Warning);
        sql::exec(db, u"DELETE FROM "_s + d.table + u" WHERE id = ?"_s, {first});
        tx.commit();
    } catch (const DbError &e) {
        return RecipeOutcome::failed(e.message());
    }
    return {};
}

RecipeOutcome run(const QSqlDatabase &db, const RecipeDescriptor &d, qint64 wholeId,
                  const QString &quantity)
{
    if (wholeId <= 0)
        return refused(d.wholeMissing, F::WholeCode);
    const Decimal q = typed(quantity);
    if (auto refusal = checkQuantity(d, q, quantityCaption(d)))
        return *refusal;
    try {
        return sql::retryingConflicts([&]() -> RecipeOutcome {
            Transaction tx(db);
            const std::optional<Row> whole = stockOf(db, wholeId);
            if (!whole)
                return refused(d.wholeMissing, F::WholeCode);
            // A recipe with no rows is refused before any stock moves.
            if (partCount(db, d, wholeId) == 0)
                return refused(noPartsMessage());
            // The recipe's quantities always follow the quantity run.
            writeQuantities(db, d, wholeId, q);
            moveStock(db, *whole, d.wholeSign > 0 ? q : -q);

            struct Part {
                qint64 id;
                Decimal sl;
            };
            std::vector<Part> parts;
            // The part rows are read whole and the query finished before any part row is locked or
            // updated.
            sql::Query rows = sql::exec(
                db, u"SELECT spid2, sl FROM "_s + d.table + u" WHERE spid1 = ? ORDER BY id"_s, {wholeId});
            while (rows.next())
                parts.push_back({rows.toLongLong(0), Decimal::fromUnits(rows.toLongLong(1))});
            rows.finish();
            for (const Part &p : parts) {
                const std::optional<Row> part = stockOf(db, p.id);
                if (!part)
                    continue;  // its goods row was deleted
                // Assembly with quantity 3 and coefficient 2 gives the whole +3 and the part -6;
                // splitting gives the whole -3 and the part +6.
                moveStock(db, *part, d.wholeSign > 0 ? -p.sl : p.sl);
            }
            tx.commit();
            return {};
        });
    } catch (const DbError &e) {
        return RecipeOutcome::failed(e.message());
    }
}

}  // namespace stocktools
