/*
 * Carries out the entry, saving, posting and undoing of retail, wholesale, purchase and movement
 * documents, each driven by a Descriptor that names its tables, columns, prefix, stock rule and
 * messages. Lines are written at once and carry a mark in bj: 'dz' for a line added since the last
 * save, 'ds' for a saved line deleted since then, 'yz' for a saved line. Saving settles those
 * marks, writes the header and, when finalizing, posts stock, ledger and money rows. Abandoning
 * reverts the marks, and reversing or deleting undoes a posting. Each write runs in one
 * Transaction inside sql::retryingConflicts, which reruns the whole body on a conflict, and the
 * document's number reservation is taken, checked and released through numbering.
 */
#include "core/documents/Documents.h"

#include "core/db/Dates.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace documents {

namespace {

// The shbj value of a saved header not yet posted: saveOnce writes it on a hold, an edit accepts
// only such a header, reverseIn writes it back, and the held list filters on it.
const QString kHeld = u"未审核"_s;
// The shbj value of a posted header: isPosted tests it to refuse line changes, reverseIn requires
// it, and postIn writes it on the money row.
const QString kPosted = u"已审核"_s;

// Read by position in amountRuleBroken: entries 0–1 serve a zero total, 2–5 a positive one and 6–9
// a negative one, so the order must not change.
const AmountMessages kSalesMessages = {
    u"总金额为零，抹零额只可为零！"_s,     u"总金额为零，实收额只可为零！"_s,
    u"收款单据，抹零额不可为负数！"_s,     u"收款单据，抹零额不可大于总金额！"_s,
    u"收款单据，实收额不可为负数！"_s,     u"收款单据，实收额不可大于应收额！"_s,
    u"退款单据，抹零额不可为正数！"_s,     u"退款单据，抹零额不可小于总金额！"_s,
    u"退款单据，实收额不可为正数！"_s,     u"退款单据，实收额不可小于应收额！"_s,
};

// The same ten positions as kSalesMessages, in the wording for payments.
const AmountMessages kPurchaseMessages = {
    u"总金额为零，抹零额只可为零！"_s,     u"总金额为零，实付额只可为零！"_s,
    u"付款单据，抹零额不可为负数！"_s,     u"付款单据，抹零额不可大于总金额！"_s,
    u"付款单据，实付额不可为负数！"_s,     u"付款单据，实付额不可大于应付额！"_s,
    u"退款单据，抹零额不可为正数！"_s,     u"退款单据，抹零额不可小于总金额！"_s,
    u"退款单据，实付额不可为正数！"_s,     u"退款单据，实付额不可小于应付额！"_s,
};

// Each kind names what it differs in; the rest keeps the defaults.
Descriptor makeRetail()
{
    Descriptor d;
    d.kind = DocumentKind::Retail;
    d.numberingKind = numbering::Kind::Retail;
    d.prefix = u"XSD"_s;
    d.headerTable = u"xsglz"_s;
    d.lineTable = u"xsglc"_s;
    d.ledgerTable = u"xsfx"_s;
    d.partnerColumn = u"kh"_s;
    d.dueColumn = u"yse"_s;
    d.settledColumn = u"sse"_s;
    d.moneyTable = u"skfx"_s;
    d.moneyRemark = u"零售业务"_s;
    // Retail lines also store unit cost, cost amount and margin (cbjg, cbje, maoli); lineColumns,
    // lineFrom, priceLine and postIn all follow this flag.
    d.linesCarryCost = true;
    d.stockRule = stockrules::Rule::Sale;
    d.defaultPrice = &Goods::xjls;
    d.partnerMissing = u"客户不可为空！"_s;
    d.settledCaption = u"实收额"_s;
    d.lineEdited = u"销售明细修改成功！"_s;
    d.amountMessages = kSalesMessages;
    // amountRuleBroken uses this wording instead of entry 2 when a document is finalized with
    // negative rounding.
    d.finalizeRoundingNegative = u"收款单据， 抹零额不可为负数！"_s;
    return d;
}

// The retail document at wholesale prices, under its own numbers.
Descriptor makeWholesale()
{
    // Wholesale uses the retail tables, so removeInterruptedEntries visits them once under Retail,
    // and only the prefix tells the two kinds' rows apart.
    Descriptor d = makeRetail();
    d.kind = DocumentKind::Wholesale;
    d.numberingKind = numbering::Kind::Wholesale;
    d.prefix = u"PFD"_s;
    d.moneyRemark = u"批发业务"_s;
    d.defaultPrice = &Goods::xjpf;
    d.lineEdited = u"批发明细修改成功！"_s;
    // Emptied, so a wholesale finalize reports negative rounding with entry 2, as a hold does.
    d.finalizeRoundingNegative.clear();
    return d;
}

Descriptor makePurchase()
{
    // Purchase leaves linesCarryCost at its default, so priceLine clears the cost columns of its
    // lines.
    Descriptor d;
    d.kind = DocumentKind::Purchase;
    d.numberingKind = numbering::Kind::Purchase;
    d.prefix = u"CGD"_s;
    d.headerTable = u"cgglz"_s;
    d.lineTable = u"cgglc"_s;
    d.ledgerTable = u"cgfx"_s;
    d.partnerColumn = u"ghs"_s;
    d.dueColumn = u"yfe"_s;
    d.settledColumn = u"sfe"_s;
    d.moneyTable = u"fkfx"_s;
    d.moneyRemark = u"采购业务"_s;
    d.stockRule = stockrules::Rule::Purchase;
    d.defaultPrice = &Goods::jj;
    d.partnerMissing = u"厂商不可为空！"_s;
    d.settledCaption = u"实付额"_s;
    d.lineEdited = u"采购明细修改成功！"_s;
    d.amountMessages = kPurchaseMessages;
    return d;
}

// No money changes hands: no amount columns, money table or amount rules.
Descriptor makeMovement()
{
    Descriptor d;
    d.kind = DocumentKind::Movement;
    d.numberingKind = numbering::Kind::Movement;
    d.prefix = u"YDD"_s;
    d.headerTable = u"rkglz"_s;
    d.lineTable = u"rkglc"_s;
    d.ledgerTable = u"rkfx"_s;
    d.partnerColumn = u"lx"_s;
    d.stockRule = stockrules::Rule::Movement;
    // A movement line is priced at the stock price kcjg unless the operator types another.
    d.defaultPrice = &Goods::kcjg;
    d.partnerMissing = u"异动原因不可为空！"_s;
    d.lineEdited = u"异动明细修改成功！"_s;
    return d;
}

Outcome refusal(const QString &message, Field focus = Field::None,
                Severity severity = Severity::Info)
{
    // Every refusal is an Outcome with a message; ok() on it is what callers test, while an empty
    // Outcome{} means success.
    return Outcome{message, severity, focus};
}

Outcome databaseFailure(const DbError &e)
{
    // Reached only from a catch, before the Transaction commits, so the message can say nothing
    // was kept; the driver's text follows on a new line.
    return Outcome{u"数据库操作失败，本次操作未保存任何改动。\n"_s + e.message(), Severity::Error,
                   Field::None};
}

// Texts are stored as texts: a null QString would be bound as NULL.
QString textOf(const QString &s)
{
    return s.isNull() ? u""_s : s;
}

qint64 units(const Decimal &d)
{
    // Amounts are bound and stored as Decimal's integer units, never as floating point.
    return d.units();
}

Decimal decimalAt(const sql::Query &q, int column)
{
    return Decimal::fromUnits(q.toLongLong(column));
}

// Reads a tidied number field; nothing (and the message in `refused`) when its
// text is not a number.
std::optional<Decimal> readNumber(const QString &text, const QString &caption, Field field,
                                  Outcome &refused)
{
    // fieldNumber gives an invalid Decimal for text that does not parse; on that the caption's
    // message and focus go into `refused`, so a caller can return its own result holding it.
    const Decimal v = fieldNumber(text);
    if (!v.isValid()) {
        refused = refusal(notANumberMessage(caption), field);
        return std::nullopt;
    }
    return v;
}

Outcome outOfRange()
{
    return refusal(u"数值超出范围，不能保存！"_s);
}

// ---- Statements built from the descriptor's names ----------------------------

QString lineColumns(const Descriptor &d)
{
    // The column order is the one lineFrom reads by index: 0 to 8 always, 9 to 11 only with cost.
    QString cols = u"id, dh, bj, txm, ppgg, dw, sl, jg, je"_s;
    if (d.linesCarryCost)
        cols += u", cbjg, cbje, maoli"_s;
    return cols;
}

Line lineFrom(const Descriptor &d, const sql::Query &q)
{
    Line l;
    l.id = q.toLongLong(0);
    l.dh = q.text(1);
    l.bj = q.text(2);
    l.txm = q.text(3);
    l.ppgg = q.text(4);
    l.dw = q.text(5);
    l.sl = decimalAt(q, 6);
    l.jg = decimalAt(q, 7);
    l.je = decimalAt(q, 8);
    if (d.linesCarryCost) {
        l.cbjg = decimalAt(q, 9);
        l.cbje = decimalAt(q, 10);
        l.maoli = decimalAt(q, 11);
    }
    return l;
}

std::vector<Line> linesWhere(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
                             const QString &markCondition)
{
    // markCondition is pasted into the SQL as it is; every caller in this file passes a fixed
    // literal, never typed text.
    sql::Query q = sql::exec(db,
                            u"SELECT "_s + lineColumns(d) + u" FROM "_s + d.lineTable +
                                u" WHERE dh = ? AND "_s + markCondition + u" ORDER BY id"_s,
                            {dh});
    std::vector<Line> out;
    while (q.next())
        out.push_back(lineFrom(d, q));
    return out;
}

std::optional<Line> lineById(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
                             qint64 id)
{
    // The id is matched together with the number, so an id that belongs to another document finds
    // nothing.
    sql::Query q = sql::exec(db,
                            u"SELECT "_s + lineColumns(d) + u" FROM "_s + d.lineTable +
                                u" WHERE id = ? AND dh = ?"_s,
                            {id, dh});
    if (!q.next())
        return std::nullopt;
    return lineFrom(d, q);
}

QString headerColumns(const Descriptor &d)
{
    // The order is the one headerFrom reads: 0 to 10 always, 11 to 14 for a kind that carries
    // money.
    QString cols = u"id, dh, rq, kdrq, "_s + d.partnerColumn +
                   u", jsr, bz, shbj, zhidan, hjsl, hjje"_s;
    if (d.carriesMoney())
        cols += u", yhe, "_s + d.dueColumn + u", "_s + d.settledColumn + u", qk"_s;
    return cols;
}

Header headerFrom(const Descriptor &d, const sql::Query &q)
{
    Header h;
    h.id = q.toLongLong(0);
    h.dh = q.text(1);
    h.rq = dates::fromDbText(q.text(2));
    h.kdrq = dates::fromDbText(q.text(3));
    h.partner = q.text(4);
    h.jsr = q.text(5);
    h.bz = q.text(6);
    h.shbj = q.text(7);
    h.zhidan = q.text(8);
    h.hjsl = decimalAt(q, 9);
    h.hjje = decimalAt(q, 10);
    if (d.carriesMoney()) {
        h.yhe = decimalAt(q, 11);
        h.due = decimalAt(q, 12);
        h.settled = decimalAt(q, 13);
        h.qk = decimalAt(q, 14);
    }
    return h;
}

// A document whose header is posted accepts no line changes: its lines are
// what its ledger rows and stock were made from.
bool isPosted(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    // Read inside the caller's Transaction, so the answer still holds when that caller writes.
    return sql::exists(db,
                       u"SELECT 1 FROM "_s + d.headerTable + u" WHERE dh = ? AND shbj = ?"_s,
                       {dh, kPosted});
}

Outcome postedRefusal()
{
    return refusal(u"本单据已审核，不可修改明细！"_s, Field::None, Severity::Warning);
}

// ---- The steps every save, take and abandon share ------------------------------

void abandonIn(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    // Undo of unsaved work: lines added since the last save are dropped and lines marked deleted
    // become saved again; this is the reverse of settleMarksIn.
    sql::exec(db, u"DELETE FROM "_s + d.lineTable + u" WHERE dh = ? AND bj = 'dz'"_s, {dh});
    sql::exec(db, u"UPDATE "_s + d.lineTable + u" SET bj = 'yz' WHERE dh = ? AND bj = 'ds'"_s,
              {dh});
}

// What a window leaves when it gives up its document: its unsaved changes
// and its hold on the number. Lines of a number another counter holds are
// that counter's and stay.
void abandonOwnIn(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    // Another counter holding the number also holds its unsaved lines and its reservation;
    // touching them would wipe that counter's work.
    if (numbering::heldElsewhere(db, dh))
        return;
    abandonIn(db, d, dh);
    numbering::releaseIn(db, dh);
}

void settleMarksIn(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    // The commit of the marks on a save: added lines become saved lines and lines marked deleted
    // are removed for good.
    sql::exec(db, u"UPDATE "_s + d.lineTable + u" SET bj = 'yz' WHERE dh = ? AND bj = 'dz'"_s,
              {dh});
    sql::exec(db, u"DELETE FROM "_s + d.lineTable + u" WHERE dh = ? AND bj = 'ds'"_s, {dh});
}

stockrules::LineValues stockLine(const Line &l)
{
    // The unit cost cbjg goes to the stock rule; for a kind without cost it is the value priceLine
    // cleared.
    return {l.txm, l.ppgg, l.dw, l.sl, l.jg, l.je, l.cbjg};
}

std::vector<stockrules::LineValues> stockLines(const std::vector<Line> &lines)
{
    std::vector<stockrules::LineValues> values;
    values.reserve(lines.size());
    for (const Line &l : lines)
        values.push_back(stockLine(l));
    return values;
}

// The posting of a saved document: one ledger row and one stock change per
// line, then the receipt or payment row when money changed hands.
void postIn(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
            const std::vector<Line> &lines, const QString &rq, const QString &partner,
            const QString &handler, const Decimal &settled)
{
    // Stock first and ledger rows after it, as the comment below explains, so the totals row is
    // held for the shortest time.
    stockrules::applyLines(db, d.stockRule, stockrules::Direction::Post, stockLines(lines));
    // The ledger rows many to a statement: on a server each statement is a
    // round trip. They come last: their triggers change the day's totals,
    // which every counter's posting of the day changes too, and the row of
    // those totals is held from here to the commit.
    const QString columns = u"INSERT INTO "_s + d.ledgerTable + u" (dh, rq, "_s +
                            d.partnerColumn + u", jsr, txm, ppgg, dw, sl, jg, je"_s +
                            (d.linesCarryCost ? u", cbjg, cbje, maoli) VALUES "_s : u") VALUES "_s);
    const QString row = d.linesCarryCost ? u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s
                                         : u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // Lines are sent in slices of 50: 120 lines make statements of 50, 50 and 20 rows, and with
    // cost each row binds 13 values, so a full slice binds 650.
    constexpr size_t rowsAtOnce = 50;
    for (size_t first = 0; first < lines.size(); first += rowsAtOnce) {
        const size_t last = std::min(lines.size(), first + rowsAtOnce);
        QString insert = columns;
        sql::Binds binds;
        for (size_t i = first; i < last; ++i) {
            const Line &l = lines[i];
            // The first row of each slice opens its VALUES list and every later row is preceded by
            // a comma.
            insert += (i > first ? u", "_s : QString()) + row;
            // The binds go in row order and in the order of the column list: header values, then
            // the line's own.
            binds.insert(binds.end(), {dh, rq, partner, handler, textOf(l.txm), textOf(l.ppgg),
                                       textOf(l.dw), units(l.sl), units(l.jg), units(l.je)});
            if (d.linesCarryCost)
                binds.insert(binds.end(), {units(l.cbjg), units(l.cbje), units(l.maoli)});
        }
        sql::exec(db, insert, binds);
    }
    // A money row is written only when money actually changed hands; a settled amount of zero
    // leaves the money table alone.
    if (d.carriesMoney() && !settled.isZero()) {
        sql::exec(db,
                  u"INSERT INTO "_s + d.moneyTable + u" (shbj, rq, dh, "_s + d.partnerColumn +
                      u", je, jsr, bz) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                  {kPosted, rq, dh, partner, units(settled), handler, d.moneyRemark});
    }
}

std::optional<Header> headerIn(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    // With the same number on more than one header, the one with the lowest id is taken, the same
    // in every caller.
    sql::Query q = sql::exec(db,
                            u"SELECT "_s + headerColumns(d) + u" FROM "_s + d.headerTable +
                                u" WHERE dh = ? ORDER BY id LIMIT 1"_s,
                            {dh});
    if (!q.next())
        return std::nullopt;
    return headerFrom(d, q);
}

Outcome goneRefusal()
{
    return refusal(u"本单据已不存在！"_s, Field::None, Severity::Warning);
}

// Reverses a posted document inside the caller's transaction. Lines never
// saved ("dz") were not posted and are left out.
Outcome reverseIn(const QSqlDatabase &db, const Descriptor &d, const Header &h)
{
    // A held document has no posting to undo, so a second reverse is refused instead of taking
    // stock back twice.
    if (h.shbj != kPosted)
        return refusal(u"本单据已经反审！"_s, Field::None, Severity::Warning);
    // Lines marked deleted ('ds') were saved and therefore posted, so they are reversed too; only
    // never-saved 'dz' lines are skipped.
    const std::vector<Line> posted = linesWhere(db, d, h.dh, u"bj <> 'dz'"_s);
    stockrules::applyLines(db, d.stockRule, stockrules::Direction::Reverse, stockLines(posted));
    sql::exec(db, u"DELETE FROM "_s + d.ledgerTable + u" WHERE dh = ?"_s, {h.dh});
    if (d.carriesMoney())
        sql::exec(db, u"DELETE FROM "_s + d.moneyTable + u" WHERE dh = ?"_s, {h.dh});
    // The header returns to held, which lets the lines be edited again and the document be
    // finalized anew.
    sql::exec(db, u"UPDATE "_s + d.headerTable + u" SET shbj = ? WHERE id = ?"_s, {kHeld, h.id});
    return {};
}

// A line's stored values from its quantity, price and unit cost.
bool priceLine(const Descriptor &d, Line &l)
{
    // For example, quantity 2 at price 1.25 gives an amount of 2.50; with unit cost 0.80 the cost
    // amount is 1.60 and the margin 0.90.
    l.je = (l.sl * l.jg).roundedTo2();
    if (d.linesCarryCost) {
        l.cbje = (l.cbjg * l.sl).roundedTo2();
        l.maoli = l.je - l.cbje;
    } else {
        l.cbjg = l.cbje = l.maoli = Decimal();
    }
    // Any invalid value makes this false, and callers report that as out of range, so nothing
    // invalid is stored.
    return l.sl.isValid() && l.jg.isValid() && l.je.isValid() && l.cbjg.isValid() &&
           l.cbje.isValid() && l.maoli.isValid();
}

LineAdded insertLine(const QSqlDatabase &db, const Descriptor &d, Line l)
{
    LineAdded r;
    // A line needs a document number to belong to; a blank or all-space number is refused before
    // anything is written.
    if (l.dh.trimmed().isEmpty()) {
        r.outcome = refusal(u"没有单号，不能添加明细！"_s, Field::None, Severity::Warning);
        return r;
    }
    if (!priceLine(d, l)) {
        r.outcome = outOfRange();
        return r;
    }
    try {
        // Every new line starts unsaved, so abandoning the document drops it again.
        l.bj = u"dz"_s;
        QString statement = u"INSERT INTO "_s + d.lineTable +
                            u" (dh, bj, txm, ppgg, dw, sl, jg, je"_s;
        sql::Binds binds{l.dh, l.bj, textOf(l.txm), textOf(l.ppgg), textOf(l.dw),
                         units(l.sl), units(l.jg), units(l.je)};
        if (d.linesCarryCost) {
            statement += u", cbjg, cbje, maoli) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
            binds.push_back(units(l.cbjg));
            binds.push_back(units(l.cbje));
            binds.push_back(units(l.maoli));
        } else {
            statement += u") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
        }
        // The check and the write see the same state, and a write that fails
        // part way leaves nothing.
        const bool posted = sql::retryingConflicts([&] {
            Transaction tx(db);
            if (isPosted(db, d, l.dh))
                return true;
            // sql::insert gives the new row's key, which the caller receives through r.line.
            l.id = sql::insert(db, statement, binds);
            tx.commit();
            return false;
        });
        if (posted) {
            r.outcome = postedRefusal();
            return r;
        }
    } catch (const DbError &e) {
        r.outcome = databaseFailure(e);
        return r;
    }
    r.line = l;
    return r;
}

}  // namespace

// ---- Number fields ----------------------------------------------------------------

Decimal fieldNumber(const QString &text)
{
    // A field that is empty, or that holds only a minus sign while it is being typed, reads as
    // Decimal() and not as a refusal; other text goes through decimaltext before it is parsed.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"-"_s)
        return Decimal();
    return Decimal::parse(decimaltext::rewriteTo2IfLonger(t));
}

QString notANumberMessage(const QString &caption)
{
    return caption + u"不是有效的数字！"_s;
}

// ---- Descriptors ------------------------------------------------------------------

const Descriptor &descriptor(DocumentKind kind)
{
    // Each descriptor is built once on first use, and the references handed out stay valid for the
    // whole program.
    static const Descriptor retail = makeRetail();
    static const Descriptor wholesale = makeWholesale();
    static const Descriptor purchase = makePurchase();
    static const Descriptor movement = makeMovement();
    switch (kind) {
    case DocumentKind::Retail:
        return retail;
    case DocumentKind::Wholesale:
        return wholesale;
    case DocumentKind::Purchase:
        return purchase;
    case DocumentKind::Movement:
        return movement;
    }
    // Reached only with a value outside the four kinds; such a value falls back to retail.
    return retail;
}

std::optional<DocumentKind> kindOfNumber(const QString &dh)
{
    // Numbers begin with their kind's three-letter prefix, so a number starting with "PFD" gives
    // Wholesale; a number matching none gives nothing.
    for (DocumentKind k : {DocumentKind::Retail, DocumentKind::Wholesale, DocumentKind::Purchase,
                           DocumentKind::Movement}) {
        if (dh.startsWith(descriptor(k).prefix))
            return k;
    }
    return std::nullopt;
}

// ---- Goods look-up ------------------------------------------------------------------

std::optional<Goods> findGoodsByCode(const QSqlDatabase &db, const QString &code)
{
    // An emptied code field is no code: goods without a code are chosen in the picker.
    if (code.isEmpty())
        return std::nullopt;
    // LIMIT 2 is enough to tell one article from a code that two articles share.
    sql::Query q = sql::exec(db,
                            u"SELECT id, lb, txm, ppgg, dw, jj, xjpf, xjls, kcsl, kcjg, kcje"
                            " FROM sp WHERE txm = ? LIMIT 2"_s,
                            {code});
    if (!q.next())
        return std::nullopt;
    Goods g;
    g.id = q.toLongLong(0);
    g.lb = q.text(1);
    g.txm = q.text(2);
    g.ppgg = q.text(3);
    g.dw = q.text(4);
    g.jj = decimalAt(q, 5);
    g.xjpf = decimalAt(q, 6);
    g.xjls = decimalAt(q, 7);
    g.kcsl = decimalAt(q, 8);
    g.kcjg = decimalAt(q, 9);
    g.kcje = decimalAt(q, 10);
    // A second row means the code is not unique, and then no article is returned even though the
    // first row was read.
    if (q.next())
        return std::nullopt;  // the code is shared: not one article
    return g;
}

Decimal defaultPrice(const Descriptor &d, const Goods &g)
{
    // defaultPrice is a pointer to a Goods member chosen per kind, such as xjls for retail or jj
    // for purchase.
    return g.*d.defaultPrice;
}

// ---- Lines --------------------------------------------------------------------------

std::vector<Line> lineSet(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
                          Mode mode)
{
    // A new document has only added lines; an edited one shows its saved lines plus those added,
    // leaving out those marked deleted.
    return linesWhere(db, d, dh, mode == Mode::New ? u"bj = 'dz'"_s : u"bj <> 'ds'"_s);
}

Totals totalsOf(const std::vector<Line> &lines)
{
    // Invalid sums are passed on to the caller: saveOnce tests the totals for validity before
    // saving.
    Totals t;
    for (const Line &l : lines) {
        t.quantity += l.sl;
        t.amount += l.je;
    }
    return t;
}

LineAdded addLine(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
                  const LineInput &in)
{
    LineAdded r;
    // The checks run in screen order, goods, then quantity, then price, and the first failure
    // names the field that gets focus.
    if (in.ppgg.trimmed().isEmpty()) {
        r.outcome = refusal(u"商品不可为空！"_s, Field::Goods);
        return r;
    }
    const auto sl = readNumber(in.quantity, u"数量"_s, Field::Quantity, r.outcome);
    if (!sl)
        return r;
    // A zero quantity is refused; a zero or negative price is accepted.
    if (sl->isZero()) {
        r.outcome = refusal(u"数量不可为零！"_s, Field::Quantity);
        return r;
    }
    const auto jg = readNumber(in.price, u"单价"_s, Field::Price, r.outcome);
    if (!jg)
        return r;
    Line l;
    l.dh = dh;
    l.txm = in.txm;
    l.ppgg = in.ppgg;
    l.dw = in.dw;
    l.sl = *sl;
    l.jg = *jg;
    // The typed unit cost is kept only for a kind whose lines carry cost.
    l.cbjg = d.linesCarryCost ? in.unitCost : Decimal();
    return insertLine(db, d, l);
}

LineAdded addGoodsLine(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
                       const Goods &g)
{
    Line l;
    l.dh = dh;
    l.txm = g.txm;
    l.ppgg = g.ppgg;
    l.dw = g.dw;
    // fromUnits(Scale) is the quantity 1, the default for goods picked or scanned.
    l.sl = Decimal::fromUnits(Decimal::Scale);
    l.jg = defaultPrice(d, g);
    // The stock price kcjg stands in as the unit cost of the new line.
    l.cbjg = d.linesCarryCost ? g.kcjg : Decimal();
    return insertLine(db, d, l);
}

Outcome editLine(const QSqlDatabase &db, const Descriptor &d, const QString &dh, qint64 lineId,
                 const QString &price, const QString &quantity)
{
    Outcome refused;
    // The price is checked before the quantity, so with both fields wrong the price is reported.
    const auto jg = readNumber(price, u"单价"_s, Field::Price, refused);
    if (!jg)
        return refused;
    const auto sl = readNumber(quantity, u"数量"_s, Field::Quantity, refused);
    if (!sl)
        return refused;
    if (sl->isZero())
        return refusal(u"数量不可为零！"_s, Field::Quantity);
    try {
        return sql::retryingConflicts([&]() -> Outcome {
            Transaction tx(db);
            auto line = lineById(db, d, dh, lineId);
            // A line marked deleted counts as absent, as it does in lineSet.
            if (!line || line->bj == u"ds"_s)
                return refusal(u"没有明细可修改！"_s, Field::None, Severity::Warning);
            if (isPosted(db, d, dh))
                return postedRefusal();
            Line l = *line;
            l.sl = *sl;
            l.jg = *jg;
            if (!priceLine(d, l))
                return outOfRange();
            // The unit cost stays as stored; only the values that depend on quantity and price are
            // rewritten.
            if (d.linesCarryCost) {
                sql::exec(db,
                          u"UPDATE "_s + d.lineTable +
                              u" SET sl = ?, jg = ?, je = ?, cbje = ?, maoli = ? WHERE id = ?"_s,
                          {units(l.sl), units(l.jg), units(l.je), units(l.cbje), units(l.maoli), l.id});
            } else {
                sql::exec(db, u"UPDATE "_s + d.lineTable + u" SET sl = ?, jg = ?, je = ? WHERE id = ?"_s,
                          {units(l.sl), units(l.jg), units(l.je), l.id});
            }
            tx.commit();
            return {};
        });
    } catch (const DbError &e) {
        return databaseFailure(e);
    }
}

Outcome deleteLine(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
                   qint64 lineId)
{
    try {
        return sql::retryingConflicts([&]() -> Outcome {
            Transaction tx(db);
            const auto line = lineById(db, d, dh, lineId);
            if (!line || line->bj == u"ds"_s)
                return refusal(u"没有明细可删除！"_s, Field::None, Severity::Warning);
            if (isPosted(db, d, dh))
                return postedRefusal();
            // An unsaved line has nothing to restore and goes at once; a saved line is only
            // marked, so abandon can bring it back and save removes it.
            if (line->bj == u"dz"_s)
                sql::exec(db, u"DELETE FROM "_s + d.lineTable + u" WHERE id = ?"_s, {lineId});
            else
                sql::exec(db, u"UPDATE "_s + d.lineTable + u" SET bj = 'ds' WHERE id = ?"_s,
                          {lineId});
            tx.commit();
            return {};
        });
    } catch (const DbError &e) {
        return databaseFailure(e);
    }
}

// ---- Amount rules -----------------------------------------------------------------------

std::optional<QString> amountRuleBroken(const Descriptor &d, const Amounts &a, AmountCheck check)
{
    // A kind without money has no amount rules.
    if (!d.carriesMoney())
        return std::nullopt;
    const AmountMessages &m = d.amountMessages;
    const Decimal &T = a.total;
    const Decimal &Y = a.rounding;
    const Decimal &P = a.due;
    const Decimal &S = a.settled;
    // With a zero total, rounding and settled must both be zero.
    if (T.isZero()) {
        if (!Y.isZero())
            return m[0];
        if (!S.isZero())
            return m[1];
    } else if (T.isPositive()) {
        // For example, total 100, rounding 0.50 and due 99.50: a settled amount of 120 exceeds the
        // due and gives entry 5.
        if (Y.isNegative())
            return check == AmountCheck::Finalize && !d.finalizeRoundingNegative.isEmpty()
                       ? d.finalizeRoundingNegative
                       : m[2];
        if (Y > T)
            return m[3];
        if (S.isNegative())
            return m[4];
        if (S > P)
            return m[5];
    } else {
        // Refunds mirror the positive case: total −100 with due −99.50 and settled −120 falls
        // below the due and gives entry 9.
        if (Y.isPositive())
            return m[6];
        if (Y < T)
            return m[7];
        if (S.isPositive())
            return m[8];
        if (S < P)
            return m[9];
    }
    return std::nullopt;
}

// ---- Saving ----------------------------------------------------------------------------

namespace {

// One try of save() after its checks of the typed header: the whole write in
// one transaction.
Saved saveOnce(const QSqlDatabase &db, const Descriptor &d, const QString &dh, Mode mode,
               const HeaderInput &h, SaveAs as, const QString &operatorName, const QDate &today,
               const QString &rq, const QString &partner, const QString &handler,
               const QString &remark)
{
    Saved r;
    Transaction tx(db);
    // The lines are read inside the transaction, so what is checked and what is posted are the
    // same lines.
    const std::vector<Line> lines = lineSet(db, d, dh, mode);
    if (lines.empty()) {
        r.outcome = refusal(u"明细不可为空！"_s);
        return r;
    }
    Decimal rounding, settled;
    if (d.carriesMoney()) {
        // Rounding and settled are read only for kinds with money; for other kinds they keep
        // Decimal() and are never bound.
        const auto y = readNumber(h.rounding, u"抹零额"_s, Field::Rounding, r.outcome);
        if (!y)
            return r;
        const auto s = readNumber(h.settled, d.settledCaption, Field::Settled, r.outcome);
        if (!s)
            return r;
        rounding = *y;
        settled = *s;
    }
    const Totals totals = totalsOf(lines);
    // For example, total 100.00 with rounding 0.50 gives a due of 99.50, and with 90 settled the
    // debt is 9.50.
    const Decimal due = totals.amount - rounding;
    const Decimal owed = due - settled;
    if (!totals.quantity.isValid() || !totals.amount.isValid() || !due.isValid() ||
        !owed.isValid()) {
        r.outcome = outOfRange();
        return r;
    }
    const AmountCheck check =
        as == SaveAs::Finalize ? AmountCheck::Finalize : AmountCheck::HoldOrPrint;
    if (auto broken = amountRuleBroken(d, {totals.amount, rounding, due, settled}, check)) {
        r.outcome = refusal(*broken);
        return r;
    }

    const std::optional<Header> existing = headerIn(db, d, dh);
    // A new document's number must be unused: neither saved already nor reserved by another
    // counter.
    if (mode == Mode::New && (existing || numbering::heldElsewhere(db, dh))) {
        r.outcome = refusal(u"单号已被使用，请重新开单！"_s, Field::None, Severity::Warning);
        return r;
    }
    // An edit needs its header still saved and still held; one reversed and reposted, or deleted
    // elsewhere, is refused.
    if (mode == Mode::Edit && (!existing || existing->shbj != kHeld)) {
        r.outcome = refusal(u"本挂单已不存在或已审核，不能保存！"_s, Field::None,
                            Severity::Warning);
        return r;
    }
    if (mode == Mode::Edit && numbering::heldElsewhere(db, dh)) {
        r.outcome = refusal(numbering::heldElsewhereMessage(), Field::None, Severity::Warning);
        return r;
    }

    const QString shbj = as == SaveAs::Finalize ? kPosted : kHeld;
    // The binds follow both column lists up to hjje; the INSERT then appends dh and kdrq, and the
    // UPDATE appends the header id.
    sql::Binds binds{shbj,    textOf(operatorName), rq,
                     partner, handler,              remark,
                     units(totals.quantity),        units(totals.amount)};
    QString moneyAssign, moneyColumns, moneyMarks;
    if (d.carriesMoney()) {
        moneyAssign = u", yhe = ?, "_s + d.dueColumn + u" = ?, "_s + d.settledColumn +
                      u" = ?, qk = ?"_s;
        moneyColumns = u", yhe, "_s + d.dueColumn + u", "_s + d.settledColumn + u", qk"_s;
        moneyMarks = u", ?, ?, ?, ?"_s;
        binds.insert(binds.end(), {units(rounding), units(due), units(settled), units(owed)});
    }
    if (mode == Mode::New) {
        binds.push_back(dh);
        // kdrq is written only when the header is created, so the creation date survives every
        // later save.
        binds.push_back(dates::toDbText(today));
        sql::exec(db,
                  u"INSERT INTO "_s + d.headerTable + u" (shbj, zhidan, rq, "_s +
                      d.partnerColumn + u", jsr, bz, hjsl, hjje"_s + moneyColumns +
                      u", dh, kdrq) VALUES (?, ?, ?, ?, ?, ?, ?, ?"_s + moneyMarks +
                      u", ?, ?)"_s,
                  binds);
    } else {
        binds.push_back(existing->id);
        sql::exec(db,
                  u"UPDATE "_s + d.headerTable + u" SET shbj = ?, zhidan = ?, rq = ?, "_s +
                      d.partnerColumn + u" = ?, jsr = ?, bz = ?, hjsl = ?, hjje = ?"_s +
                      moneyAssign + u" WHERE id = ?"_s,
                  binds);
    }
    // Posting reads the lines read above, before settleMarksIn changes their marks.
    if (as == SaveAs::Finalize)
        postIn(db, d, dh, lines, rq, partner, handler, settled);
    settleMarksIn(db, d, dh);
    // Releasing the reservation in the same transaction ends this counter's hold exactly when the
    // save becomes visible.
    numbering::releaseIn(db, dh);
    tx.commit();
    r.totals = totals;
    r.due = due;
    r.settled = settled;
    r.owed = owed;
    return r;
}

}  // namespace

Saved save(const QSqlDatabase &db, const Descriptor &d, const QString &dh, Mode mode,
           const HeaderInput &h, SaveAs as, const QString &operatorName, const QDate &today)
{
    Saved r;
    // Trimmed and never null, so blank input is caught by the checks below and a NULL is never
    // written.
    const QString handler = textOf(h.handler.trimmed());
    const QString partner = textOf(h.partner.trimmed());
    const QString remark = textOf(h.remark.trimmed());
    const QString rq = dates::toDbText(h.date);
    if (handler.isEmpty()) {
        r.outcome = refusal(u"经办人不可为空！"_s, Field::Handler);
        return r;
    }
    if (partner.isEmpty()) {
        r.outcome = refusal(d.partnerMissing, Field::Partner);
        return r;
    }
    if (!h.date.isValid()) {
        r.outcome = refusal(u"日期无效！"_s);
        return r;
    }

    try {
        // A conflict reruns the whole saveOnce, checks included, and r is the result of the last
        // run.
        r = sql::retryingConflicts([&] {
            return saveOnce(db, d, dh, mode, h, as, operatorName, today, rq, partner, handler,
                            remark);
        });
    } catch (const DbError &e) {
        r.outcome = databaseFailure(e);
        // After a failed save no next number is handed back.
        r.next = {};
        return r;
    }
    if (!r.outcome.ok())
        return r;
    // The window goes on under a number of its own: after the one saved when
    // no other counter took that one meanwhile. Taken in a transaction of its
    // own, after the save's, so that counters saving at the same moment never
    // wait on each other's whole posting for their next number.
    try {
        r.next = numbering::reserveNext(db, d.numberingKind, today);
    } catch (const DbError &e) {
        qWarning("saved, but no next number could be reserved: %s", qPrintable(e.message()));
        // The save stands; only the next number is reported unreadable, with no number.
        r.next = {numbering::Result::Unreadable, QString()};
    }
    return r;
}

// ---- Headers, held documents, abandoning ---------------------------------------------------

std::optional<Header> readHeader(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    return headerIn(db, d, dh);
}

namespace {

// Which headers are held documents of this kind that the filter takes.
QString heldCondition(const Descriptor &d, const HeldFilter &f, sql::Binds &binds)
{
    // The typed partner matches as the other lists' filters do: "%" and "_"
    // are themselves, and letter case as the engine's LIKE takes it.
    QString where = sql::containsCondition(d.partnerColumn);
    // The partner filter always applies; an empty partner makes a pattern that matches any
    // partner.
    binds.push_back(sql::containsPattern(textOf(f.partner)));
    if (f.from && f.to) {
        where += u" AND rq >= ? AND rq <= ?"_s;
        binds.push_back(dates::toDbText(*f.from));
        binds.push_back(dates::toDbText(*f.to));
    }
    where += u" AND shbj = ? AND substr(dh, 1, 3) = ?"_s;
    // Only held headers are listed, and the prefix keeps wholesale and retail apart because they
    // share the header table.
    binds.push_back(kHeld);
    binds.push_back(d.prefix);
    return where;
}

}  // namespace

std::vector<Header> heldDocuments(const QSqlDatabase &db, const Descriptor &d,
                                  const HeldFilter &f)
{
    sql::Binds binds;
    const QString where = heldCondition(d, f, binds);
    sql::Query q = sql::exec(db,
                            u"SELECT "_s + headerColumns(d) + u" FROM "_s + d.headerTable +
                                u" WHERE "_s + where + u" ORDER BY id"_s,
                            binds);
    std::vector<Header> out;
    while (q.next())
        out.push_back(headerFrom(d, q));
    return out;
}

ListQuery heldQuery(const Descriptor &d, const HeldFilter &f)
{
    sql::Binds binds;
    const QString where = heldCondition(d, f, binds);
    return ListQuery(u"SELECT id, shbj, rq, dh, "_s + d.partnerColumn +
                         u" AS partner, hjsl, hjje, jsr FROM "_s + d.headerTable + u" WHERE "_s +
                         where,
                     binds, {});
}

Outcome abandon(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    try {
        // The abandonment either happens whole or not at all.
        sql::retryingConflicts([&] {
            Transaction tx(db);
            abandonOwnIn(db, d, dh);
            tx.commit();
        });
    } catch (const DbError &e) {
        return databaseFailure(e);
    }
    return {};
}

Taken takeHeld(const QSqlDatabase &db, const Descriptor &d, const QString &currentDh,
               const QString &heldDh)
{
    try {
        return sql::retryingConflicts([&] {
            Taken r;
            Transaction tx(db);
            // The prefix check keeps a window from taking a held document of the other kind that
            // shares its table.
            const std::optional<Header> held = headerIn(db, d, heldDh);
            if (!held || held->shbj != kHeld || !heldDh.startsWith(d.prefix)) {
                r.outcome =
                    refusal(u"所选单据不是挂单，不能取单！"_s, Field::None, Severity::Warning);
                return r;
            }
            // The current document is given up first; when the claim then fails, the refusal
            // returns without committing.
            abandonOwnIn(db, d, currentDh);
            if (!numbering::claimIn(db, heldDh)) {
                r.outcome =
                    refusal(numbering::heldElsewhereMessage(), Field::None, Severity::Warning);
                return r;
            }
            // Leftovers of an edit that never ended (the program stopped
            // midway) are dropped too: the held document comes back as it
            // was saved.
            abandonIn(db, d, heldDh);
            tx.commit();
            r.header = *held;
            return r;
        });
    } catch (const DbError &e) {
        Taken r;
        r.outcome = databaseFailure(e);
        return r;
    }
}

// ---- Interrupted entries ------------------------------------------------------------------

std::optional<int> removeInterruptedEntries(const QSqlDatabase &db, const QDate &today)
{
    // A number is the kind's prefix, the day as yyyymmdd, the serial.
    const QString day = today.toString(u"yyyyMMdd"_s);
    // The sum of rows removed over all the line tables, which is what gets logged.
    int removed = 0;
    try {
        Transaction tx(db);
        for (DocumentKind k : {DocumentKind::Retail, DocumentKind::Purchase, DocumentKind::Movement}) {
            // Retail and wholesale share their tables.
            const Descriptor &d = descriptor(k);
            // Only unsaved lines of numbers from days before today that never got a header are
            // removed; the yyyyMMdd text in positions 4–11 compares in date order.
            const sql::Query q = sql::exec(
                db,
                u"DELETE FROM "_s + d.lineTable + u" WHERE bj = 'dz' AND substr(dh, 4, 8) < ?"
                    " AND NOT EXISTS (SELECT 1 FROM "_s + d.headerTable + u" WHERE "_s +
                    d.headerTable + u".dh = "_s + d.lineTable + u".dh)"_s,
                {day});
            // numRowsAffected can be −1 when the count is unknown, so it counts as zero.
            removed += std::max(q.numRowsAffected(), 0);
        }
        // Stale reservations go in the same transaction as the lines, so a failure leaves both as
        // they were.
        const int reservations = numbering::removeStaleReservations(db, today);
        if (reservations > 0)
            qInfo("removed %d reservations of earlier days or of held documents this counter"
                  " was editing when it stopped",
                  reservations);
        tx.commit();
    } catch (const DbError &e) {
        qWarning("could not remove the unsaved lines of interrupted entries: %s",
                 qPrintable(e.message()));
        // A failure is logged and reported as nothing; the caller decides how to go on.
        return std::nullopt;
    }
    qInfo("removed %d unsaved lines of entries interrupted before %s", removed,
          qPrintable(dates::toDbText(today)));
    return removed;
}

// ---- Management --------------------------------------------------------------------------

Outcome reverse(const QSqlDatabase &db, const Descriptor &d, const QString &dh)
{
    try {
        return sql::retryingConflicts([&]() -> Outcome {
            Transaction tx(db);
            const std::optional<Header> h = headerIn(db, d, dh);
            if (!h)
                return goneRefusal();
            Outcome o = reverseIn(db, d, *h);
            if (!o.ok())
                return o;
            tx.commit();
            return {};
        });
    } catch (const DbError &e) {
        return databaseFailure(e);
    }
}

Outcome deleteDocument(const QSqlDatabase &db, const Descriptor &d, const QString &dh,
                       Header *deleted)
{
    try {
        return sql::retryingConflicts([&]() -> Outcome {
            Transaction tx(db);
            const std::optional<Header> h = headerIn(db, d, dh);
            if (!h)
                return goneRefusal();
            // A number held by another counter or window is in use there, so it is not deleted
            // from under it.
            if (numbering::heldElsewhere(db, dh))
                return refusal(u"本单据正在另一收银台或窗口中修改，不能删除！"_s, Field::None,
                               Severity::Warning);
            // A posted document is reversed first, which returns its stock and removes its ledger
            // and money rows before the rows themselves go.
            if (h->shbj == kPosted) {
                Outcome o = reverseIn(db, d, *h);
                if (!o.ok())
                    return o;
            }
            sql::exec(db, u"DELETE FROM "_s + d.lineTable + u" WHERE dh = ?"_s, {dh});
            sql::exec(db, u"DELETE FROM "_s + d.ledgerTable + u" WHERE dh = ?"_s, {dh});
            sql::exec(db, u"DELETE FROM "_s + d.headerTable + u" WHERE dh = ?"_s, {dh});
            // Any reservation of this number is dropped along with the document.
            numbering::releaseIn(db, dh);
            tx.commit();
            // The deleted header is reported only after the commit; on a refusal *deleted stays
            // untouched.
            if (deleted)
                *deleted = *h;
            return {};
        });
    } catch (const DbError &e) {
        return databaseFailure(e);
    }
}

}  // namespace documents
