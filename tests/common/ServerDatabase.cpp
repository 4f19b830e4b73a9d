/*
 * Gives a test a PostgreSQL database of its own on the server named by VELBORA_TEST_POSTGRES. The
 * constructor creates an empty, randomly named database through a short-lived admin connection and
 * opens a named Qt connection to it. The destructor closes that connection and drops the database.
 * FreshServerShop builds on it in order (database, shop schema, temporary folder, opened data
 * module) and keeps a one-line reason when a step fails.
 */
#include "ServerDatabase.h"

#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/Udm1.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

const char kVariable[] = "VELBORA_TEST_POSTGRES";

// Runs one statement on the server's own database `postgres`; the error text,
// or empty.
QString onServer(const QString &statement)
{
    // A fresh UUID in the connection name keeps repeated calls from colliding on one registered
    // connection.
    const QString name = QStringLiteral("server-admin-") + QUuid::createUuid().toString();
    QString error;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!admin.isValid())
            error = QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed");
        else if (auto bad = engine::setConnectionString(admin, ServerDatabase::serverConninfo()))
            error = *bad;
        else if (!admin.open())
            error = admin.lastError().text().simplified();
        else {
            QSqlQuery q(admin);
            if (!q.exec(statement))
                error = q.lastError().text();
        }
        admin.close();
    }
    // The inner scope destroys every handle first, since removeDatabase expects no live
    // QSqlDatabase copies.
    QSqlDatabase::removeDatabase(name);
    return error;
}

}  // namespace

QString ServerDatabase::serverConninfo()
{
    return qEnvironmentVariable(kVariable);
}

ServerDatabase::ServerDatabase()
{
    const QString server = serverConninfo();
    if (server.isEmpty()) {
        m_why = QStringLiteral("no PostgreSQL test server (VELBORA_TEST_POSTGRES is not set; ctest"
                               " starts one): the server's cases are skipped, SQLite's still run");
        return;
    }
    // Id128 gives hex digits without braces or dashes, so the first 16 make a plain unquoted
    // identifier such as shop_3f9a0c1d2b4e5f60.
    const QString name =
        QStringLiteral("shop_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (const QString error = onServer(QStringLiteral("CREATE DATABASE ") + name);
        !error.isEmpty()) {
        m_why = QStringLiteral("no PostgreSQL test server at \"") + server + QStringLiteral("\" (") +
                error + QStringLiteral("): the server's cases are skipped, SQLite's still run");
        return;
    }
    // Set only once the database exists, so the destructor drops only what was created, even when
    // opening fails below.
    m_name = name;
    // The server's own database named last wins over the one it names.
    m_conninfo = server + QStringLiteral(" dbname=") + name;
    m_connection = QStringLiteral("server-test-") + name;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    engine::setConnectionString(db, m_conninfo);
    m_open = db.open() && engine::prepareConnection(db);
    if (!m_open)
        m_why = QStringLiteral("cannot open the test database: ") + db.lastError().text();
}

ServerDatabase::~ServerDatabase()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    // FORCE ends sessions still connected, such as a data module left open, so the drop is not
    // refused; its error is ignored.
    onServer(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
}

QSqlDatabase ServerDatabase::db() const
{
    // false returns the registered connection without trying to open it.
    return QSqlDatabase::database(m_connection, false);
}

FreshServerShop::FreshServerShop()
{
    if (!m_server.available()) {
        m_why = m_server.why();
        return;
    }
    if (const auto error = schema::createServerDatabase(m_server.conninfo())) {
        m_why = QStringLiteral("the server's shop could not be made: ") + *error;
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    auto dm = std::make_unique<TDM1>(TDM1::Server{m_server.conninfo(), m_dir->path()});
    if (const auto error = dm->open()) {
        m_why = QStringLiteral("the server's shop could not be opened: ") + *error;
        return;
    }
    // Kept only after open succeeds, so available() means every step above passed.
    m_dm = std::move(dm);
}

FreshServerShop::~FreshServerShop() = default;

QSqlDatabase FreshServerShop::db()
{
    // Requires available(); otherwise m_dm is null.
    return m_dm->ADOC1();
}

QString FreshServerShop::dir() const
{
    return m_dir ? m_dir->path() : QString();
}
