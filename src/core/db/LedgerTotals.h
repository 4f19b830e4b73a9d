#pragma once

#include "core/db/Engine.h"
#include "core/db/Sql.h"

#include <QString>
#include <QStringList>

// The three ledgers — sales `xsfx`, purchases `cgfx`, stock movements `rkfx` —
// kept summed per day and sign of the quantity, so that the count and the
// sums of a detail asking for every row, a date range or a type read a few
// thousand rows instead of the whole ledger.
//
//   fxhj   per ledger `fx` (its table's name), day `rq` and sign `fh` of the
//          quantity (1 above 0, -1 below, 0 for none): `hs` the number of
//          rows, `sl`, `je`, `cbje`, `maoli` their sums (the last two 0 for
//          the ledgers without cost), and `yc` how many rows were not summed
//          because a value lay outside ±2^36 units (then the totals are not
//          used and the ledger itself is summed, as it should be).
//
// With every value of a row within ±2^36 units the sums stay inside 64 bits
// for fewer than 2^27 rows, whatever rows are added together.
//
// Triggers keep the totals true whatever writes a ledger: a row added is
// counted in, a row removed counted out, a row changed in its date, quantity
// or amounts counted out as it was and in as it is.
namespace ledgertotals {

// The ledgers kept summed, by their table names.
QStringList ledgers();

// The table of the totals, fxhj.
QStringList tableNames();

// The table and its triggers, for a new database and an older one alike (each
// statement is safe on a database that has what it makes). The triggers are
// the engine's own; the statements in them are the same.
QStringList creation(engine::Kind kind);

// The triggers' names on a SQLite file (a generator filling a ledger in bulk
// drops them first, then fills the totals and makes them again).
QStringList sqliteTriggerNames();

// Sums every ledger into empty totals: the upgrade of an older file.
QStringList filling();

// The sign of the quantity the totals are asked about: every row, or only
// those above or below 0.
enum class Sign { All, Positive, Negative };

// One row: the number of rows, the sums of sl, je, cbje and maoli, and the
// number of rows not summed (the statement is not to be trusted unless 0),
// of a ledger's rows of a sign, dated within [from, to] when `ranged`. Its
// values bound in order: the ledger's name, then from and to when ranged.
QString totalsStatement(Sign sign, bool ranged);

}  // namespace ledgertotals
