/*
 * Builds the frame shared by the list windows: a button row ending in a stretch, the grid, and
 * either a record counter or a status bar of panels stacked below it. Every long read by the grid
 * goes through readAside, which shows this window's progress words and sets m_reading while the
 * work runs. The window tracks whether the list is stale with two sequence numbers from the
 * database's DataChanges: m_queriedAt, taken when the list last ran its statement, and
 * m_changedAt, taken when one of its tables last changed. requeryIfStale compares them and calls
 * the virtual requery only when the window is visible and not reading. Re-reads prompted by change
 * announcements are deferred through a zero-delay timer guarded by m_requeryDue, so several
 * announcements in a row lead to one re-read.
 */
#include "ui/ListWindow.h"

#include "ui/BackgroundRead.h"
#include "ui/GridExport.h"
#include "ui/Messages.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

ListWindow::ListWindow(QWidget *parent)
    : QWidget(parent),
      m_closedMessage(QStringLiteral("数据表未打开，请先查询！")),
      m_readingTitle(QStringLiteral("查询")),
      m_readingText(QStringLiteral("正在查询，请稍候……"))
{
    DBGrid1 = new ListGrid(this);
    // Every grid read runs through readAside, so it gets this window's progress dialog and the
    // m_reading flag that holds off requeryIfStale.
    DBGrid1->setReader([this](const QSqlDatabase &db,
                              const std::function<void(const QSqlDatabase &)> &work) {
        return readAside(db, work);
    });
    connect(DBGrid1, &ListGrid::sortFailed, this,
            [this](const QString &message) { msg::error(this, message); });
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(4);
    // The stretch stays the last item of the row. addButton inserts before it, so the buttons stay
    // packed to the left.
    m_buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(m_buttons);
    // Stretch factor 1 gives the grid all the spare height. The counter or status bar, added
    // later, goes below it.
    layout->addWidget(DBGrid1, 1);

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context Esc fires while focus is anywhere inside this widget, including when the
    // widget sits inside a dialog.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &ListWindow::closeWindow);
}

QPushButton *ListWindow::addButton(const QString &caption, std::function<void()> action,
                                   const QString &objectName)
{
    auto *b = new QPushButton(caption, this);
    // Without an explicit object name, the caption serves as the name.
    b->setObjectName(objectName.isEmpty() ? caption : objectName);
    b->setAccessibleName(caption);
    // A button that is not auto-default does not become a dialog's default button when it takes
    // focus.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    // count() - 1 is the index of the stretch. For example, with two buttons already in the row,
    // count() is 3 and the new button goes in at index 2.
    m_buttons->insertWidget(m_buttons->count() - 1, b);  // before the stretch
    return b;
}

void ListWindow::showRecordCount()
{
    // A second call keeps the one label and does not connect the signal twice.
    if (m_counter)
        return;
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("recordCount"));
    // layout() is the QVBoxLayout built in the constructor, so the counter lands below the grid.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_counter);
    connect(DBGrid1, &ListGrid::rowsChanged, this, &ListWindow::updateCounter);
    updateCounter();
}

void ListWindow::updateCounter()
{
    if (m_counter)
        m_counter->setText(QStringLiteral("记录数：") + QString::number(DBGrid1->rowCount()));
}

void ListWindow::hideRecordCount()
{
    // The label stays but loses its number. The next rowsChanged signal calls updateCounter, which
    // puts the number back.
    if (m_counter)
        m_counter->setText(QStringLiteral("记录数："));
}

QString ListWindow::recordCountText() const
{
    return m_counter ? m_counter->text() : QString();
}

