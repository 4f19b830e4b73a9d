#pragma once

#include "core/db/Snapshot.h"
#include "core/db/Sql.h"
#include "core/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlDatabase;

// The statistics a window computes from the ledgers on a "统计" of its own
// top panel: the employees' commissions from the sales ledger, and the goods'
// purchases, sales and movements with the balance they leave. Both read and
// never write; each is one statement with every typed value bound.
namespace statistics {

// A statement and its bound values.
struct Statement {
    QString text;
    sql::Binds binds;
};

// How the commissions are read: from the counts the database keeps by day
// and handler (the quick way), or always as their one statement, which is
// their definition. Both give the same rows.
enum class Way { Quickest, Statement };

// The optional date range of a top panel: both ends included, used only when
// ticked (both set).
struct DateRange {
    std::optional<QDate> from, to;
    bool isSet() const { return from && to; }
};

// ---- Commissions -------------------------------------------------------------------

// Per handler whose name contains the text (every handler for an empty text),
// over the sales ledger rows of the range:
//   sltc  Σ quantity × the goods' 数量提成 slt (an amount per unit sold)
//   jetc  Σ amount × the goods' 金额提成 jet (a rate: 0.05 is 5 %)
//   ztc   sltc + jetc
// Each product is taken per ledger row and rounded to four places, ties to
// even, before it is summed, so a handler's commission is the sum of what
// each sale earned; returns (negative quantities and amounts) take theirs
// back. A ledger row earns at the rates of its goods row, found by code, name
// and unit as posting finds it: the first such row when the catalogue holds
// several (a second import makes them), so that a sale never counts twice. A
// ledger row whose goods row is gone earns nothing and its handler shows
// only through other rows. Rows by handler, in the lists' name order.
struct CommissionFilter {
    QString handler;
    DateRange range;
};
Statement commissionStatement(const CommissionFilter &filter);
// Columns yuangong, sltc, jetc, ztc. Throws DbError.
Snapshot commissions(const QSqlDatabase &db, const CommissionFilter &filter,
                     Way way = Way::Quickest);

// ---- Purchases, sales and movements of each article ----------------------------------

// One row per code, name and unit found in the purchase, sales or movement
// ledger with the name or code containing the text and, when the range is
// set, dated within it:
//   cgsl, cgje  purchased quantity and amount
//   xssl, xsje  sold quantity and amount
//   rksl, rkje  moved quantity and amount (with the movements' own signs)
//   ysl = cgsl - xssl + rksl, yje = cgje - xsje + rkje
// Goods without such ledger rows are not listed, whatever their stock. Rows by
// code, then name and unit. An empty text matches every row.
struct StockFilter {
    QString text;
    DateRange range;
};
Statement stockStatement(const StockFilter &filter);
// The same rows for the codes before `below` only (their beginning).
Statement stockStatementBelow(const StockFilter &filter, const QVariant &below);
// Columns txm, ppgg, dw, cgsl, cgje, xssl, xsje, rksl, rkje, ysl, yje. Throws
// DbError. `asStatement` always runs the statement, which defines the rows
// (the quicker way gives the same).
Snapshot stockStatistics(const QSqlDatabase &db, const StockFilter &filter,
                         bool asStatement = false);

// The beginning of the same rows without a text, for a window to show while
// the whole is summed: the articles whose code comes before the one some
// hundred rows into a ledger's range, found by walking the ledgers' indexes
// of codes. `sums` are the whole's sums of these columns, from the ledgers'
// totals of the range (nothing when they cannot say). Nothing when a text is
// typed or the range is short enough to be summed whole at once. Throws
// DbError.
struct StockBeginning {
    Snapshot rows;
    std::optional<std::vector<Decimal>> sums;
};
std::optional<StockBeginning> stockBeginning(const QSqlDatabase &db, const StockFilter &filter,
                                             const QStringList &sumColumns);

// ---- Both --------------------------------------------------------------------------

// The sums of decimal columns over every row, in the columns' order (0 over no
// rows; a missing column sums to 0). Invalid when a sum leaves the range.
std::vector<Decimal> sumsOf(const Snapshot &rows, const QStringList &columns);

}  // namespace statistics
