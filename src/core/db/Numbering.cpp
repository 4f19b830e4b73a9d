#include "core/db/Numbering.h"

#include "core/db/Dates.h"
#include "core/db/Sql.h"

#include <QDir>
#include <QCoreApplication>
#include <QLockFile>
#include <QHash>
#include <QMutex>
#include <QSysInfo>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

namespace numbering {

namespace {

Result serialOf(Kind kind, const QString &number, const QDate &today)
{
    const QStringView digits = QStringView(number).mid(11, 3);
    bool ok = digits.size() == 3;
    for (QChar c : digits)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok)
        return {Result::Unreadable, QString()};
    return afterSerial(kind, digits.toInt(), today);
}

}  // namespace

QString prefix(Kind kind)
{
    switch (kind) {
    case Kind::Retail:
        return QStringLiteral("XSD");
    case Kind::Wholesale:
        return QStringLiteral("PFD");
    case Kind::Purchase:
        return QStringLiteral("CGD");
    case Kind::Movement:
        return QStringLiteral("YDD");
    }
    return QString();
}

QString headerTable(Kind kind)
{
    switch (kind) {
    case Kind::Retail:
    case Kind::Wholesale:
        return QStringLiteral("xsglz");
    case Kind::Purchase:
        return QStringLiteral("cgglz");
    case Kind::Movement:
        return QStringLiteral("rkglz");
    }
    return QString();
}

QString dailyLimitMessage()
{
    return QStringLiteral("每天录入不可超过999单！");
}

Result afterSerial(Kind kind, int serial, const QDate &today)
{
    if (serial >= 999)
        return {Result::DailyLimit, QString()};
    if (serial < 1)
        return {Result::Unchanged, QString()};
    return {Result::Made, prefix(kind) + dates::toCompactText(today) +
                              QStringLiteral("%1").arg(serial + 1, 3, 10, QChar(u'0'))};
}

Result nextOfToday(const QSqlDatabase &db, Kind kind, const QDate &today)
{
    // Retail and wholesale share one header table and count apart by prefix.
    // Numbers other counters reserved for documents they are entering count
    // as taken.
    const QString day = dates::toDbText(today);
    const QVariant last = sql::scalar(
        db,
        QStringLiteral("SELECT max(dh) FROM (SELECT dh FROM ") + headerTable(kind) +
            QStringLiteral(" WHERE kdrq = ? AND substr(dh, 1, 3) = ?"
                           " UNION ALL SELECT dh FROM dhyl WHERE rq = ? AND substr(dh, 1, 3) = ?)"
                           " today_numbers"),
        {day, prefix(kind), day, prefix(kind)});
    if (last.isNull() || !last.isValid())
        return {Result::Made, prefix(kind) + dates::toCompactText(today) + QStringLiteral("001")};
    return serialOf(kind, last.toString(), today);
}

Result nextAfterSave(Kind kind, const QString &savedNumber, const QDate &today)
{
    return serialOf(kind, savedNumber, today);
}

// ---- Reservations ------------------------------------------------------------------

namespace {

QMutex &counterMutex()
{
    static QMutex m;
    return m;
}

QString newRun()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct CounterName {
    QString name = u"本机"_s;
    // This run of the counter: a number a reservation of an earlier run
    // holds was left by a program that stopped, not by a window now open.
    QString run = newRun();
    // The runs of the other counters this process played (tests).
    QHash<QString, QString> runs;
};

CounterName &counterName()
{
    static CounterName name;
    return name;
}

QString thisRun()
{
    QMutexLocker lock(&counterMutex());
    return counterName().run;
}

// Reserves a number for this run of the counter; false when someone holds
// it. A number another counter reserved a moment ago, not yet committed,
// makes this wait for that commit and then do nothing.
bool insertReservation(const QSqlDatabase &db, const QString &dh, const QDate &today,
                       const QString &counter)
{
    const sql::Query q = sql::exec(
        db, u"INSERT INTO dhyl (dh, rq, zd, yx) VALUES (?, ?, ?, ?) ON CONFLICT (dh) DO NOTHING"_s,
        {dh, dates::toDbText(today), counter, thisRun()});
    return q.numRowsAffected() == 1;
}

// Tries to reserve one number; false when someone holds it or a header has it.
bool tryReserve(const QSqlDatabase &db, Kind kind, const QString &dh, const QDate &today,
                const QString &counter)
{
    if (sql::exists(db, u"SELECT 1 FROM "_s + headerTable(kind) + u" WHERE dh = ?"_s, {dh}))
        return false;
    return insertReservation(db, dh, today, counter);
}

}  // namespace

QString thisCounter()
{
    QMutexLocker lock(&counterMutex());
    return counterName().name;
}

void setThisCounter(const QString &name)
{
    QMutexLocker lock(&counterMutex());
    CounterName &c = counterName();
    c.runs.insert(c.name, c.run);
    c.name = name;
    c.run = c.runs.value(name, newRun());
}

void startNewRun()
{
    QMutexLocker lock(&counterMutex());
    counterName().run = newRun();
}

