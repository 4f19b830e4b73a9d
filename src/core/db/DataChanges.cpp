/*
 * Keeps one DataChanges per connection name in a map guarded by a mutex. SQLite's update hook adds
 * each changed table once to the pending list, and declare() can add more. committed() emits that
 * list once and raises the sequence; rolledBack() drops it. watch() must follow each opening,
 * since the hook belongs to the open handle.
 */
#include "core/db/DataChanges.h"

#include "core/db/SqlFunctions.h"

#include <QMutex>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

// The announcers by connection. A connection is used on one thread, but
// connections of other threads (maintenance, reading aside) find and make
// theirs in the same map.
QMutex &announcersLock()
{
    static QMutex lock;
    return lock;
}

std::map<QString, std::unique_ptr<DataChanges>> &announcers()
{
    static std::map<QString, std::unique_ptr<DataChanges>> all;
    return all;
}

// Unlike of(), this only looks and never creates, so committing or rolling back on a connection
// never watched makes nothing.
DataChanges *existing(const QSqlDatabase &db)
{
    const QMutexLocker locked(&announcersLock());
    const auto it = announcers().find(db.connectionName());
    return it == announcers().end() ? nullptr : it->second.get();
}

}  // namespace

DataChanges *DataChanges::of(const QSqlDatabase &db)
{
    const QMutexLocker locked(&announcersLock());
    // operator[] makes an empty slot for a new name; the map owns the announcer, so the pointer
    // stays valid until forget().
    std::unique_ptr<DataChanges> &slot = announcers()[db.connectionName()];
    if (!slot)
        slot.reset(new DataChanges);
    return slot.get();
}

void DataChanges::watch(const QSqlDatabase &db)
{
    if (sqlite3 *handle = sqliteHandle(db))
        sqlite3_update_hook(handle, &DataChanges::noteRow, of(db));
}

void DataChanges::forget(const QString &connectionName)
{
    const QMutexLocker locked(&announcersLock());
    announcers().erase(connectionName);
}

void DataChanges::noteRow(void *self, int, const char *, const char *table, long long)
{
    auto *changes = static_cast<DataChanges *>(self);
    // Consecutive rows of one table skip the conversion and the list search.
    if (changes->m_last == table)
        return;
    changes->m_last = table;
    const QString name = QString::fromUtf8(table);
    if (!changes->m_pending.contains(name))
        changes->m_pending << name;
}

void DataChanges::declare(const QStringList &tables)
{
    for (const QString &t : tables)
        if (!m_pending.contains(t))
            m_pending << t;
}

void DataChanges::committed(const QSqlDatabase &db)
{
    DataChanges *changes = existing(db);
    if (!changes || changes->m_pending.isEmpty())
        return;
    // Copied and cleared before emitting, so tables that a slot's own writes note start a new
    // list.
    const QStringList tables = changes->m_pending;
    changes->m_pending.clear();
    // Without this, the next work's first row of that same table would be skipped after the list
    // was emptied.
    changes->m_last.clear();
    ++changes->m_sequence;
    Q_EMIT changes->tablesChanged(tables);
}

void DataChanges::rolledBack(const QSqlDatabase &db)
{
    if (DataChanges *changes = existing(db)) {
        changes->m_pending.clear();
        changes->m_last.clear();
    }
}