void ListWindow::showPanels(int count)
{
    // A window gets at most one status bar, and a count of zero or less adds nothing.
    if (m_statusBar || count <= 0)
        return;
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < count; ++i) {
        auto *panel = new QLabel(m_statusBar);
        panel->setObjectName(QStringLiteral("panel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        // Panel 0 holds only the caption, so it gets the narrower minimum width.
        panel->setMinimumWidth(i == 0 ? 60 : 110);
        // Only the last panel stretches. For example, with a count of 3, panels 0 and 1 keep their
        // minimum widths and panel 2 takes the rest.
        m_statusBar->addWidget(panel, i == count - 1 ? 1 : 0);
        m_panels.push_back(panel);
    }
    // count is at least 1 here, so panel 0 exists.
    m_panels[0]->setText(QStringLiteral("总计"));
    static_cast<QVBoxLayout *>(layout())->addWidget(m_statusBar);
}

void ListWindow::setPanelText(int panel, const QString &text)
{
    // An index outside the panels is ignored. For example, with 3 panels, index 3 or -1 does
    // nothing.
    if (panel >= 0 && size_t(panel) < m_panels.size())
        m_panels[size_t(panel)]->setText(text);
}

QString ListWindow::panelText(int panel) const
{
    return panel >= 0 && size_t(panel) < m_panels.size() ? m_panels[size_t(panel)]->text()
                                                         : QString();
}

void ListWindow::setReadingWords(const QString &title, const QString &text)
{
    m_readingTitle = title;
    m_readingText = text;
}

std::optional<QString> ListWindow::readAside(const QSqlDatabase &db,
                                             const std::function<void(const QSqlDatabase &)> &work)
{
    // While this flag is set, requeryIfStale does nothing. The check after the read catches up on
    // what it skipped.
    m_reading = true;
    const std::optional<QString> failed =
        backgroundread::run(this, db.connectionName(), m_readingText, work, m_readingTitle);
    m_reading = false;
    // A change announced while the list was read is read after it.
    if (m_changes && m_queriedAt < m_changedAt && !m_requeryDue) {
        // The same guard as in tablesChanged, so only one deferred re-check is ever pending.
        m_requeryDue = true;
        QTimer::singleShot(0, this, [this] {
            m_requeryDue = false;
            requeryIfStale();
        });
    }
    return failed;
}

void ListWindow::markQueried()
{
    // After this, any change announced later counts as newer than the list.
    if (m_changes)
        m_queriedAt = m_changes->sequence();
}

bool ListWindow::checkOpen()
{
    if (DBGrid1->isOpen())
        return true;
    msg::warning(this, m_closedMessage);
    return false;
}

bool ListWindow::query(const QSqlDatabase &db, const QString &statement, const sql::Binds &binds)
{
    // The sequence is taken before opening, so a change announced during the open counts as newer
    // and calls for another read.
    if (m_changes)
        m_queriedAt = m_changes->sequence();
    try {
        DBGrid1->open(db, statement, binds);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return false;
    }
    return true;
}

bool ListWindow::query(const QSqlDatabase &db, const ListQuery &list)
{
    if (m_changes)
        m_queriedAt = m_changes->sequence();
    try {
        DBGrid1->openQuery(db, list);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return false;
    }
    return true;
}

void ListWindow::showsTables(const QSqlDatabase &db, const QStringList &tables)
{
    // Drops the connection to the previous DataChanges, so announcements about an earlier database
    // no longer reach this window.
    if (m_changes)
        disconnect(m_changes, nullptr, this, nullptr);
    m_changes = DataChanges::of(db);
    m_tables = tables;
    // Both stamps are equal, so a freshly assigned list starts out not stale.
    m_queriedAt = m_changedAt = m_changes->sequence();
    connect(m_changes, &DataChanges::tablesChanged, this, &ListWindow::tablesChanged);
}

void ListWindow::tablesChanged(const QStringList &tables)
{
    // Announcements that name none of this list's tables are ignored.
    if (std::none_of(tables.begin(), tables.end(),
                     [this](const QString &t) { return m_tables.contains(t); }))
        return;
    // The change is recorded even when the window is hidden. showEvent then catches up through
    // requeryIfStale.
    m_changedAt = m_changes->sequence();
    // After the action that changed it has finished, and once for several
    // changes in a row.
    if (isVisible() && !m_requeryDue) {
        m_requeryDue = true;
        QTimer::singleShot(0, this, [this] {
            m_requeryDue = false;
            requeryIfStale();
        });
    }
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on changes announced while the window was hidden.
    requeryIfStale();
}

void ListWindow::requeryIfStale()
{
    // Not while the list is being read: once that is done.
    if (!m_changes || m_queriedAt >= m_changedAt || !isVisible() || m_reading)
        return;
    // The stamp moves on even when the grid is closed, so a closed list is not re-read later for
    // this change.
    m_queriedAt = m_changes->sequence();
    if (DBGrid1->isOpen())
        requery();
}

void ListWindow::requery()
{
    // Subclasses that also keep sums or other state override this method.
    refreshGrid();
}

void ListWindow::refreshGrid()
{
    if (m_changes)
        m_queriedAt = m_changes->sequence();
    try {
        DBGrid1->refresh();
    } catch (const DbError &e) {
        // The error is reported, and the grid keeps whatever state ListGrid's refresh left it in.
        msg::error(this, e.message());
    }
}

QString ListWindow::exportName() const
{
    if (!m_exportName.isEmpty())
        return m_exportName;
    // Falls back to this widget's own title, then to the title of the top-level window.
    return windowTitle().isEmpty() ? window()->windowTitle() : windowTitle();
}

void ListWindow::exportGrid()
{
    if (!checkOpen())
        return;
    gridexport::exportGrid(this, *DBGrid1, exportName());
}

void ListWindow::closeWindow()
{
    // Inside a dialog, reject() closes the whole dialog. Otherwise only this widget closes.
    if (auto *dialog = qobject_cast<QDialog *>(window()))
        dialog->reject();
    else
        close();
}
