#pragma once

#include "core/db/Engine.h"
#include "core/db/Sql.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The employees' commissions kept counted by day and handler, so that a year
// of them is read from a few thousand rows instead of the whole sales ledger.
//
// What a sales ledger row earns: its quantity times the 数量提成 `slt` and its
// amount times the 金额提成 `jet` of its goods row (the first row of its code,
// name and unit), each product rounded to four places, ties to even. Triggers
// keep the count true whatever writes the ledger or the catalogue:
//
//   xstc          per day `rq` and handler `jsr`: `sltc` and `jetc`, the sums
//                 of what the day's rows earned; `hs`, how many of them had a
//                 goods row; `yc`, how many could not be counted because a
//                 product was too large to be summed safely (the statistics
//                 then compute from the ledger itself, and fail there as they
//                 should).
//   xstc_changed  the articles (code, name, unit) whose rates or goods row
//                 changed after their ledger rows were counted, with the rates
//                 and the goods-row flag they were counted at. A ledger row of
//                 such an article is counted at those rates until settle()
//                 counts the article's rows again at the present ones.
//
// A ledger row added, removed or changed adds or takes away what it earns at
// the rates its article is counted at. A goods row added, removed, or changed
// in its code, name, unit or rates marks its article (when it has sales) as
// changed, before the change, so the rates the rows were counted at are kept.
// The statistics add, for the changed articles, the difference between what
// their rows in range earn now and what they were counted at; settle() folds
// those differences into the counts and empties the list.
namespace commissiontotals {

// The tables and their triggers, for a new database and an older one alike
// (each statement is safe on a database that has what it makes). The
// triggers are the engine's own; the statements in them are the same.
QStringList creation(engine::Kind kind);

// The tables of the counts, xstc and xstc_changed.
QStringList tableNames();

// The names of the file's triggers (a bulk load drops them and counts at the end).
QStringList sqliteTriggerNames();

// Counts the whole sales ledger into empty totals: the upgrade of an older file.
QStringList filling();

// What the sales ledger rows earn per handler, in the lists' name order, in
// columns yuangong, sltc, jetc, hs and yc: the counts with the changed
// articles' difference added. `where` is a condition on `f.jsr` and `f.rq`
// (or empty) whose values are bound twice, once for each of the two.
QString earnedStatement(const QString &where);

// Counts the changed articles' rows again at their present rates and empties
// the list of changed articles. Two statements: run it inside the caller's
// transaction. Throws DbError.
void settle(const QSqlDatabase &db);
// The same two statements, for a caller that runs a list of its own.
QStringList settling();

// How many articles are waiting for settle().
qint64 changedArticles(const QSqlDatabase &db);

}  // namespace commissiontotals
