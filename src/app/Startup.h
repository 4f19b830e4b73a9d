#pragma once

#include <QString>

#include <functional>
#include <optional>

class TDM1;

// The program's start sequence, from the splash to the message loop.
struct StartOptions {
    QString dataDir;        // where QLXData1.db lies (the program's directory by default)
    QString server;         // a shop on a PostgreSQL server instead: its connection string
    int splashMs = 1000;    // the splash's pause
    // Runs the login; the operator's name, or nothing when the login was cancelled
    // or the operators cannot be read. The real login dialog by default.
    std::function<std::optional<QString>(TDM1 &)> login;
    // Runs the message loop once the main window is shown (QApplication::exec by default).
    std::function<int()> eventLoop;
};

// Returns the program's exit code.
int runProgram(const StartOptions &options);

// The connection setting beside the shop file (in the program's directory, or
// in --data DIR): an INI file whose key `server` holds the connection string
// of a shop on a PostgreSQL server; empty or missing means the file.
QString settingsFileName();

// The command line: `--data DIR` runs on the database in DIR; `--create-db DIR`
// writes a fresh shop database there and ends; `--server CONNINFO` runs on a
// shop database on a PostgreSQL server for this run (without it, the setting
// file's `server` decides); `--create-server-db CONNINFO` makes the shop in an
// empty server database and ends; `--copy-to-server DIR CONNINFO` copies the
// shop file in DIR onto an empty server database and ends.
int velboraMain(int argc, char **argv);
