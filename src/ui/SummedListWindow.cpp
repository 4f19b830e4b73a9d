/*
 * Adds column sums to the list frame. The sums are shown in status-bar panels and are read on the
 * same background thread as the rows, so rows and sums appear together. m_sumPanels maps each
 * summed column to a panel, and m_sums holds one Decimal per entry in the same order. showSums
 * writes the sums into the panels, and blankSums empties those panels. openList can read a quick
 * head first, then reads the whole list, and records m_connection and m_list so that requery
 * repeats the same statement on the same connection.
 */
#include "ui/SummedListWindow.h"

#include "ui/Messages.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

SummedListWindow::SummedListWindow(QWidget *parent) : ListWindow(parent)
{
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // When no action was registered with a menu caption, a right click shows nothing.
        if (m_menu.isEmpty())
            return;
        QMenu menu(DBGrid1);
        menu.addActions(m_menu);
        // For a scroll area, the requested position is in viewport coordinates, so it is mapped
        // from the viewport.
        menu.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid1, &ListGrid::rowChosen, this, [this] {
        // With no callback set through onRowChosen, choosing a row does nothing.
        if (m_chosen)
            m_chosen();
    });
}

void SummedListWindow::setSumPanels(int count, std::vector<SumPanel> sums)
{
    m_panelCount = count;
    m_sumPanels = std::move(sums);
    // One zero per summed column until a read fills them in.
    m_sums.assign(m_sumPanels.size(), Decimal());
    showPanels(count);
    showSums();
}

void SummedListWindow::showSums()
{
    // Panel 0 keeps its caption. Every other panel is cleared first, so panels that carry no sum
    // stay empty.
    for (int p = 1; p < m_panelCount; ++p)
        setPanelText(p, QString());
    for (size_t i = 0; i < m_sumPanels.size(); ++i)
        setPanelText(m_sumPanels[i].panel, m_sums[i].toShortest());
}

Decimal SummedListWindow::sumOf(const QString &column) const
{
    for (size_t i = 0; i < m_sumPanels.size(); ++i)
        if (m_sumPanels[i].column == column)
            return m_sums[i];
    // The first panel entry for the column wins. A column that is not summed yields a zero
    // Decimal.
    return Decimal();
}

std::vector<Decimal> SummedListWindow::sumsOf(const QSqlDatabase &db, const ListQuery &list) const
{
    QStringList columns;
    for (const SumPanel &s : m_sumPanels)
        columns << s.column;
    std::vector<Decimal> sums(m_sumPanels.size());
    // list.sums returns one value per requested column, in the order requested.
    const std::vector<QVariant> found = list.sums(db, columns);
    for (size_t i = 0; i < found.size() && i < sums.size(); ++i)
        sums[i] = Decimal::fromUnits(found[i].toLongLong());
    return sums;
}

void SummedListWindow::blankSums()
{
    // The sums are zero in memory, but the panels are blank, so a failed read does not look like
    // an empty list.
    m_sums.assign(m_sumPanels.size(), Decimal());
    for (const SumPanel &s : m_sumPanels)
        setPanelText(s.panel, QString());
}

void SummedListWindow::failed(const QString &message)
{
    // Nothing half-shown: no rows, and no sums (not even 0, which would
    // say the list is empty).
    DBGrid1->close();
    blankSums();
    msg::error(this, message);
}

