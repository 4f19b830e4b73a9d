/*
 * Backs up, restores and compacts a shop kept in a SQLite file, and supplies ServerShop with the
 * file helpers it shares: part names, removal together with sidecars, candidate checks and
 * renaming. Each operation writes a whole new file under a temporary name, by SQLite's online
 * backup, a byte copy or VACUUM INTO. It then puts that file in DELETE journal mode, passes it
 * through checkCandidate and only then moves it into place. The long steps run inside runAside.
 * replaceShopBy swaps the live file under m_dm: it closes the connection, keeps the old file as
 * .old until the new one opens, and puts the old one back if the new one does not open. failsAt
 * lets each of these steps report a tried failure instead.
 */
#include "core/maintenance/SqliteShopFile.h"

#include "core/db/Schema.h"
#include "core/db/SqlFunctions.h"
#include "core/db/Udm1.h"
#include "core/maintenance/Aside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStorageInfo>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace maintenance {

namespace {

// sqlite3_errmsg also gives a message for the handle that a failed sqlite3_open_v2 leaves behind,
// so the open failures below use it.
QString errorOf(sqlite3 *h)
{
    return QString::fromUtf8(sqlite3_errmsg(h));
}

// Reads errno at the moment of the call, so it must come directly after the failing system call.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Gives the path in the file system's local encoding, which the C and SQLite calls here take.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A connection of this thread's own onto a file, with the program's SQL
// functions (the goods indexes are kept in their name order), reached
// through its SQLite handle.
class FileConnection
{
public:
    // Registers a Qt connection under a unique name, so such connections can exist side by side
    // across threads. On failure m_handle stays null and m_error says why; callers test handle().
    FileConnection(const QString &path, bool readOnly)
        : m_name(QStringLiteral("maintenance-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            m_error = db.lastError().text();
        else if (!registerSqlFunctions(db))
            m_error = QStringLiteral("cannot register the SQL functions");
        else
            m_handle = sqliteHandle(db);
    }
    // The QSqlDatabase copy is kept inside the inner scope, so nothing still refers to the
    // connection when removeDatabase runs.
    ~FileConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    sqlite3 *handle() const { return m_handle; }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
    sqlite3 *m_handle = nullptr;
};

// A bare SQLite connection, closed with it.
struct Bare {
    sqlite3 *h = nullptr;
    // sqlite3_close_v2 does nothing for a null handle. A Bare whose open was never tried, or whose
    // h was cleared after an explicit close, closes nothing.
    ~Bare() { sqlite3_close_v2(h); }
};

// sqlite3_exec runs each statement of the text in turn. The message it allocates is preferred and
// then freed; the handle's last error is the fallback.
std::optional<QString> run(sqlite3 *h, const char *statement)
{
    char *message = nullptr;
    if (sqlite3_exec(h, statement, nullptr, nullptr, &message) == SQLITE_OK)
        return std::nullopt;
    const QString error = message ? QString::fromUtf8(message) : errorOf(h);
    sqlite3_free(message);
    return error;
}

// The first column of every row of a statement with one optional text
// bound, as texts; nothing and `error` set when it fails.
std::optional<QStringList> texts(sqlite3 *h, const char *statement, QString *error,
                                 const QByteArray &bound = QByteArray())
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(h, statement, -1, &s, nullptr) != SQLITE_OK) {
        *error = errorOf(h);
        return std::nullopt;
    }
    // A null QByteArray means no parameter. An empty but non-null one is bound as an empty text.
    if (!bound.isNull())
        sqlite3_bind_text(s, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    // The statement is finalized before rc is checked, so it is freed on both paths. Anything
    // other than SQLITE_DONE after the rows counts as failure.
    if (rc != SQLITE_DONE) {
        *error = errorOf(h);
        return std::nullopt;
    }
    return rows;
}

// Returns -1 when the statement fails or gives no rows, and callers refuse on a negative value. A
// first column that is not a number reads as 0.
qint64 number(sqlite3 *h, const char *statement, QString *error)
{
    const auto rows = texts(h, statement, error);
    return rows && !rows->isEmpty() ? rows->first().toLongLong() : -1;
}

// The program's stamp in a file's header, read as plain bytes: a text file,
// an empty file or another program's database is refused before SQLite
// looks at it.
std::optional<QString> stampProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    // The first 100 bytes are SQLite's file header. A shorter file, or one that does not begin
    // with SQLite's magic text, is refused.
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("not an SQLite database: ") + path;
    const auto byte = [&header](int i) { return uint32_t(uint8_t(header[i])); };
    // The four header bytes from offset 68, where SQLite keeps the application id, are joined most
    // significant first and compared with schema::ApplicationId.
    const uint32_t id = byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71);
    if (id != uint32_t(schema::ApplicationId))
        return QStringLiteral("not a shop database (no stamp): ") + path;
    return std::nullopt;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // Equal cleaned absolute paths match even for files that do not exist. Canonical paths, which
    // resolve links, are compared only when both files exist, because a missing file has an empty
    // canonical path.
    if (QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath()))
        return true;
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// The files SQLite keeps beside a database while it works on it.
const char *const kSidecars[] = {"-journal", "-wal", "-shm"};

