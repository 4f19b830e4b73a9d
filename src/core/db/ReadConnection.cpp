/*
 * Opens a reader cloned from a named connection under a name of its own and prepares it as the
 * engine needs; a failure is kept in m_error instead of thrown, and the destructor closes and
 * removes the clone.
 */
#include "core/db/ReadConnection.h"

#include "core/db/Engine.h"

#include <QSqlError>

#include <atomic>

ReadConnection::ReadConnection(const QString &connectionName)
{
    // The counter keeps every reader's name unique, even for several readers of one connection.
    static std::atomic<int> made{0};
    m_name = connectionName + QStringLiteral("-reader-") + QString::number(++made);
    if (!QSqlDatabase::contains(connectionName)) {
        m_error = QStringLiteral("no connection named ") + connectionName;
        return;
    }
    QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, m_name);
    if (!db.open()) {
        m_error = db.lastError().text();
        if (m_error.isEmpty())
            m_error = QStringLiteral("cannot open ") + db.databaseName();
        return;
    }
    if (!engine::prepareConnection(db))
        m_error = QStringLiteral("cannot register the SQL functions");
}

ReadConnection::~ReadConnection()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // Scoped so this handle is gone before removeDatabase, which wants no copy still in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ReadConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}
