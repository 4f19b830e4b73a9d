/*
 * Reads, checks and writes the articles of sp, and builds the conditions and statements that the
 * goods lists and pickers run. A save goes through readInput(), which trims the texts, refuses the
 * first empty required field or unreadable number and derives kcje. bindsOf() then lays the values
 * out in the column order of the INSERT and UPDATE statements. Every write runs in a Transaction
 * and calls commissiontotals::settle() before commit; all of them except generateCodes() turn a
 * DbError into a failed outcome. The Filter builders return a condition with positional binds,
 * which alsoShowing(), listStatement(), listQuery() and stockTotals() combine into statements.
 */
#include "core/masterdata/Goods.h"

#include "core/db/CommissionTotals.h"
#include "core/db/Schema.h"
#include "core/db/Snapshot.h"
#include "core/db/TextSearch.h"
#include "core/masterdata/Pinyin.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace goods {

namespace {

// Texts are bound as empty rather than NULL: the columns hold '' when empty.
QString stored(const QString &text)
{
    const QString t = text.trimmed();
    // Trimming a null text leaves it null, and binding that would send NULL, so a null result is
    // swapped for the empty literal.
    return t.isNull() ? QStringLiteral("") : t;
}

Decimal decimalAt(const Snapshot &rows, int row, const char *column)
{
    // Amounts are kept as integer units and rebuilt with Decimal::fromUnits(); a NULL value
    // converts to 0 units.
    return Decimal::fromUnits(rows.value(row, QString::fromLatin1(column)).toLongLong());
}

QString textAt(const Snapshot &rows, int row, const char *column)
{
    return rows.value(row, QString::fromLatin1(column)).toString();
}

// The operand of a LIKE that finds `text` anywhere: its own % _ and \ are
// taken literally.
QString anywhere(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'%';
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    escaped += u'%';
    return escaped;
}

QString like(const char *column)
{
    return sql::containsCondition(QString::fromLatin1(column));
}

// The values of a save, read and checked; the message of the first refusal.
struct Values {
    // readInput() returns at the first refusal, so the fields after that check keep their defaults
    // and must not be used when this is not ok.
    Outcome refusal;
    QString lb, ppgg, txm, dw, ms, bz;
    // Held in numberFields() order (jj, xjpf, xjls, slt, jet, kcsl, kcjg); bindsOf() and the
    // indices 5 and 6 used for kcsl and kcjg depend on that order.
    Decimal numbers[7];
    Decimal kcje;
};

Values readInput(const Input &in)
{
    Values v;
    v.lb = stored(in.lb);
    v.ppgg = stored(in.ppgg);
    v.txm = stored(in.txm);
    v.dw = stored(in.dw);
    v.ms = stored(in.ms);
    v.bz = stored(in.bz);
    // The texts are checked in this order and the first empty one refuses and takes the focus;
    // with both the name and the unit empty, only the name's message is shown.
    const struct {
        const QString &text;
        Field field;
        const char *message;
    } required[] = {
        {v.lb, Field::Lb, "类别不可为空！"},
        {v.ppgg, Field::Ppgg, "商品名称不可为空！"},
        {v.txm, Field::Txm, "商品编码不可为空！"},
        {v.dw, Field::Dw, "计量单位不可为空！"},
    };
    for (const auto &r : required)
        if (r.text.isEmpty()) {
            v.refusal = Outcome::of(::Outcome<Field>::refused(Severity::Info,
                                                              QString::fromUtf8(r.message), r.field));
            return v;
        }
    const auto &fields = numberFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // The text is tidied before parsing, so more than two decimals are read in their rounded
        // form. A field that is empty after trimming becomes Decimal() instead of being refused.
        const QString text = tidyNumber(in.*(fields[i].text)).trimmed();
        const Decimal d = text.isEmpty() ? Decimal() : Decimal::parse(text);
        if (!d.isValid()) {
            v.refusal = Outcome::of(::Outcome<Field>::refused(
                Severity::Info, fields[i].caption + QStringLiteral("必须是数字！"), fields[i].field));
            return v;
        }
        v.numbers[i] = d;
    }
    // numberFields() lists kcsl and kcjg last.
    v.kcje = stockValue(v.numbers[5], v.numbers[6]);
    // This refusal happens when kcsl × kcjg does not fit; the focus goes to the kcsl field.
    if (!v.kcje.isValid())
        v.refusal = Outcome::of(::Outcome<Field>::refused(
            Severity::Info, QStringLiteral("库存金额超出范围！"), Field::Kcsl));
    return v;
}