QString takeCounterName()
{
    // Held until the program ends; a program that died leaves a stale lock,
    // which the next one takes over.
    static std::unique_ptr<QLockFile> held;
    const QString host = QSysInfo::machineHostName();
    for (int slot = 1; slot <= 99; ++slot) {
        auto lock = std::make_unique<QLockFile>(
            QDir::temp().filePath(u"velbora-counter-%1.lock"_s.arg(slot)));
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            held = std::move(lock);
            return host + u"#"_s + QString::number(slot);
        }
    }
    return host + u"#"_s + QString::number(QCoreApplication::applicationPid());
}

QStringList reservationCreation(engine::Kind kind)
{
    return {u"CREATE TABLE IF NOT EXISTS dhyl ("_s + engine::textColumn(kind, u"dh"_s) + u", "_s +
            engine::textColumn(kind, u"rq"_s) + u", "_s + engine::textColumn(kind, u"zd"_s) +
            u", "_s + engine::textColumn(kind, u"yx"_s) + u", PRIMARY KEY (dh))"_s};
}

Result reserveNextIn(const QSqlDatabase &db, Kind kind, const QDate &today, const QString &counter)
{
    const QString day = dates::toDbText(today);
    const QString table = headerTable(kind);
    // The counter's own number of today whose entry was interrupted: left
    // by an earlier run, never saved.
    const QVariant interrupted = sql::scalar(
        db,
        u"SELECT min(dh) FROM dhyl WHERE zd = ? AND yx <> ? AND rq = ? AND substr(dh, 1, 3) = ?"
        " AND NOT EXISTS (SELECT 1 FROM "_s +
            table + u" WHERE "_s + table + u".dh = dhyl.dh)"_s,
        {counter, thisRun(), day, prefix(kind)});
    if (!interrupted.isNull() && interrupted.isValid()) {
        sql::exec(db, u"UPDATE dhyl SET yx = ? WHERE dh = ?"_s,
                  {thisRun(), interrupted.toString()});
        return {Result::Made, interrupted.toString()};
    }
    Result next = nextOfToday(db, kind, today);
    while (next.status == Result::Made) {
        if (tryReserve(db, kind, next.number, today, counter))
            return next;
        next = serialOf(kind, next.number, today);
    }
    return next;
}

Result reserveNext(const QSqlDatabase &db, Kind kind, const QDate &today, const QString &counter)
{
    return sql::retryingConflicts([&] {
        Transaction tx(db);
        const Result r = reserveNextIn(db, kind, today, counter);
        tx.commit();
        return r;
    });
}

void releaseIn(const QSqlDatabase &db, const QString &dh, const QString &counter)
{
    sql::exec(db, u"DELETE FROM dhyl WHERE dh = ? AND zd = ?"_s, {dh, counter});
}

void release(const QSqlDatabase &db, const QString &dh, const QString &counter)
{
    sql::retryingConflicts([&] {
        Transaction tx(db);
        releaseIn(db, dh, counter);
        tx.commit();
    });
}

std::optional<QString> holderOf(const QSqlDatabase &db, const QString &dh)
{
    const QVariant holder = sql::scalar(db, u"SELECT zd FROM dhyl WHERE dh = ?"_s, {dh});
    if (!holder.isValid())
        return std::nullopt;
    return holder.toString();
}

bool heldElsewhere(const QSqlDatabase &db, const QString &dh, const QString &counter)
{
    const std::optional<QString> holder = holderOf(db, dh);
    return holder && *holder != counter;
}

bool claimIn(const QSqlDatabase &db, const QString &dh, const QString &counter)
{
    if (insertReservation(db, dh, QDate::currentDate(), counter))
        return true;
    // This counter's own claim, left by a run that stopped, is taken over;
    // a window of this run holds the one it has.
    const sql::Query q =
        sql::exec(db, u"UPDATE dhyl SET yx = ?, rq = ? WHERE dh = ? AND zd = ? AND yx <> ?"_s,
                  {thisRun(), dates::toDbText(QDate::currentDate()), dh, counter, thisRun()});
    return q.numRowsAffected() == 1;
}

QString heldElsewhereMessage()
{
    return u"本挂单正在另一收银台或窗口中修改，请稍后再试！"_s;
}

int removeStaleReservations(const QSqlDatabase &db, const QDate &today, const QString &counter)
{
    int removed = 0;
    removed += std::max(
        sql::exec(db, u"DELETE FROM dhyl WHERE rq < ?"_s, {dates::toDbText(today)}).numRowsAffected(),
        0);
    for (Kind kind : {Kind::Retail, Kind::Purchase, Kind::Movement}) {
        const QString table = headerTable(kind);
        removed += std::max(sql::exec(db,
                                      u"DELETE FROM dhyl WHERE zd = ? AND EXISTS (SELECT 1 FROM "_s +
                                          table + u" WHERE "_s + table + u".dh = dhyl.dh)"_s,
                                      {counter})
                                .numRowsAffected(),
                            0);
    }
    return removed;
}

}  // namespace numbering
