#pragma once

#include "core/db/Engine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// Document numbers: prefix + the day the number was made ("yyyymmdd") + a
// three-digit daily serial, at most 999 per kind and entry day.
namespace numbering {

enum class Kind { Retail, Wholesale, Purchase, Movement };

QString prefix(Kind kind);       // "XSD", "PFD", "CGD", "YDD"
QString headerTable(Kind kind);  // "xsglz", "xsglz", "cgglz", "rkglz"

struct Result {
    enum Status {
        Made,        // `number` holds the new number
        DailyLimit,  // the day's 999th document exists: no number, the window closes
        Unchanged,   // a serial of 0 was read: the number field keeps its text
        Unreadable,  // the last number's serial is not three digits: no number
    };
    Status status = Unchanged;
    QString number;
};

QString dailyLimitMessage();  // "每天录入不可超过999单！"

// The serial rule: the number after serial s, made today.
Result afterSerial(Kind kind, int serial, const QDate &today);

// The number after the highest among the headers of this kind whose entry
// day is today and the numbers reserved today for documents of this kind
// being entered (see reserveNext). Throws DbError.
Result nextOfToday(const QSqlDatabase &db, Kind kind, const QDate &today);

// The number after the one just saved; reads no table.
Result nextAfterSave(Kind kind, const QString &savedNumber, const QDate &today);

// ---- Several counters: numbers reserved while a document is entered ----------
//
// Every running program is a counter with a name of its own. The number a
// document window works under is reserved for it in `dhyl` (number, day of
// the reservation, counter, the counter's run) from the moment the window
// takes it until the document is saved or abandoned, so that two counters
// never collect lines under the same number. A held document taken into a
// window is claimed the same way: no other counter or window takes, saves or
// deletes it meanwhile. A counter that stopped while a document was entered
// finds its reservation again when it runs anew, with the lines entered so
// far.

// This program's counter name (the host and a slot number), and setting it
// (tests play several counters in one process).
QString thisCounter();
void setThisCounter(const QString &name);
// A new run of this counter, as when the program starts: what earlier runs
// reserved and never saved is then taken back as left by a program that
// stopped.
void startNewRun();
// The name a program started on this machine takes: the host name and the
// first slot no other program of this user on it holds (a lock file kept
// while the program runs), so that a program started again after it
// stopped is the same counter again.
QString takeCounterName();

// The reservations' table: what makes it.
QStringList reservationCreation(engine::Kind kind);

// The number a new document starts with, reserved for `counter`: the
// counter's own number of today that an earlier run reserved and never saved
// (its entry was interrupted), else the number after the highest among
// today's headers and reservations of this kind (nextOfToday). The daily
// limit and an unreadable serial as nextOfToday(). `...In` runs inside the
// caller's transaction; the other in a transaction of its own. Throws
// DbError.
Result reserveNextIn(const QSqlDatabase &db, Kind kind, const QDate &today,
                     const QString &counter = thisCounter());
Result reserveNext(const QSqlDatabase &db, Kind kind, const QDate &today,
                   const QString &counter = thisCounter());

// Gives up `counter`'s reservation or claim of a number (saved, abandoned,
// the window closed), inside the caller's transaction. Throws DbError.
void releaseIn(const QSqlDatabase &db, const QString &dh, const QString &counter = thisCounter());
// The same in a transaction of its own (a window that starts a new document
// leaves its number). Throws DbError.
void release(const QSqlDatabase &db, const QString &dh, const QString &counter = thisCounter());

// The counter that holds a number, if any. Throws DbError.
std::optional<QString> holderOf(const QSqlDatabase &db, const QString &dh);
// Whether a number is held by another counter than `counter`. Throws DbError.
bool heldElsewhere(const QSqlDatabase &db, const QString &dh,
                   const QString &counter = thisCounter());

// Claims a held document's number for this run of `counter`, inside the
// caller's transaction: false when another counter, or another window of
// this run, holds it. Throws DbError.
bool claimIn(const QSqlDatabase &db, const QString &dh, const QString &counter = thisCounter());

// What the operator reads when a held document is being changed elsewhere.
QString heldElsewhereMessage();

// Start-up: removes the reservations of earlier days, and `counter`'s
// claims on held documents (this counter stopped while it edited them; the
// window that takes one again brings it back to its saved lines). Returns
// how many went. Throws DbError.
int removeStaleReservations(const QSqlDatabase &db, const QDate &today,
                            const QString &counter = thisCounter());

}  // namespace numbering