sql::Binds bindsOf(const Values &v)
{
    // The bind order follows the columns of both statements: four texts, the seven numbers as
    // integer units, kcje, ms and bz, fourteen binds in all.
    sql::Binds b{v.lb, v.ppgg, v.txm, v.dw};
    for (const Decimal &d : v.numbers)
        b.push_back(qint64(d.units()));
    b.push_back(qint64(v.kcje.units()));
    b.push_back(v.ms);
    b.push_back(v.bz);
    return b;
}

Outcome failed(const DbError &e)
{
    return Outcome::of(::Outcome<Field>::failed(e.message()));
}

}  // namespace

Article articleAt(const Snapshot &rows, int row)
{
    Article a;
    // Each value is read by its column name, so any statement that selects sp's columns works
    // whatever their order.
    a.id = rows.value(row, QStringLiteral("id")).toLongLong();
    a.lb = textAt(rows, row, "lb");
    a.ppgg = textAt(rows, row, "ppgg");
    a.txm = textAt(rows, row, "txm");
    a.dw = textAt(rows, row, "dw");
    a.jj = decimalAt(rows, row, "jj");
    a.xjpf = decimalAt(rows, row, "xjpf");
    a.xjls = decimalAt(rows, row, "xjls");
    a.slt = decimalAt(rows, row, "slt");
    a.jet = decimalAt(rows, row, "jet");
    a.kcsl = decimalAt(rows, row, "kcsl");
    a.kcjg = decimalAt(rows, row, "kcjg");
    a.kcje = decimalAt(rows, row, "kcje");
    a.ms = textAt(rows, row, "ms");
    a.bz = textAt(rows, row, "bz");
    return a;
}

std::optional<Article> read(const QSqlDatabase &db, qint64 id)
{
    const Snapshot rows = Snapshot::fetch(db, QStringLiteral("SELECT * FROM sp WHERE id = ?"), {id});
    if (rows.rowCount() == 0)
        return std::nullopt;
    return articleAt(rows, 0);
}

const std::vector<NumberField> &numberFields()
{
    // The order here matters. bindsOf() writes numbers[i] into the i-th number column of both
    // statements, and readInput() and update() take kcsl and kcjg as indices 5 and 6.
    static const std::vector<NumberField> fields{
        {Field::Jj, &Input::jj, "jj", QStringLiteral("采购单价")},
        {Field::Xjpf, &Input::xjpf, "xjpf", QStringLiteral("批发单价")},
        {Field::Xjls, &Input::xjls, "xjls", QStringLiteral("零售单价")},
        {Field::Slt, &Input::slt, "slt", QStringLiteral("数量提成")},
        {Field::Jet, &Input::jet, "jet", QStringLiteral("金额提成")},
        {Field::Kcsl, &Input::kcsl, "kcsl", QStringLiteral("库存数量")},
        {Field::Kcjg, &Input::kcjg, "kcjg", QStringLiteral("库存单价")},
    };
    return fields;
}

QString tidyNumber(const QString &text)
{
    return decimaltext::rewriteTo2IfLonger(text);
}

Decimal stockValue(const Decimal &kcsl, const Decimal &kcjg)
{
    // Example: kcsl 2.5 × kcjg 3.33 = 8.325, which rounds ties to even and gives 8.32.
    return (kcsl * kcjg).roundedTo2();
}

bool isDuplicate(const QSqlDatabase &db, const QString &ppgg, const QString &txm,
                 const QString &dw)
{
    // The three values are trimmed and compared through sameArticle(), using the comparison form
    // of the engine in use.
    const Filter same = sameArticle(ppgg, txm, dw, engine::of(db));
    return sql::exists(db, QStringLiteral("SELECT 1 FROM sp WHERE ") + same.where, same.binds);
}

