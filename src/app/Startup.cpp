#include "app/Startup.h"

#include "windows/app/Udl1.h"
#include "core/db/Udm1.h"
#include "app/Umain1.h"
#include "windows/app/Uqd1.h"
#include "core/db/Schema.h"
#include "core/db/Numbering.h"
#include "core/documents/Documents.h"
#include "core/maintenance/ServerCopy.h"
#include "ui/Messages.h"
#include "ui/ProgramLook.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QSettings>
#include <QThread>

#include <cstdio>

namespace {

// The login dialog could not list the operators: the program ends.
struct OperatorsUnreadable {};

std::optional<QString> loginWithDialog(TDM1 &dm)
{
    TFdl1 dialog(dm);
    if (!dialog.prepare())
        throw OperatorsUnreadable{};
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.operatorName();
}

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

}  // namespace

QString settingsFileName()
{
    return QStringLiteral("velbora.ini");
}

int runProgram(const StartOptions &options)
{
    programlook::apply();
    auto splash = std::make_unique<TFqd1>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    pause(options.splashMs);

    const std::unique_ptr<TDM1> data = options.server.isEmpty()
                                           ? std::make_unique<TDM1>(options.dataDir)
                                           : std::make_unique<TDM1>(TDM1::Server{options.server, options.dataDir});
    TDM1 &dm = *data;
    if (auto refused = dm.open()) {
        qWarning("%s", qPrintable(*refused));
        splash.reset();
        msg::error(nullptr, TDM1::missingDatabaseMessage());
        return 1;
    }

    TFmain1 main(dm);
    if (!main.isReady()) {
        splash.reset();
        msg::error(nullptr, TDM1::missingDatabaseMessage());
        return 1;
    }
    // Which counter this is: the same again when the program starts anew on
    // this machine, so that it finds the document it was entering.
    numbering::setThisCounter(numbering::takeCounterName());
    documents::removeInterruptedEntries(dm.ADOC1(), QDate::currentDate());
    splash.reset();

    const auto login = options.login ? options.login : loginWithDialog;
    std::optional<QString> operatorName;
    try {
        operatorName = login(dm);
    } catch (const OperatorsUnreadable &) {
        // A shop file whose operators cannot be read: said, and a failure.
        qWarning("the operators of %s cannot be read", qPrintable(dm.databasePath()));
        msg::error(nullptr, TDM1::missingDatabaseMessage());
        return 1;
    }
    if (!operatorName)
        return 0;

    main.startSession(*operatorName);
    main.showMaximized();
    main.showNavigationChart();
    return options.eventLoop ? options.eventLoop() : QApplication::exec();
}

namespace {

// Writing a database needs no display: this runs before any window exists.
int createDatabaseIn(const QString &dir)
{
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(schema::databaseFileName());
    if (auto error = schema::createDatabaseFile(file)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(file)));
    return 0;
}

int createServerDatabase(const QString &conninfo)
{
    if (auto error = schema::createServerDatabase(conninfo)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    std::printf("the shop database was made on the server\n");
    return 0;
}

// The connection string of the setting file in `dir`, or empty.
QString serverSetting(const QString &dir)
{
    const QSettings settings(QDir(dir).filePath(settingsFileName()), QSettings::IniFormat);
    return settings.value(QStringLiteral("server")).toString().trimmed();
}

// Copies the shop file in `dir` onto the server, saying table by table how
// far it is.
int copyToServer(const QString &dir, const QString &conninfo)
{
    const QString file = QDir(dir).filePath(schema::databaseFileName());
    servercopy::Copied copied;
    const auto error = servercopy::copyShop(file, conninfo, &copied, [](const QString &table) {
        std::printf("%s\n", qPrintable(table));
        std::fflush(stdout);
    });
    if (error) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    std::printf("copied %lld rows of %d tables from %s; counts and sums agree\n",
                static_cast<long long>(copied.rows), copied.tables,
                qPrintable(QDir::toNativeSeparators(file)));
    return 0;
}

}  // namespace

int velboraMain(int argc, char **argv)
{
    for (int i = 1; i + 2 < argc; ++i)
        if (qstrcmp(argv[i], "--copy-to-server") == 0) {
            QCoreApplication core(argc, argv);
            return copyToServer(QString::fromLocal8Bit(argv[i + 1]),
                                QString::fromLocal8Bit(argv[i + 2]));
        }
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--create-db") == 0) {
            QCoreApplication core(argc, argv);
            return createDatabaseIn(QString::fromLocal8Bit(argv[i + 1]));
        }
        if (qstrcmp(argv[i], "--create-server-db") == 0) {
            QCoreApplication core(argc, argv);
            return createServerDatabase(QString::fromLocal8Bit(argv[i + 1]));
        }
    }

    QApplication app(argc, argv);
    // The program's name for the desktop (WM_CLASS, the task bar's grouping and
    // its desktop entry). No display name: Qt would append it to every title
    // bar, and the captions are to read exactly as the windows give them.
    QApplication::setApplicationName(QStringLiteral("velbora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velbora"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption dataOption(QStringLiteral("data"),
                                  QStringLiteral("Run on the shop database in DIR."),
                                  QStringLiteral("DIR"));
    QCommandLineOption createOption(QStringLiteral("create-db"),
                                    QStringLiteral("Write a fresh shop database into DIR and end."),
                                    QStringLiteral("DIR"));
    QCommandLineOption serverOption(
        QStringLiteral("server"),
        QStringLiteral("Run on the shop database of a PostgreSQL server (a libpq connection string)."),
        QStringLiteral("CONNINFO"));
    QCommandLineOption createServerOption(
        QStringLiteral("create-server-db"),
        QStringLiteral("Make the shop in an empty PostgreSQL database and end."),
        QStringLiteral("CONNINFO"));
    parser.addOption(dataOption);
    parser.addOption(createOption);
    parser.addOption(serverOption);
    parser.addOption(createServerOption);
    // Handled before the parser (it takes two values); listed for --help.
    parser.addOption(QCommandLineOption(
        QStringLiteral("copy-to-server"),
        QStringLiteral("Copy the shop database in DIR onto an empty PostgreSQL database and end."),
        QStringLiteral("DIR CONNINFO")));
    parser.process(app);

    StartOptions options;
    options.dataDir = parser.isSet(dataOption) ? parser.value(dataOption)
                                               : QCoreApplication::applicationDirPath();
    // A server named on the command line holds for this run; otherwise the
    // connection setting beside the shop file, where an empty one (or none)
    // means the file.
    options.server = parser.isSet(serverOption) ? parser.value(serverOption)
                                                : serverSetting(options.dataDir);
    return runProgram(options);
}