// A database file and the files beside it.
QStringList withSidecars(const QString &path)
{
    // For example, shop.db gives shop.db, shop.db-journal, shop.db-wal and shop.db-shm.
    QStringList all{path};
    for (const char *s : kSidecars)
        all << path + QString::fromLatin1(s);
    return all;
}

// A copy of the database at `source` written to `dest` page by page from one
// snapshot: the read transaction held over every step keeps the copy to
// what was committed when it began, whatever is written meanwhile. The copy
// keeps no log of its own: it is one whole file.
std::optional<QString> onlineCopy(const QString &source, const QString &dest,
                                  const Progress &progress)
{
    // Both handles are closed by Bare on every return. dst is cleared only after its explicit
    // close succeeds.
    Bare src, dst;
    if (sqlite3_open_v2(native(source).constData(), &src.h, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return QStringLiteral("cannot open ") + source + QStringLiteral(": ") + errorOf(src.h);
    // Waits up to 5 seconds on locks that other connections hold, rather than failing at once.
    sqlite3_busy_timeout(src.h, 5000);
    // BEGIN alone takes no lock, so the SELECT starts the read. The snapshot is then held until
    // the COMMIT below.
    if (auto e = run(src.h, "BEGIN; SELECT count(*) FROM sqlite_master"))
        return QStringLiteral("cannot read ") + source + QStringLiteral(": ") + *e;
    if (sqlite3_open_v2(native(dest).constData(), &dst.h,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return QStringLiteral("cannot write ") + dest + QStringLiteral(": ") + errorOf(dst.h);
    sqlite3_backup *backup = sqlite3_backup_init(dst.h, "main", src.h, "main");
    if (!backup)
        return QStringLiteral("cannot copy to ") + dest + QStringLiteral(": ") + errorOf(dst.h);
    int rc;
    do {
        // Copies 1024 pages per step. Between steps other connections may use the source, while
        // the open read transaction keeps the copy to one snapshot.
        rc = sqlite3_backup_step(backup, 1024);
        // The page count is read again after each step. For example, 3000 pages with 976 remaining
        // reports 2024 of 3000.
        const qint64 total = sqlite3_backup_pagecount(backup);
        if (progress)
            progress(total - sqlite3_backup_remaining(backup), total);
        // A busy or locked step is retried after 20 ms, and the loop continues until the copy is
        // done or another error ends it.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // The backup is finished in every case, which frees it. The last step's rc decides success.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return QStringLiteral("copy to ") + dest + QStringLiteral(" failed: ") +
               QString::fromUtf8(sqlite3_errstr(rc));
    // Ends the read transaction. Its result is not checked, because the copy is already complete.
    run(src.h, "COMMIT");
    // DELETE mode takes the copy out of WAL mode, so once it is closed it is one file with no -wal
    // or -shm beside it.
    if (auto e = run(dst.h, "PRAGMA journal_mode = DELETE"))
        return QStringLiteral("cannot finish ") + dest + QStringLiteral(": ") + *e;
    // Closed explicitly, so that a failure to close is reported. h is cleared so that Bare does
    // not close it again.
    if (sqlite3_close_v2(dst.h) != SQLITE_OK)
        return QStringLiteral("cannot close ") + dest;
    dst.h = nullptr;
    return std::nullopt;
}

// A byte copy of a file, synced to the disk.
std::optional<QString> byteCopy(const QString &from, const QString &to, const Progress &progress)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + from + QStringLiteral(": ") + in.errorString();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write ") + to + QStringLiteral(": ") + out.errorString();
    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray chunk;
    // Reads 4 MiB at a time. An empty read ends the loop both at end of file and on an error,
    // which is why in.error() is checked afterwards.
    while (!(chunk = in.read(4 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return QStringLiteral("cannot write ") + to + QStringLiteral(": ") + out.errorString();
        done += chunk.size();
        if (progress)
            progress(done, total);
    }
    if (in.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read ") + from + QStringLiteral(": ") + in.errorString();
    // flush empties Qt's buffer into the file, and fsync then puts the copy on the disk before it
    // is checked or renamed.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return QStringLiteral("cannot write ") + to + QStringLiteral(": ") + systemError();
    return std::nullopt;
}

std::optional<QString> injected(const char *step)
{
    return QStringLiteral("failure tried at ") + QString::fromLatin1(step);
}

}  // namespace

SqliteShopFile::SqliteShopFile(TDM1 &dm) : m_dm(dm) {}

// Returns false if any of the four paths is a folder, or exists and cannot be removed. Missing
// files count as gone, and all four paths are tried even after a failure.
bool SqliteShopFile::removeCopy(const QString &path)
{
    bool gone = true;
    for (const QString &p : withSidecars(path)) {
        if (QFileInfo(p).isDir())
            gone = false;
        else if (QFileInfo::exists(p) && !QFile::remove(p))
            gone = false;
    }
    return gone;
}

std::optional<QString> SqliteShopFile::renameOver(const QString &from, const QString &to)
{
    // On a POSIX system, rename replaces an existing target in one step, so `to` is never missing
    // in between.
    if (std::rename(native(from).constData(), native(to).constData()) != 0)
        return QStringLiteral("cannot rename ") + from + QStringLiteral(" to ") + to +
               QStringLiteral(": ") + systemError();
    return std::nullopt;
}

std::optional<QString> SqliteShopFile::takeCandidate(const QString &backup,
                                                     const QString &candidate,
                                                     const Progress &progress)
{
    // Refused by its header before SQLite sees it.
    if (auto refused = stampProblem(backup))
        return refused;
    // The chosen file is only read: everything is done on a copy of it. A
    // log beside it (a shop file copied while it was open) goes along and is
    // folded in.
    std::optional<QString> error = byteCopy(backup, candidate, progress);
    // kSidecars[1] is the -wal suffix. The log is copied under the candidate's name so that SQLite
    // finds it beside the copy.
    const QString log = backup + QString::fromLatin1(kSidecars[1]);
    // A missing log also has size 0, so only a log with content is copied.
    if (!error && QFileInfo(log).size() > 0)
        error = byteCopy(log, candidate + QString::fromLatin1(kSidecars[1]), {});
    if (!error) {
        // The candidate is opened read-write and set to DELETE mode, which folds the copied log
        // into the file and leaves the candidate as one file.
        FileConnection c(candidate, false);
        if (!c.handle())
            error = c.error();
        else if (auto e = run(c.handle(), "PRAGMA journal_mode = DELETE"))
            error = *e;
    }
    if (!error)
        error = checkCandidate(candidate);
    return error;
}

QString SqliteShopFile::compactedName() const
{
    // Beside the live file: shop.db gives shop.db.tmp. restoredName below likewise gives
    // shop.db.restore.
    return m_dm.databasePath() + QStringLiteral(".tmp");
}

QString SqliteShopFile::restoredName() const
{
    return m_dm.databasePath() + QStringLiteral(".restore");
}

std::optional<QString> SqliteShopFile::checkCandidate(const QString &path)
{
    if (auto refused = stampProblem(path))
        return refused;
    // The candidate is opened read-only, so checking it cannot change it.
    FileConnection c(path, true);
    if (!c.handle())
        return QStringLiteral("cannot open ") + path + QStringLiteral(": ") + c.error();
    sqlite3 *h = c.handle();
    QString error;
    // On a sound file, quick_check returns the single row ok. Otherwise the first three problems
    // it reports are given.
    const auto check = texts(h, "PRAGMA quick_check", &error);
    if (!check)
        return QStringLiteral("cannot check ") + path + QStringLiteral(": ") + error;
    if (*check != QStringList{QStringLiteral("ok")})
        return QStringLiteral("damaged: ") + path + QStringLiteral(": ") +
               check->mid(0, 3).join(QStringLiteral("; "));
    // user_version holds the schema version. -1 means it could not be read, and both that and a
    // version newer than SchemaVersion are refused; older versions pass.
    const qint64 version = number(h, "PRAGMA user_version", &error);
    if (version < 0 || version > schema::SchemaVersion)
        return QStringLiteral("made by a newer program (version %1): ").arg(version) + path;
    for (const schema::Table &t : schema::tables()) {
        const auto columns =
            texts(h, "SELECT name FROM pragma_table_info(?)", &error, QByteArray(t.name));
        if (!columns)
            return QStringLiteral("cannot read the tables of ") + path + QStringLiteral(": ") + error;
        if (columns->isEmpty())
            return QStringLiteral("no table ") + QString::fromLatin1(t.name) + QStringLiteral(": ") +
                   path;
        // Only the columns the schema lists are required. Extra columns in the file are allowed.
        for (const schema::Column &col : t.columns)
            if (!columns->contains(QString::fromLatin1(col.name)))
                return QStringLiteral("no column %1.%2: ")
                           .arg(QString::fromLatin1(t.name), QString::fromLatin1(col.name)) +
                       path;
    }
    // danwei needs at least one row, and yhsz at least one row with a non-empty yhmc. A failed
    // count gives -1 and is refused the same way.
    if (number(h, "SELECT count(*) FROM danwei", &error) < 1)
        return QStringLiteral("no shop record: ") + path;
    if (number(h, "SELECT count(*) FROM yhsz WHERE yhmc <> ''", &error) < 1)
        return QStringLiteral("no operator: ") + path;
    return std::nullopt;
}

std::optional<QString> SqliteShopFile::backupTo(const QString &target, const Progress &progress)
{
    const QString live = m_dm.databasePath();
    const QString to = QFileInfo(target).absoluteFilePath();
    // The target is compared with the live file and with its -journal, -wal and -shm, so a backup
    // can never write over the shop or its sidecars.
    for (const QString &own : withSidecars(live))
        if (sameFile(to, own))
            return QStringLiteral("the shop's own file is no backup target: ") + to;
    if (QFileInfo(to).isDir())
        return QStringLiteral("a folder is in the way: ") + to;
    if (!QFileInfo(to).absoluteDir().exists())
        return QStringLiteral("no such folder: ") + QFileInfo(to).absolutePath();
    // The backup is built under the part name and reaches the target only by the final rename.
    const QString part = partName(to);
    if (!removeCopy(part))
        return QStringLiteral("cannot remove ") + part;

    std::optional<QString> error;
    runAside(
        [&](const Progress &report) {
            // onlineCopy reads the live file through a connection of its own, not through the
            // shop's connection.
            error = onlineCopy(live, part, report);
            if (!error && failsAt(Step::Copy))
                error = injected("copy");
            if (!error)
                error = checkCandidate(part);
            if (!error && failsAt(Step::Verify))
                error = injected("verify");
            if (!error && failsAt(Step::Replace))
                error = injected("replace");
            // Aside too: replacing a large file frees its room, which takes a while.
            if (!error)
                error = renameOver(part, to);
            // On any failure the part file and its sidecars are removed, and the target stays as
            // it was.
            if (error)
                removeCopy(part);
        },
        progress);
    return error;
}

std::optional<QString> SqliteShopFile::restoreFrom(const QString &backup, const QString &safetyCopy,
                                                   const Progress &progress)
{
    const QString live = m_dm.databasePath();
    if (!QFileInfo(backup).isFile())
        return QStringLiteral("no such file: ") + backup;
    // The candidate name follows the live file here. ServerShop's candidate name follows the
    // safety copy instead.
    const QString candidate = restoredName();
    // The shop and the names of our own copies beside it are never a backup.
    for (const QString &own : withSidecars(live) + QStringList{candidate, compactedName(),
                                                               live + QStringLiteral(".old")})
        if (sameFile(backup, own))
            return QStringLiteral("the shop's own file is no backup: ") + backup;
    if (!removeCopy(candidate))
        return QStringLiteral("cannot remove ") + candidate;

    // Checking the stamp here refuses a wrong file before runAside starts. takeCandidate checks it
    // again on its own.
    std::optional<QString> error = stampProblem(backup);
    if (!error)
        runAside(
            [&](const Progress &report) {
                // Everything is done on a copy of the chosen file, which is
                // also the file that goes into place.
                error = takeCandidate(backup, candidate, report);
                if (!error && failsAt(Step::Copy))
                    error = injected("copy");
                if (!error && failsAt(Step::Verify))
                    error = injected("verify");
                // The shop as it stands, kept before anything replaces it.
                if (!error) {
                    // The safety copy is built like a backup: under a part name, from one
                    // snapshot, checked, then renamed over, and removed again on failure.
                    const QString part = partName(safetyCopy);
                    if (!removeCopy(part))
                        error = QStringLiteral("cannot remove ") + part;
                    if (!error)
                        error = onlineCopy(live, part, report);
                    if (!error)
                        error = checkCandidate(part);
                    if (!error)
                        error = renameOver(part, safetyCopy);
                    if (error)
                        removeCopy(part);
                }
            },
            progress);
    // The shop is replaced only by a candidate whose checks and safety copy both succeeded.
    if (!error)
        error = replaceShopBy(candidate);
    // Runs in every case. After a successful replace the candidate has already been renamed to the
    // live name, so no candidate file is left to remove.
    runAside([&candidate](const Progress &) { removeCopy(candidate); }, {});
    return error;
}

std::optional<QString> SqliteShopFile::compact(const Progress &progress)
{
    const QString live = m_dm.databasePath();
    const QString tmp = compactedName();
    QSqlDatabase db = m_dm.ADOC1();
    // The pages are measured on the shop's own connection. A null handle means the shop is not
    // open.
    sqlite3 *h = sqliteHandle(db);
    if (!h)
        return QStringLiteral("the shop is not open");
    QString error;
    const qint64 pages = number(h, "PRAGMA page_count", &error);
    const qint64 unused = number(h, "PRAGMA freelist_count", &error);
    const qint64 pageSize = number(h, "PRAGMA page_size", &error);
    if (pages < 0 || unused < 0 || pageSize < 0)
        return QStringLiteral("cannot read the size of the shop: ") + error;
    // The compacted copy is written beside the shop while the shop stays:
    // room for the copy, with some to spare.
    const qint64 expected = (pages - unused) * pageSize;
    // The room needed is the used bytes plus a tenth plus 32 MiB. For 10000 used pages of 4096
    // bytes: 40960000 + 4096000 + 33554432 = 78610432 bytes.
    const qint64 needed = expected + expected / 10 + (32 << 20);
    const qint64 room = QStorageInfo(QFileInfo(live).absolutePath()).bytesAvailable();
    // bytesAvailable is negative when it cannot be read, and then the room check is skipped.
    if ((room >= 0 && room < needed) || failsAt(Step::Room))
        return QStringLiteral("not enough room for the compacted copy: %1 bytes free, %2 needed")
            .arg(room)
            .arg(needed);
    if (!removeCopy(tmp))
        return QStringLiteral("cannot remove ") + tmp;

    // The count of changes made through the shop's own connection is noted here, so that after the
    // copy a write made meanwhile can be detected.
    const qint64 changes = sqlite3_total_changes64(h);
    std::optional<QString> failed;
    runAside(
        [&](const Progress &report) {
            {
                // VACUUM INTO runs on a separate read-only connection, not on the shop's
                // connection h.
                FileConnection reader(live, true);
                if (!reader.handle()) {
                    failed = reader.error();
                    return;
                }
                // Watch lives in this scope, and the progress handler is removed before the scope
                // ends, so the pointer SQLite holds stays valid.
                struct Watch {
                    QString file;
                    qint64 expected;
                    const Progress *report;
                } watch{tmp, expected, &report};
                // SQLite calls the handler every 200000 virtual machine steps. It reports the
                // output file's current size against the expected size and returns 0 so that
                // VACUUM goes on.
                sqlite3_progress_handler(
                    reader.handle(), 200000,
                    [](void *p) {
                        auto *w = static_cast<Watch *>(p);
                        (*w->report)(QFileInfo(w->file).size(), w->expected);
                        return 0;
                    },
                    &watch);
                sqlite3_stmt *s = nullptr;
                const QByteArray name = native(tmp);
                // The output path is bound as a parameter, so it needs no quoting whatever
                // characters it holds.
                if (sqlite3_prepare_v2(reader.handle(), "VACUUM INTO ?", -1, &s, nullptr) !=
                    SQLITE_OK) {
                    failed = errorOf(reader.handle());
                    return;
                }
                sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(s) != SQLITE_DONE)
                    failed = errorOf(reader.handle());
                sqlite3_finalize(s);
                sqlite3_progress_handler(reader.handle(), 0, nullptr, nullptr);
                // Reports completion even when VACUUM failed. The failure itself is carried in
                // `failed`.
                report(expected, expected);
            }
            if (!failed && failsAt(Step::Copy))
                failed = injected("copy");
            if (!failed) {
                // Opened read-write and set to DELETE mode, like onlineCopy's output, so that the
                // copy is one file when checked and moved.
                FileConnection c(tmp, false);
                if (!c.handle())
                    failed = c.error();
                else if (auto e = run(c.handle(), "PRAGMA journal_mode = DELETE"))
                    failed = *e;
            }
            if (!failed)
                failed = checkCandidate(tmp);
            if (!failed && failsAt(Step::Verify))
                failed = injected("verify");
        },
        progress);
    // Nothing may have been written meanwhile, or the copy would lack it.
    if (!failed && sqlite3_total_changes64(h) != changes)
        failed = QStringLiteral("the shop was written while it was compacted");
    if (!failed)
        failed = replaceShopBy(tmp);
    runAside([&tmp](const Progress &) { removeCopy(tmp); }, {});
    return failed;
}

std::optional<QString> SqliteShopFile::replaceShopBy(const QString &replacement)
{
    const QString live = m_dm.databasePath();
    const QString old = live + QStringLiteral(".old");
    const QString log = live + QString::fromLatin1(kSidecars[1]);
    const QString shared = live + QString::fromLatin1(kSidecars[2]);
    if (failsAt(Step::Replace))
        return injected("replace");
    // Any old .old file is removed first, so that link can create that name.
    if (!removeCopy(old))
        return QStringLiteral("cannot remove ") + old;

    // Closing the last connection folds the log back into the file and
    // removes it; a log that stays belongs to someone else still reading.
    m_dm.closeConnection();
    if (QFileInfo::exists(log)) {
        // The shop is reopened before returning, so it is left open as it was.
        m_dm.open();
        return QStringLiteral("the shop is still in use (its log stays): ") + log;
    }
    QFile::remove(shared);

    // The old file stays under a second name until the new one is open, so
    // that the shop is never without one.
    const bool linked = ::link(native(live).constData(), native(old).constData()) == 0;
    // Without the hard link, the live file is renamed to .old instead, and no file has the live
    // name until the replacement is renamed in.
    if (!linked) {
        if (auto e = renameOver(live, old)) {
            m_dm.open();
            return e;
        }
    }
    // With the link, the rename swaps the replacement in under the live name in one step while
    // .old keeps the old contents. Without the link, a failed rename moves .old back.
    if (auto e = renameOver(replacement, live)) {
        if (!linked)
            renameOver(old, live);
        m_dm.open();
        return e;
    }
    // open returns a reason on failure and nothing on success.
    std::optional<QString> opened = m_dm.open();
    if (!opened && failsAt(Step::Reopen))
        opened = injected("reopen");
    if (opened) {
        // Back to the old file; the log the new one may have left goes first,
        // or SQLite would read it into the old file.
        m_dm.closeConnection();
        QFile::remove(log);
        QFile::remove(shared);
        // Renaming .old over the live name both restores the old file and discards the
        // replacement.
        if (auto e = renameOver(old, live))
            return *opened + QStringLiteral("; and the old file cannot be put back: ") + *e;
        // The shop is reopened on the old file, and the result of that open is not checked.
        m_dm.open();
        return QStringLiteral("cannot open the new file: ") + *opened;
    }
    // .old is deleted, aside, only after the new file has opened.
    runAside([&old](const Progress &) { QFile::remove(old); }, {});
    return std::nullopt;
}

}  // namespace maintenance