bool SummedListWindow::openList(const QSqlDatabase &db, const ListQuery &list,
                                const HeadReader &head)
{
    // The count, the sums and a result kept whole (a year's groups) are read
    // together on another thread; the rows and the sums show when all are
    // there.
    m_connection = db.connectionName();
    m_list = list;
    // Marked before reading, so a change announced during the read triggers another read through
    // ListWindow::readAside.
    markQueried();
    if (head) {
        // The beginning first, in a moment: its rows show behind the
        // progress of the whole.
        std::optional<GridRows::Pending> first;
        std::optional<std::vector<Decimal>> sums;
        try {
            DBGrid1->readAside(db, [&](const QSqlDatabase &reader) {
                // When the head reader returns nothing, only the whole list is read.
                std::optional<ListQuery> q = head(reader);
                if (!q)
                    return;
                // The pending rows are prepared here and read on the worker's connection. Nothing
                // shows until showOpened is called.
                first = DBGrid1->rows().opening(m_connection, *q);
                first->read(reader);
                // Sums for the head are only taken when its query carries totals.
                if (q->hasTotals())
                    sums = sumsOf(reader, *q);
            });
        } catch (const DbError &e) {
            // A failure on the head closes the list and returns, so the whole list is not read.
            failed(e.message());
            return false;
        }
        if (first) {
            DBGrid1->showOpened(std::move(*first));
            // The count is cleared because the grid shows only the beginning of the list.
            hideRecordCount();
            if (sums) {
                m_sums = std::move(*sums);
                showSums();
            } else {
                // Blank rather than zero, since the head's sums are unknown.
                blankSums();
            }
        }
    }
    GridRows::Pending opened = DBGrid1->rows().opening(m_connection, list);
    std::vector<Decimal> sums;
    try {
        DBGrid1->readAside(db, [&](const QSqlDatabase &reader) {
            opened.read(reader);
            // The sums use the statement held by the pending rows, the same one the rows were read
            // with.
            sums = sumsOf(reader, opened.list());
        });
    } catch (const DbError &e) {
        failed(e.message());
        return false;
    }
    // m_list takes the statement as read, so requery repeats exactly what is shown.
    m_list = opened.list();
    DBGrid1->showOpened(std::move(opened));
    m_sums = std::move(sums);
    showSums();
    return true;
}

void SummedListWindow::requery()
{
    // Keeping the title sort and the place, as after the window's own change.
    std::optional<GridRows::Pending> again = DBGrid1->rows().reloading();
    // With no remembered statement or nothing to reload, a plain refresh runs, and the sums stay
    // as they are.
    if (m_list.isEmpty() || !again) {
        refreshGrid();
        return;
    }
    markQueried();
    std::vector<Decimal> sums;
    try {
        // Passing false fetches the named connection without opening it. The reader gets its own
        // connection to the same database.
        DBGrid1->readAside(QSqlDatabase::database(m_connection, false),
                           [&](const QSqlDatabase &reader) {
                               again->read(reader);
                               sums = sumsOf(reader, again->list());
                           });
    } catch (const DbError &e) {
        // A failure closes the list and blanks the sums, just as in openList.
        failed(e.message());
        return;
    }
    m_list = again->list();
    DBGrid1->showReloaded(std::move(*again));
    m_sums = std::move(sums);
    showSums();
}

void SummedListWindow::takeOffSums(const std::vector<Decimal> &values)
{
    // Subtracts element by element, up to the shorter of the two vectors. For example, sums {100,
    // 5} minus {30, 1} give {70, 4}.
    for (size_t i = 0; i < values.size() && i < m_sums.size(); ++i)
        m_sums[i] = m_sums[i] - values[i];
    showSums();
}

void SummedListWindow::rowRemoved(const std::vector<Decimal> &values)
{
    takeOffSums(values);
    // Only the rows are re-read. The subtraction above already accounts for the removed row.
    reloadRows();
}

bool SummedListWindow::reloadRows()
{
    refreshGrid();
    // refreshGrid reports any error itself. Whether the grid is still open tells the caller
    // whether the read succeeded.
    return DBGrid1->isOpen();
}

QPushButton *SummedListWindow::addRowAction(const QString &caption, const QString &objectName,
                                            std::function<void()> action,
                                            const QString &menuCaption, const QString &menuName)
{
    // addButton takes the action by value, so the button gets a copy and the action is still
    // intact for the move below.
    QPushButton *button = addButton(caption, action, objectName);
    if (!menuCaption.isEmpty()) {
        auto *item = new QAction(menuCaption, this);
        item->setObjectName(menuName);
        // The menu item and the button run the same action.
        connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
        m_menu << item;
    }
    return button;
}

void SummedListWindow::addLegend(const QString &text, const QColor &colour)
{
    auto *square = new QLabel(this);
    square->setFixedSize(14, 14);
    square->setAutoFillBackground(true);
    QPalette p = square->palette();
    p.setColor(QPalette::Window, colour);
    square->setPalette(p);
    square->setFrameShape(QFrame::Box);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("legend"));
    // At the right end of the button row, after its stretch.
    if (auto *row = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
        row->addWidget(square);
        row->addWidget(label);
    } else {
        auto *line = new QHBoxLayout;
        line->addStretch();
        line->addWidget(square);
        line->addWidget(label);
        // If the first item is not a box layout, the legend gets its own right-aligned row
        // directly below it.
        static_cast<QBoxLayout *>(layout())->insertLayout(1, line);
    }
}
