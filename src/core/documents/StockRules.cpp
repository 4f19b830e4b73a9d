#include "core/documents/StockRules.h"

#include "core/db/Engine.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <tuple>

namespace stockrules {

namespace {

bool valid(const Stock &s)
{
    return s.quantity.isValid() && s.unitCost.isValid() && s.value.isValid();
}

QString textOf(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString describe(const LineValues &line)
{
    return line.txm + u' ' + line.ppgg + u' ' + line.dw;
}

[[noreturn]] void outOfRange(const LineValues &line)
{
    throw DbError(QStringLiteral("库存数值超出范围：") + describe(line));
}

// The goods row a posting creates when the article is missing: what the
// posting (or its reversal) would have left on a row with no stock, priced
// from the line.
struct NewRow {
    Stock stock;
    bool withPurchasePrice = false;  // reversals also fill jj with the unit cost
};

NewRow newRowFor(Rule rule, Direction direction, const LineValues &line)
{
    const bool reverse = direction == Direction::Reverse;
    NewRow row;
    row.withPurchasePrice = reverse;
    switch (rule) {
    case Rule::Sale: {
        row.stock.unitCost = line.cbjg;
        row.stock.quantity = reverse ? line.sl : -line.sl;
        row.stock.value = (row.stock.unitCost * row.stock.quantity).roundedTo2();
        break;
    }
    case Rule::Purchase:
    case Rule::Movement:
        row.stock.unitCost = line.jg;
        row.stock.quantity = reverse ? -line.sl : line.sl;
        row.stock.value = reverse ? -line.je : line.je;
        break;
    }
    return row;
}

Stock ruleApplied(Rule rule, Direction direction, const Stock &s, const LineValues &line)
{
    const bool reverse = direction == Direction::Reverse;
    switch (rule) {
    case Rule::Sale:
        return afterSale(s, reverse ? -line.sl : line.sl);
    case Rule::Purchase:
        return reverse ? afterReceipt(s, -line.sl, -line.je) : afterReceipt(s, line.sl, line.je);
    case Rule::Movement:
        return afterMovement(s, reverse ? -line.sl : line.sl);
    }
    return s;
}

}  // namespace

QString unknownCategory()
{
    return QStringLiteral("未知");
}

Stock afterSale(const Stock &s, const Decimal &soldQuantity)
{
    Stock r = s;
    r.quantity = s.quantity - soldQuantity;
    r.value = (s.unitCost * r.quantity).roundedTo2();
    return r;
}

Stock afterReceipt(const Stock &s, const Decimal &quantity, const Decimal &amount)
{
    // The order matters: the average is taken first, then a quantity left
    // without value is revalued at the (possibly new) unit cost, then an
    // empty stock loses its value but keeps its unit cost.
    Stock r = s;
    r.quantity = s.quantity + quantity;
    r.value = s.value + amount;
    if (!r.quantity.isZero() && !r.value.isZero())
        r.unitCost = r.value.dividedTo2(r.quantity);
    if (!r.quantity.isZero() && r.value.isZero())
        r.value = (r.unitCost * r.quantity).roundedTo2();
    if (r.quantity.isZero())
        r.value = Decimal();
    return r;
}

Stock afterMovement(const Stock &s, const Decimal &quantity)
{
    Stock r = s;
    r.quantity = s.quantity + quantity;
    r.value = (s.unitCost * r.quantity).roundedTo2();
    return r;
}

namespace {

// The key of an article's lock: the same in every program on every machine.
qint64 articleKey(const LineValues &line)
{
    // FNV-1a over the three texts' UTF-8, each ended by a unit separator.
    quint64 h = 14695981039346656037ull;
    for (const QString *text : {&line.ppgg, &line.txm, &line.dw}) {
        const QByteArray bytes = text->toUtf8();
        for (char c : bytes) {
            h ^= quint8(c);
            h *= 1099511628211ull;
        }
        h ^= 0x1f;
        h *= 1099511628211ull;
    }
    return qint64(h);
}

void holdArticles(const QSqlDatabase &db, const std::vector<LineValues> &lines)
{
    const QString statement = engine::keyLocksStatement(engine::of(db));
    if (statement.isEmpty())
        return;
    std::vector<qint64> keys;
    keys.reserve(lines.size());
    for (const LineValues &l : lines)
        keys.push_back(articleKey(l));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    sql::exec(db, statement, {engine::keyList(keys)});
}

}  // namespace

void applyLines(const QSqlDatabase &db, Rule rule, Direction direction,
                const std::vector<LineValues> &lines)
{
    struct Row {
        qint64 id = 0;
        Stock stock;
        bool changed = false;
    };
    using Key = std::tuple<QString, QString, QString>;  // ppgg, txm, dw
    const auto keyOf = [](const LineValues &l) {
        return Key{textOf(l.ppgg), textOf(l.txm), textOf(l.dw)};
    };

    holdArticles(db, lines);

    // The first goods row of each article the lines name, read at once
    // (and held until the transaction ends, on the server).
    std::vector<Key> wanted;
    for (const LineValues &l : lines)
        wanted.push_back(keyOf(l));
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::map<Key, Row> rows;
    constexpr size_t keysAtOnce = 50;
    for (size_t first = 0; first < wanted.size(); first += keysAtOnce) {
        const size_t last = std::min(wanted.size(), first + keysAtOnce);
        QString where;
        sql::Binds binds;
        for (size_t i = first; i < last; ++i) {
            where += (i > first ? QStringLiteral(" OR ") : QString()) +
                     QStringLiteral("(ppgg = ? AND txm = ? AND dw = ?)");
            binds.insert(binds.end(), {std::get<0>(wanted[i]), std::get<1>(wanted[i]),
                                       std::get<2>(wanted[i])});
        }
        sql::Query found = sql::exec(
            db,
            QStringLiteral("SELECT id, ppgg, txm, dw, kcsl, kcjg, kcje FROM sp WHERE ") + where +
                QStringLiteral(" ORDER BY id") + engine::lockedForUpdate(engine::of(db)),
            binds);
        while (found.next()) {
            // Ordered by id: the first row of an article is the one kept.
            rows.emplace(Key{found.text(1), found.text(2), found.text(3)},
                         Row{found.toLongLong(0),
                             {Decimal::fromUnits(found.toLongLong(4)),
                              Decimal::fromUnits(found.toLongLong(5)),
                              Decimal::fromUnits(found.toLongLong(6))},
                             false});
        }
    }

    // The lines in their order, each on the stock the lines before it left.
    for (const LineValues &line : lines) {
        const auto at = rows.find(keyOf(line));
        if (at == rows.end()) {
            const NewRow row = newRowFor(rule, direction, line);
            if (!valid(row.stock))
                outOfRange(line);
            const qint64 jj = row.withPurchasePrice ? row.stock.unitCost.units() : 0;
            const qint64 id = sql::insert(
                db,
                QStringLiteral("INSERT INTO sp (lb, txm, ppgg, dw, jj, kcjg, kcsl, kcje)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {unknownCategory(), textOf(line.txm), textOf(line.ppgg), textOf(line.dw), jj,
                 qint64(row.stock.unitCost.units()), qint64(row.stock.quantity.units()),
                 qint64(row.stock.value.units())});
            rows.emplace(keyOf(line), Row{id, row.stock, false});
            continue;
        }
        const Stock after = ruleApplied(rule, direction, at->second.stock, line);
        if (!valid(after))
            outOfRange(line);
        at->second.stock = after;
        at->second.changed = true;
    }

    // Each changed row written once, a few dozen rows to a statement: on a
    // server every statement is a round trip made while the articles are
    // held from other counters.
    std::vector<const Row *> changed;
    for (const auto &[key, row] : rows)
        if (row.changed)
            changed.push_back(&row);
    constexpr size_t rowsAtOnce = 64;
    for (size_t first = 0; first < changed.size(); first += rowsAtOnce) {
        const size_t last = std::min(changed.size(), first + rowsAtOnce);
        QStringList values;
        sql::Binds binds;
        for (size_t i = first; i < last; ++i) {
            values << QStringLiteral("(CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT),"
                                     " CAST(? AS BIGINT))");
            const Row &row = *changed[i];
            binds.insert(binds.end(), {row.id, qint64(row.stock.quantity.units()),
                                       qint64(row.stock.unitCost.units()),
                                       qint64(row.stock.value.units())});
        }
        sql::exec(db,
                  QStringLiteral("UPDATE sp SET kcsl = v.column2, kcjg = v.column3, kcje = v.column4"
                                 " FROM (VALUES ") +
                      values.join(QStringLiteral(", ")) +
                      QStringLiteral(") AS v WHERE sp.id = v.column1"),
                  binds);
    }
}

}  // namespace stockrules
