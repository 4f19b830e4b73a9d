#pragma once

#include "core/money/Decimal.h"

#include <QString>

#include <vector>

class QSqlDatabase;

// The three ways a document line changes an article's stock, in one place.
// Every posting and every reversal of a sales, purchase or movement document
// goes through applyLines().
//
//  - Sale: the quantity sold leaves stock; the stock is revalued at the
//    unchanged unit cost. A return (negative quantity) raises the stock.
//  - Purchase (receipt): quantity and amount are added; the unit cost is the
//    moving average value ÷ quantity in "0.00" form while both are non-zero;
//    a quantity with no value left is revalued at the unit cost; no quantity
//    means no value, and the unit cost is kept for the next receipt.
//  - Movement: the quantity is added; the stock is revalued at the unchanged
//    unit cost, whatever price the line carries.
//
// A reversal applies the same rule to the negated line.
namespace stockrules {

enum class Rule { Sale, Purchase, Movement };
enum class Direction { Post, Reverse };

// An article's stock: kcsl, kcjg, kcje of its goods row.
struct Stock {
    Decimal quantity;  // kcsl
    Decimal unitCost;  // kcjg
    Decimal value;     // kcje, "0.00"
};

// The pure rules. The result is invalid (some member not isValid()) only when
// a value leaves the range of Decimal.
Stock afterSale(const Stock &s, const Decimal &soldQuantity);
Stock afterReceipt(const Stock &s, const Decimal &quantity, const Decimal &amount);
Stock afterMovement(const Stock &s, const Decimal &quantity);

// The line values a rule needs. The unit cost is the line's cbjg (sales lines
// only; purchase and movement lines price new goods rows with jg).
struct LineValues {
    QString txm;
    QString ppgg;
    QString dw;
    Decimal sl;
    Decimal jg;
    Decimal je;
    Decimal cbjg;
};

// Applies the rule to each line's article in the order of the lines (a line
// sees the stock the lines before it left); an article is its first goods
// row by name, code and unit. An article that no longer exists is created
// under the category "未知", priced from the line, and a reversal also fills
// its purchase price jj. The articles' rows are read at once and each is
// written once, so that a posting costs a few statements, not two a line.
//
// First it holds every article the lines name until the transaction ends,
// one lock per article taken in one fixed order (by a key made from the
// article's name, code and unit), so that two counters posting the same
// articles wait for each other instead of deadlocking, and two postings of
// an article no goods row has yet make one row (nothing on SQLite, where one
// connection writes at a time); the rows are read for update.
//
// Throws DbError, also when a value would leave the range of Decimal
// (nothing of the document is written then).
void applyLines(const QSqlDatabase &db, Rule rule, Direction direction,
                const std::vector<LineValues> &lines);

// The category of goods rows that postings create.
QString unknownCategory();  // "未知"

}  // namespace stockrules
