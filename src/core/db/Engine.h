#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlRecord;
class QVariant;

// The engines a shop database runs on, and every point where their SQL or
// their ways differ. The embedded SQLite file is the shop's default; a
// PostgreSQL server serves several counters at once. Statements are written
// once in standard SQL with bound values; what cannot be written so for both
// is made here, from the engine of the connection it runs on.
namespace engine {

enum class Kind {
    Sqlite,    // Qt's QSQLITE driver: the shop file
    Postgres,  // Qt's QPSQL driver: a shop database on a server
};

// The engine of a connection, told by its driver. A connection of any other
// driver is taken for SQLite's (the statements are SQLite's otherwise).
Kind of(const QSqlDatabase &db);
inline bool onServer(const QSqlDatabase &db) { return of(db) == Kind::Postgres; }

// ---- Columns ----------------------------------------------------------------------------
// A table's counter: a key numbered in the order of entry, never used twice.
QString counterColumn(Kind kind, const QString &name);
// After rows were written with their counters given (a shop copied in), what
// makes the next new row of the table take a number after the largest.
// SQLite's counter always does; the server's sequence must be told, and is
// never moved back (it keeps its place when the transaction fails, and any
// number it gave before may still be held by a row).
QStringList counterCatchUp(Kind kind, const QString &table, const QString &column);
// A whole number: a Decimal's scaled units, or a reference to a counter.
// SQLite's INTEGER holds 64 bits; the server's needs to be named bigint.
QString integerColumn(Kind kind, const QString &name);
// A text (and a date, kept as "yyyy-mm-dd"). On the server a text compares
// by its bytes, as SQLite's texts do, whatever the database's own locale:
// equality, ORDER BY, LIKE and lower() (which then folds A–Z only) give what
// SQLite gives.
QString textColumn(Kind kind, const QString &name);

// ---- The order of entry of a table without a counter ----------------------------------
// SQLite numbers every row of a table in the order it came (rowid); the
// server keeps no such number, so there a table without a counter of its own
// gets a column that numbers its rows. The expression that orders a table's
// rows as they were entered: rowid, or that column.
QString entryOrder(Kind kind);
// That column's definition on the server; empty on SQLite, which has rowid.
QString entryColumn(Kind kind);
// What gives a table made without it that column (existing rows numbered in
// the order the table holds them); nothing on SQLite.
QStringList addEntryColumn(Kind kind, const QString &table);

// ---- The stamp and the version ------------------------------------------------------
// SQLite keeps both in the file's header (PRAGMA application_id and
// user_version); the server keeps them in a table of one row, shop_schema,
// which no list of the shop's tables names.
QString schemaTableName();

// What stamps a database just made as a shop database of `applicationId` at
// `version`.
QStringList stampStatements(Kind kind, int applicationId, int version);
// The stamp a connection carries, or nothing for a database without one.
// Throws DbError when it cannot be read.
std::optional<int> applicationId(const QSqlDatabase &db);
// The version a shop database says it has; 0 for none. Throws DbError.
int storedVersion(const QSqlDatabase &db);
// Writes the version. Throws DbError.
void storeVersion(const QSqlDatabase &db, int version);

// ---- The program's SQL functions and collation ----------------------------------------
// dmul(a, b) and the PINYIN collation (see SqlFunctions.h). On SQLite they
// are C functions registered on every connection as it opens; on the server
// they are objects of the database, made once with its schema by these
// statements (with the trigram extension of the text index).
QStringList programObjects(Kind kind);
// The running totals of the ledgers and commissions are kept per day and per
// counter's row: each connection that posts adds to rows of its own, so that
// counters posting at once never wait on one another for a day's totals
// (readers sum over the rows). The value of that row in a trigger's or a
// statement's SQL: always 0 on SQLite, which has one writer at a time; on
// the server counterSlot() gives a connection its own of `counterSlots`,
// numbered in the order the connections first post. The objects that makes
// it are among programObjects(); counterSlotObjects() makes them alone.
QString counterSlot(Kind kind);
constexpr int counterSlots = 16;
QStringList counterSlotObjects(Kind kind);
// The ICU locale of the server's PINYIN collation: Chinese in pinyin order,
// texts normalized before they are compared, as the program's own collator
// compares them.
QString pinyinLocale();

// Makes a connection just opened ready for the program's statements: on
// SQLite the functions and the collation are registered. False when that
// fails.
bool prepareConnection(const QSqlDatabase &db);

// ---- Statements as the server runs them ------------------------------------------
// The statements find a typed text in a column with sql::containsCondition():
// "column LIKE ? ESCAPE '\'", which on SQLite ignores the case of A–Z. The
// server's LIKE heeds case; its ILIKE on the texts, which compare by their
// bytes (textColumn), folds A–Z only, as SQLite does. The statement as the
// engine runs it: on the server that condition is made ILIKE, on SQLite the
// statement is as written.
QString statementFor(Kind kind, const QString &statement);

// ---- The id of a row just inserted ------------------------------------------------
// What follows an INSERT of one row so that it returns the row's counter
// `column`: nothing on SQLite, whose connection tells the last id inserted
// (Qt's QPSQL driver does not), " RETURNING column" on the server.
QString returningKey(Kind kind, const QString &column);

// ---- Several counters at once ------------------------------------------------------
// A row read to be changed from what it holds (an article's stock, which the
// moving average needs as it stands): what follows the SELECT so that no
// other connection changes the row until this transaction ends. SQLite lets
// one connection write at a time, so nothing there; " FOR UPDATE" on the
// server.
QString lockedForUpdate(Kind kind);
// The statement that holds locks on 64-bit keys until the transaction ends,
// taken one after the other in the order given, in one round trip; bound
// with keyList(). Empty on SQLite, whose writers never run side by side.
// Postings take one per article, in the order of the keys, so that two
// postings of the same articles queue instead of deadlocking.
QString keyLocksStatement(Kind kind);
QString keyList(const std::vector<qint64> &keys);
// Whether a failed statement's error is the engine giving up on the
// transaction because another connection held what it needed (a deadlock
// broken, a serialization failure, a busy file): running the whole
// transaction again is then the remedy.
bool isConflict(const QString &nativeErrorCode);
// SQLite's primary result code of a failed statement's error code (its
// extended codes keep the primary in the low byte); nothing for a server's
// five-character SQLSTATE, some of which are digits only.
std::optional<int> sqlitePrimaryCode(const QString &nativeErrorCode);
// Whether a header table's document number has a unique index: on the
// server, where several counters insert headers at once. A shop file has one
// writer at a time, and an older file may hold a number twice, which the
// program copes with (the first header of a number counts); it keeps its
// plain index.
bool uniqueDocumentNumbers(Kind kind);

// ---- Triggers on the server ------------------------------------------------------
// A trigger function of the server (PL/pgSQL) running `body`: statements each
// ended by ';', its own RETURN among them.
QString triggerFunction(const QString &name, const QString &body);
// What runs `whenAdded` once after each statement that inserts rows into
// `table`, and `whenRemoved` once after each that deletes some, each reading
// that statement's rows as the table `added` or `removed`: the trigger
// function `function` and its triggers `<base>_added` and `<base>_removed`.
QStringList statementTriggers(const QString &function, const QString &base, const QString &table,
                              const QString &whenAdded, const QString &whenRemoved);

// ---- Values read from a server ------------------------------------------------------
// A sum of whole numbers is a whole number on SQLite; on the server sum() of a
// bigint is a numeric, which the driver would give as a double, exact only up
// to 2^53. A server connection reads numerics as their text instead
// (prepareConnection), and a value read so comes back here as the qlonglong
// SQLite gives when it is whole and fits, as a double otherwise. A bigint
// that is not negative, which the driver gives as unsigned, comes back as
// qlonglong too; any other value as it is. `numericColumn`: the column's type
// is a number that the driver would give as a double.
QVariant fromServer(const QVariant &value, bool numericColumn);
// Whether a column of a server's result is such a number.
bool isNumericColumn(const QSqlRecord &record, int column);

// ---- Opening a server connection -----------------------------------------------------
// Sets up `db` (a QPSQL connection not yet open) from a libpq connection
// string of keyword = value pairs ("host=/run/postgresql dbname=shop
// user=till1", values in single quotes where they hold spaces). Returns why
// it cannot, or nothing.
std::optional<QString> setConnectionString(QSqlDatabase &db, const QString &conninfo);
// Opens a QPSQL connection (added, not yet open) on the server of a
// connection string and prepares it. Returns why it cannot, or nothing.
std::optional<QString> openServer(QSqlDatabase &db, const QString &conninfo);

// ---- The shop as a whole ---------------------------------------------------------
// What follows BEGIN so that the transaction reads the database as it stood
// at one moment, whatever others commit meanwhile: on the server a
// repeatable-read, read-only transaction; nothing on SQLite, whose read
// transaction on the file is such a snapshot already.
QStringList snapshotRead(Kind kind);
// What, inside a transaction, keeps everyone else from reading or writing the
// tables until it ends, waiting a few seconds at most for those at work on
// them: on the server a lock of each table; nothing on SQLite, where the
// first write of a transaction has the file to itself.
QStringList lockTables(Kind kind, const QStringList &tables);
// What empties the tables inside a transaction, without running their row
// triggers on the server (whoever empties them so fills what the triggers
// keep himself). On SQLite each table's rows are deleted, which runs them.
QStringList emptyTables(Kind kind, const QStringList &tables);
// What keeps the tables' own triggers from running while rows are loaded in
// bulk inside a transaction, and what lets them run again; whoever pauses
// them fills what they keep himself, in one statement over the whole. On the
// server a trigger's function runs for every row, many times the cost of the
// row: ALTER TABLE … DISABLE TRIGGER USER, undone with the transaction when
// it fails (the role owns the shop's tables, having made them). Nothing on
// SQLite, where the triggers run cheaply in the process.
QStringList pauseTriggers(Kind kind, const QStringList &tables);
QStringList resumeTriggers(Kind kind, const QStringList &tables);
// What gives the room of deleted rows back to the database in place and
// brings the planner's statistics up to date: on the server VACUUM, run
// outside any transaction. The shop file is compacted into a copy instead.
QStringList reclaimRoom(Kind kind);

// ---- Emptiness ----------------------------------------------------------------------
// How many tables, views and sequences of its own the database holds (the
// catalogue's are not counted). Throws DbError.
int ownRelations(const QSqlDatabase &db);

}  // namespace engine