Outcome add(const QSqlDatabase &db, const Input &in)
{
    // Refusals from the input come before any transaction is opened, so they never touch the
    // database.
    const Values v = readInput(in);
    if (!v.refusal.ok())
        return v.refusal;
    try {
        // The duplicate check and the new article see the same catalogue.
        Transaction transaction(db);
        // Returning here leaves the transaction uncommitted, so no row is added.
        if (isDuplicate(db, v.ppgg, v.txm, v.dw))
            return Outcome::of(::Outcome<Field>::refused(
                Severity::Warning, QStringLiteral("商品不可重复！"), Field::Txm));
        const qint64 id = sql::insert(
            db,
            QStringLiteral("INSERT INTO sp (lb, ppgg, txm, dw, jj, xjpf, xjls, slt, jet, kcsl,"
                           " kcjg, kcje, ms, bz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            bindsOf(v));
        // This runs inside the same transaction, so whatever it writes is committed or dropped
        // together with the new article.
        commissiontotals::settle(db);
        transaction.commit();
        return Outcome::done(id);
    } catch (const DbError &e) {
        return failed(e);
    }
}

Outcome update(const QSqlDatabase &db, qint64 id, const Input &in,
               const std::optional<ShownStock> &shown)
{
    Values v = readInput(in);
    if (!v.refusal.ok())
        return v.refusal;
    try {
        Transaction transaction(db);
        // numberFields() lists kcsl and kcjg last.
        if (shown && v.numbers[5] == shown->kcsl && v.numbers[6] == shown->kcjg) {
            // The stock is read with the clause engine::lockedForUpdate() gives for this engine,
            // inside the transaction that then writes it.
            sql::Query now = sql::exec(db,
                                       QStringLiteral("SELECT kcsl, kcjg FROM sp WHERE id = ?") +
                                           engine::lockedForUpdate(engine::of(db)),
                                       {id});
            // If the row is gone, the typed values stay; the UPDATE below then matches no row and
            // the save is refused.
            if (now.next()) {
                v.numbers[5] = Decimal::fromUnits(now.toLongLong(0));
                v.numbers[6] = Decimal::fromUnits(now.toLongLong(1));
                v.kcje = stockValue(v.numbers[5], v.numbers[6]);
                if (!v.kcje.isValid())
                    return Outcome::of(::Outcome<Field>::refused(
                        Severity::Info, QStringLiteral("库存金额超出范围！"), Field::Kcsl));
            }
        }
        sql::Binds binds = bindsOf(v);
        // The id is the fifteenth bind, the one for WHERE id = ?.
        binds.push_back(id);
        sql::Query q = sql::exec(
            db,
            QStringLiteral("UPDATE sp SET lb = ?, ppgg = ?, txm = ?, dw = ?, jj = ?, xjpf = ?,"
                           " xjls = ?, slt = ?, jet = ?, kcsl = ?, kcjg = ?, kcje = ?, ms = ?,"
                           " bz = ? WHERE id = ?"),
            binds);
        // Saving over an article that is gone must not look like success.
        if (q.numRowsAffected() != 1)
            return Outcome::of(::Outcome<Field>::refused(
                Severity::Warning, QStringLiteral("该商品已不存在，无法修改！")));
        // Settling inside the transaction commits it together with the rewritten row.
        commissiontotals::settle(db);
        transaction.commit();
        return Outcome::done(id);
    } catch (const DbError &e) {
        return failed(e);
    }
}

::Outcome<Field> remove(const QSqlDatabase &db, qint64 id)
{
    try {
        Transaction transaction(db);
        // The affected row count is not checked, so deleting an id that no longer exists still
        // counts as success.
        sql::exec(db, QStringLiteral("DELETE FROM sp WHERE id = ?"), {id});
        commissiontotals::settle(db);
        transaction.commit();
    } catch (const DbError &e) {
        return ::Outcome<Field>::failed(e.message());
    }
    // A default outcome means the delete is done.
    return {};
}

int generateCodes(const QSqlDatabase &db, const std::vector<qint64> &ids)
{
    // Nothing here catches DbError, so any failure from this point on reaches the caller before
    // the commit.
    Transaction transaction(db);
    // One prepared pair for the whole walk: a long list stays quick.
    QSqlQuery name(db);
    QSqlQuery write(db);
    name.setForwardOnly(true);
    // If either prepare fails, the exception carries the SELECT's error when it has one and
    // otherwise the UPDATE's.
    if (!name.prepare(QStringLiteral("SELECT ppgg, txm FROM sp WHERE id = ?")) ||
        !write.prepare(QStringLiteral("UPDATE sp SET txm = ? WHERE id = ?")))
        throw DbError(name.lastError().isValid() ? name.lastError() : write.lastError());
    int written = 0;
    for (qint64 id : ids) {
        name.addBindValue(id);
        if (!name.exec())
            sql::raise(db, name.lastError());
        // Ids no longer in sp are skipped without an error and are not counted.
        if (!name.next())
            continue;  // no longer there
        const QString code = pinyin::goodsCode(name.value(0).toString());
        const QString old = name.value(1).toString();
        // finish() releases the SELECT's result before the UPDATE runs and before the next id
        // executes it again.
        name.finish();
        // No write happens and nothing is counted when the name gives no code or the code is
        // already in place. Example: three ids, one deleted and one already holding its code,
        // return 1.
        if (code.isEmpty() || code == old)
            continue;
        write.addBindValue(code);
        write.addBindValue(id);
        if (!write.exec())
            sql::raise(db, write.lastError());
        ++written;
    }
    // Settling happens once, after the whole walk, in the same transaction.
    commissiontotals::settle(db);
    transaction.commit();
    return written;
}

Filter everything()
{
    return {};
}

Filter sameArticle(const QString &ppgg, const QString &txm, const QString &dw, engine::Kind kind)
{
    // The index sp_identity_nocase is made of the same three keys.
    const auto equal = [kind](const QString &column) {
        return textsearch::equalsIgnoringCase(column, kind);
    };
    // The three binds are the trimmed values in the order ppgg, txm, dw, matching the order of the
    // ? marks in the condition.
    return {equal(QStringLiteral("ppgg")) + QStringLiteral(" AND ") + equal(QStringLiteral("txm")) +
                QStringLiteral(" AND ") + equal(QStringLiteral("dw")),
            {stored(ppgg), stored(txm), stored(dw)}};
}

Filter inCategory(const QString &category)
{
    // A category name is matched by plain equality on lb, not by a contains pattern.
    if (category.isEmpty())
        return everything();
    return {QStringLiteral("lb = ?"), {category}};
}

Filter search(const QString &text)
{
    // Texts that textsearch::canSearch() rejects fall back to the LIKE filter; the header
    // describes these as the ones shorter than three characters.
    if (!textsearch::canSearch(text))
        return searchWithoutIndex(text);
    // The index finds exactly what the LIKE of searchWithoutIndex() finds.
    return {textsearch::containsCondition(schema::goodsTextIndex()), {text}};
}

Filter quickestSearch(const QSqlDatabase &db, const QString &text)
{
    if (!textsearch::canSearch(text))
        return searchWithoutIndex(text);
    try {
        // The highest id stands for the catalogue's size: it never falls
        // short of it and costs one look into the key.
        const qint64 highest = sql::scalar(db, QStringLiteral("SELECT max(id) FROM sp")).toLongLong();
        // Example: a highest id of 40000 gives a limit of 2500, while 8000 gives 500, which is
        // raised to 1000. The ceiling keeps the int conversion in range.
        const int limit = int(std::clamp<qint64>(highest / 16, 1000, 1 << 30));
        // The index is used only when it reports fewer matches than the limit; otherwise the
        // filter falls back to the LIKE filter.
        if (textsearch::countUpTo(db, schema::goodsTextIndex(), text, limit) < limit)
            return {textsearch::containsCondition(schema::goodsTextIndex(), engine::of(db)), {text}};
    } catch (const DbError &) {
        // The same articles are found without the index.
    }
    return searchWithoutIndex(text);
}

Filter searchWithoutIndex(const QString &text)
{
    if (text.isEmpty())
        return everything();
    // One pattern is bound three times, once for each ? in the order ppgg, txm, lb.
    const QString pattern = anywhere(text);
    return {QStringLiteral("(") + like("ppgg") + QStringLiteral(" OR ") + like("txm") +
                QStringLiteral(" OR ") + like("lb") + QStringLiteral(")"),
            {pattern, pattern, pattern}};
}

Filter matching(const Conditions &c)
{
    Filter f;
    QStringList parts;
    const struct {
        const QString &text;
        const char *column;
    } texts[] = {{c.category, "lb"}, {c.code, "txm"}, {c.name, "ppgg"}};
    // Each non-empty text adds its column's contains condition, and its pattern is bound in the
    // same order. The stock choice adds a comparison with no bind. Example: code "A1" with
    // Stock::Zero gives txm's condition AND kcsl = 0, with binds ["%A1%"].
    for (const auto &t : texts) {
        if (t.text.isEmpty())
            continue;  // matches every article
        parts << like(t.column);
        f.binds.push_back(anywhere(t.text));
    }
    switch (c.stock) {
    case Stock::Any:
        break;
    case Stock::Positive:
        parts << QStringLiteral("kcsl > 0");
        break;
    case Stock::Zero:
        parts << QStringLiteral("kcsl = 0");
        break;
    case Stock::Negative:
        parts << QStringLiteral("kcsl < 0");
        break;
    }
    // When nothing is chosen the where stays empty, which means every article.
    f.where = parts.join(QStringLiteral(" AND "));
    return f;
}

Filter alsoShowing(const Filter &f, const std::vector<qint64> &ids)
{
    // An empty where already shows every article, so extra ids would add nothing.
    if (f.where.isEmpty() || ids.empty())
        return f;
    Filter out = f;
    QString marks;
    // The ids' binds follow f's binds because the id list comes after the condition. Example: ids
    // {4, 9} give "(where) OR id IN (?, ?)" with f's binds, then 4 and 9.
    for (size_t i = 0; i < ids.size(); ++i) {
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        out.binds.push_back(ids[i]);
    }
    out.where = QStringLiteral("(") + f.where + QStringLiteral(") OR id IN (") + marks +
                QStringLiteral(")");
    return out;
}

QString listStatement(const Filter &f)
{
    // Names in the order a click on their title sorts them (the PINYIN
    // collation), articles of the same name in the order of entry: the order
    // of the name index sp_name (of sp_lb_name within a category), so nothing
    // is sorted. The name index also holds every column a text filter tests,
    // so a search walks the index alone and fetches only the articles it
    // finds; a stock condition reads each row it passes (the index holds no
    // stock, which every posting writes).
    QString s = QStringLiteral("SELECT * FROM sp");
    if (!f.where.isEmpty())
        s += QStringLiteral(" WHERE ") + f.where;
    // id breaks ties between equal names, so articles with the same name keep their order of
    // entry.
    return s + QStringLiteral(" ORDER BY ppgg COLLATE PINYIN, id");
}

ListQuery listQuery(const Filter &f)
{
    QString base = QStringLiteral("SELECT * FROM sp");
    if (!f.where.isEmpty())
        base += QStringLiteral(" WHERE ") + f.where;
    // Unlike listStatement(), this statement has no ORDER BY; ppgg is handed to ListQuery as its
    // ordering column instead.
    ListQuery q(base, f.binds, {{QStringLiteral("ppgg"), false, true}});
    // The name index sp_name and the code index sp_code.
    q.setIndexedColumns({QStringLiteral("ppgg"), QStringLiteral("txm")});
    return q;
}

StockTotals stockTotals(const QSqlDatabase &db, const Filter &f)
{
    // coalesce makes an empty selection give 0 and 0 rather than NULL. The sums are in integer
    // units.
    QString s = QStringLiteral("SELECT coalesce(sum(kcsl), 0), coalesce(sum(kcje), 0) FROM sp");
    if (!f.where.isEmpty())
        s += QStringLiteral(" WHERE ") + f.where;
    sql::Query q = sql::exec(db, s, f.binds);
    StockTotals t;
    if (q.next()) {
        t.quantity = Decimal::fromUnits(q.value(0).toLongLong());
        t.value = Decimal::fromUnits(q.value(1).toLongLong());
    }
    return t;
}

QString priceColumnOf(const QString &mode)
{
    if (mode == QStringLiteral("tjcg"))
        return QStringLiteral("jj");
    if (mode == QStringLiteral("tjxs"))
        return QStringLiteral("xjls");
    if (mode == QStringLiteral("tjpf"))
        return QStringLiteral("xjpf");
    if (mode == QStringLiteral("tjrk"))
        return QStringLiteral("kcjg");
    return QString();
}

Decimal priceOf(const Article &a, const QString &mode)
{
    // priceOf() goes through priceColumnOf(), so the price a line gets always comes from the
    // column the picker shows; an unknown mode falls through to Decimal().
    const QString column = priceColumnOf(mode);
    if (column == QStringLiteral("jj"))
        return a.jj;
    if (column == QStringLiteral("xjls"))
        return a.xjls;
    if (column == QStringLiteral("xjpf"))
        return a.xjpf;
    if (column == QStringLiteral("kcjg"))
        return a.kcjg;
    return Decimal();
}

}  // namespace goods
