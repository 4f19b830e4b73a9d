#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A database of its own on the throwaway PostgreSQL server that CTest starts
// for the engine tests (scripts/test-postgres.sh), made empty and dropped
// again when this goes. The server is named by the connection string in the
// environment variable VELBORA_TEST_POSTGRES; without it, or when the server
// cannot be reached, available() is false and why() says so in one line.
class ServerDatabase
{
public:
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    bool available() const { return m_open; }
    QString why() const { return m_why; }

    // The connection string of this database, and an open connection to it.
    QString conninfo() const { return m_conninfo; }
    QSqlDatabase db() const;

    // The server's connection string from the environment (empty when unset).
    static QString serverConninfo();

private:
    QString m_name;        // the database's name on the server
    QString m_conninfo;
    QString m_connection;  // the Qt connection to it
    QString m_why;
    bool m_open = false;
};

// Skips the rest of a test function when there is no test server.
#define REQUIRE_SERVER(server)                                                                    \
    do {                                                                                          \
        if (!(server).available())                                                                \
            QSKIP(qPrintable((server).why()));                                                    \
    } while (false)

class TDM1;

// A fresh shop made on a database of its own on the test server, with its
// data module open and a temporary folder of its own as its data directory
// (where its backup folder goes). Without a server, available() is false.
class FreshServerShop
{
public:
    FreshServerShop();
    ~FreshServerShop();

    bool available() const { return m_dm != nullptr; }
    QString why() const { return m_why; }
    TDM1 &dm() { return *m_dm; }
    QSqlDatabase db();
    QString dir() const;
    ServerDatabase &server() { return m_server; }

private:
    ServerDatabase m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDM1> m_dm;
    QString m_why;
};
