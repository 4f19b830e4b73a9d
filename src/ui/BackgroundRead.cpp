#include "ui/BackgroundRead.h"

#include "core/db/ReadConnection.h"
#include "core/db/Sql.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QThread>

#include <memory>
#include <new>

namespace backgroundread {

namespace {

// How long a read is waited for before the program goes on painting, and
// when its progress shows.
constexpr int QuietMs = 200;
constexpr int ProgressMs = 300;

}  // namespace

std::optional<QString> run(QWidget *parent, const QString &connectionName, const QString &text,
                           const std::function<void(const QSqlDatabase &db)> &work,
                           const QString &title)
{
    std::optional<QString> error;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const ReadConnection reader(connectionName);
        if (!reader.isOpen()) {
            error = reader.error();
            return;
        }
        try {
            work(reader.db());
        } catch (const DbError &e) {
            error = e.message();
        } catch (const std::bad_alloc &) {
            // A result too large for the memory left: said, not a crash.
            error = QStringLiteral("内存不足，无法完成！");
        }
    }));

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Most reads are done at once: waited for as a call on this thread would
    // be, with nothing else run meanwhile (no timer, no change announced
    // elsewhere), and no progress shown.
    if (worker->wait(QDeadlineTimer(QuietMs)))
        return error;

    // A busy indicator: a statement cannot say how far it has got.
    QProgressDialog progress(text, QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("backgroundProgress"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(ProgressMs - QuietMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Counts the moment from now: without a value the dialog would wait for
    // its own default of four seconds.
    progress.setValue(0);

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Paint and timers go on; clicks wait until the result is there. The
    // worker's end reaches the loop as a queued call, so an end before the
    // loop runs still ends it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    QGuiApplication::restoreOverrideCursor();
    return error;
}

}  // namespace backgroundread
