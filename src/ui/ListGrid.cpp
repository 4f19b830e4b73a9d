/*
 * Wraps a GridRows in a read-only table model and shows it in a table view that lays out, fits,
 * opens, refreshes and sorts the rows. Every change to the rows goes through GridModel between
 * beginResetModel and endResetModel, so attached views query all cells again. ListGrid fills the
 * rows in three ways: open() fetches a statement and keeps it for refresh(), openRows() takes rows
 * as given, and openQuery() reads through readAside(). Title sorts run in memory through reorder()
 * or on the database through sortWindow(). m_laying and m_operatorSized share the sizing state
 * between applyColumnLayout(), fitColumns() and the header's resize signal.
 */
#include "ui/ListGrid.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

// ---- GridModel ---------------------------------------------------------------

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

// The bold index is reset because the old index may no longer name the same column, or any column.
void GridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_rows.setColumns(std::move(columns));
    m_bold = -1;
    endResetModel();
}

void GridModel::setRowRule(RowRule rule)
{
    beginResetModel();
    m_rule = std::move(rule);
    endResetModel();
}

void GridModel::open(Snapshot rows)
{
    beginResetModel();
    m_rows.open(std::move(rows));
    endResetModel();
}

void GridModel::apply(GridRows::Pending pending)
{
    beginResetModel();
    m_rows.apply(std::move(pending));
    endResetModel();
}

void GridModel::close()
{
    beginResetModel();
    m_rows.close();
    endResetModel();
}

void GridModel::sort(int column, GridRows::Order order)
{
    beginResetModel();
    m_rows.sort(column, order);
    endResetModel();
}

GridRows::Order GridModel::titleClicked(int column)
{
    beginResetModel();
    const GridRows::Order order = m_rows.titleClicked(column);
    endResetModel();
    return order;
}

// Only the header changes, so no reset is needed. Every section is announced so the old and the
// new bold titles both repaint. With no columns the range 0 to -1 would be invalid, so nothing is
// emitted.
void GridModel::setBoldColumn(int column)
{
    if (column == m_bold)
        return;
    m_bold = column;
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.columnCount();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_rows.text(row, column);
    // The column's own alignment is kept on each axis it sets, and only a missing axis is filled
    // in. Example: AlignTop on a decimal column gives AlignTop|AlignRight.
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = m_rows.column(column).alignment;
        if (!(a & Qt::AlignHorizontal_Mask))
            a |= m_rows.isDecimal(column) ? Qt::AlignRight : Qt::AlignLeft;
        if (!(a & Qt::AlignVertical_Mask))
            a |= Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    // The rule is called once for each cell and each colour role, so a visible cell calls it twice
    // per repaint.
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!m_rule)
            return QVariant();
        const GridRows::Row at = m_rows.rowAt(row);
        // When rowAt yields no snapshot for the row, the cell gets no colour.
        if (!at.rows)
            return QVariant();
        const RowLook look = m_rule(GridRow(*at.rows, at.row));
        const QColor &c = role == Qt::ForegroundRole ? look.text : look.background;
        // An invalid colour returns an empty QVariant, which leaves the view's own colour.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_rows.column(section).title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole:
        if (section == m_bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

// ---- ListGrid ----------------------------------------------------------------

ListGrid::ListGrid(QWidget *parent) : QTableView(parent), m_model(new GridModel(this))
{
    setObjectName(QStringLiteral("DBGrid1"));
    setAccessibleName(objectName());
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    // Fixed row heights keep long lists quick.
    QHeaderView *rowsHeader = verticalHeader();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 6 pixels, whatever it holds.
    rowsHeader->setDefaultSectionSize(fontMetrics().height() + 6);
    rowsHeader->hide();

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(false);
    titles->setHighlightSections(false);
    titles->setSortIndicatorShown(false);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setStretchLastSection(false);
    connect(titles, &QHeaderView::sectionClicked, this, &ListGrid::titleClick);
    // sectionResized fires both for the grid's own setColumnWidth calls and for a drag. Only the
    // latter happens outside m_laying, and it stops fitColumns until applyColumnLayout clears the
    // flag.
    connect(titles, &QHeaderView::sectionResized, this, [this] {
        if (!m_laying)
            m_operatorSized = true;
    });

    // A double click on empty space gives an invalid index and chooses nothing.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT rowChosen();
    });
}

void ListGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
    applyColumnLayout();
}

void ListGrid::applyColumnLayout()
{
    {
        // The rollback puts m_laying back when the block ends, so the widths set here are not
        // taken for the operator's.
        const QScopedValueRollback<bool> laying(m_laying, true);
        m_operatorSized = false;
        const GridRows &rows = m_model->rows();
        for (int c = 0; c < rows.columnCount(); ++c) {
            setColumnWidth(c, rows.column(c).width);
            setColumnHidden(c, rows.column(c).hidden);
        }
    }
    fitColumns();
}

void ListGrid::setFitColumns(bool fit)
{
    m_fit = fit;
    applyColumnLayout();
}

void ListGrid::fitColumns()
{
    // The bold font is used because whichever title becomes bold must still fit at its floor.
    if (!m_fit || m_operatorSized)
        return;
    const GridRows &rows = m_model->rows();
    struct Shown {
        int column;
        int width;  // its own
        int floor;  // its title's
    };
    std::vector<Shown> shown;
    int total = 0;
    int slack = 0;
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);  // the clicked title is bold
    const QFontMetrics titleMetrics(bold);
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 4;
    for (int c = 0; c < rows.columnCount(); ++c) {
        if (rows.column(c).hidden)
            continue;
        const int width = rows.column(c).width;
        // A column's floor is its title's width plus margins, capped at its own width, so a floor
        // never exceeds the width.
        const int floor =
            std::min(width, titleMetrics.horizontalAdvance(rows.column(c).title) + margins);
        shown.push_back({c, width, floor});
        total += width;
        slack += width - floor;
    }
    const int room = viewport()->width();
    const QScopedValueRollback<bool> laying(m_laying, true);
    // A viewport of zero or negative width, as before layout, gets the columns' own widths.
    if (total <= room || room <= 0) {
        for (const Shown &s : shown)
            setColumnWidth(s.column, s.width);
        return;
    }
    const int excess = total - room;
    // Each column gives up part of the excess in proportion to its width above its floor, rounded
    // up and capped at that amount. Example: excess 30, slack 100, gives of 60 and 40 yield cuts
    // of 18 and 12. slack is positive here because excess is.
    if (excess <= slack) {
        // Each gives way in proportion to its width above its title's.
        for (const Shown &s : shown) {
            const int give = s.width - s.floor;
            const int cut = int((qint64(excess) * give + slack - 1) / slack);
            setColumnWidth(s.column, s.width - std::min(cut, give));
        }
        return;
    }
    // Not even the titles fit: every column in proportion to its title.
    const int floors = total - slack;
    for (const Shown &s : shown)
        setColumnWidth(s.column, std::max(8, int(qint64(room) * s.floor / std::max(floors, 1))));
}

QSize ListGrid::sizeHint() const
{
    const QSize base = QTableView::sizeHint();
    const GridRows &rows = m_model->rows();
    int width = 0;
    for (int c = 0; c < rows.columnCount(); ++c)
        if (!rows.column(c).hidden)
            width += rows.column(c).width;
    // Both frame edges and a vertical scroll bar are added so that a scroll bar does not cover the
    // last column.
    width += 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (verticalHeader()->isVisible())
        width += verticalHeader()->width();
    return QSize(std::max(base.width(), width), base.height());
}

bool ListGrid::viewportEvent(QEvent *event)
{
    // Before the base paints, the visible range is handed to prefetch. rowAt returns -1 past the
    // last row, so an unfilled viewport runs to the last row.
    if (event->type() == QEvent::Paint && rows().isWindowed() && rowCount() > 0) {
        // The pages of the rows about to be painted, and a margin, in one go.
        int first = rowAt(0);
        int last = rowAt(viewport()->height() - 1);
        if (first < 0)
            first = 0;
        if (last < 0)
            last = rowCount() - 1;
        m_model->prefetch(first, last);
    }
    const bool handled = QTableView::viewportEvent(event);
    // The refit runs after the base class handles the resize, so the viewport width it reads is
    // the new one.
    if (event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

void ListGrid::setRowRule(RowRule rule)
{
    m_model->setRowRule(std::move(rule));
}

void ListGrid::open(const QSqlDatabase &db, const QString &statement, const sql::Binds &binds)
{
    // The connection name, statement and binds are stored before fetching so that refresh() can
    // run them again. A DbError closes the grid and is rethrown.
    m_connection = db.connectionName();
    m_statement = statement;
    m_binds = binds;
    try {
        showRows(Snapshot::fetch(db, statement, binds));
    } catch (const DbError &) {
        close();
        throw;
    }
}

void ListGrid::readAside(const QSqlDatabase &db,
                         const std::function<void(const QSqlDatabase &)> &work) const
{
    // Without a reader, work runs directly on db and anything it throws propagates. With a reader,
    // a returned failure text becomes a DbError.
    if (!m_reader) {
        work(db);
        return;
    }
    if (const std::optional<QString> failed = m_reader(db, work))
        throw DbError(*failed);
}

Snapshot ListGrid::printedRows() const
{
    const QString connection = rows().connectionName();
    // Passing false to database() looks up the connection without opening it. If no valid
    // connection is found, the rows held in memory are returned.
    const QSqlDatabase db =
        connection.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(connection, false);
    if (!db.isValid())
        return rows().shownRows();  // rows at hand
    Snapshot all;
    readAside(db, [this, &all](const QSqlDatabase &reader) { all = rows().shownRowsOn(reader); });
    return all;
}

void ListGrid::openQuery(const QSqlDatabase &db, ListQuery query)
{
    // The pending read is built and read before anything is shown, so the model changes only after
    // a successful read. A failure closes the grid.
    GridRows::Pending opened = rows().opening(db.connectionName(), std::move(query));
    try {
        readAside(db, [&opened](const QSqlDatabase &reader) { opened.read(reader); });
    } catch (const DbError &) {
        close();
        throw;
    }
    showOpened(std::move(opened));
}

void ListGrid::showOpened(GridRows::Pending opened)
{
    // The statement is cleared so refresh() does not rerun an earlier open() statement over these
    // rows.
    m_statement.clear();
    m_binds.clear();
    m_model->apply(std::move(opened));
    setCurrentRow(0);
    Q_EMIT rowsChanged();
}

void ListGrid::openRows(Snapshot rows)
{
    m_statement.clear();
    m_binds.clear();
    showRows(std::move(rows));
}

void ListGrid::showRows(Snapshot rows)
{
    m_model->open(std::move(rows));
    setCurrentRow(0);
    Q_EMIT rowsChanged();
}

void ListGrid::refresh()
{
    // A window onto a list is reloaded through the reader. Otherwise the sort is remembered by
    // field rather than by column, and reapplied with sort() so it does not toggle as a title
    // click would.
    if (std::optional<GridRows::Pending> again = rows().reloading()) {
        try {
            readAside(QSqlDatabase::database(rows().connectionName(), false),
                      [&again](const QSqlDatabase &reader) { again->read(reader); });
        } catch (const DbError &) {
            close();
            throw;
        }
        showReloaded(std::move(*again));
        return;
    }
    const int place = currentRow();
    if (m_statement.isEmpty())  // rows handed in, no statement to run again
        return;
    const QString field = rows().sortField();
    const GridRows::Order order = rows().sortOrder();
    Snapshot fetched;
    try {
        fetched = Snapshot::fetch(QSqlDatabase::database(m_connection), m_statement, m_binds);
    } catch (const DbError &) {
        close();
        throw;
    }
    m_model->open(std::move(fetched));
    if (order != GridRows::Order::None) {
        for (int c = 0; c < rows().columnCount(); ++c)
            if (rows().column(c).field == field) {
                m_model->sort(c, order);
                break;
            }
    }
    // The old place is clamped to the new rows. Example: place 12 with 10 rows gives 9, and place
    // -1 gives 0. With no rows the result is -1, which setCurrentRow ignores.
    setCurrentRow(std::min(std::max(place, 0), rowCount() - 1));
    Q_EMIT rowsChanged();
}

void ListGrid::showReloaded(GridRows::Pending again)
{
    const int place = currentRow();
    m_model->apply(std::move(again));
    setCurrentRow(std::min(std::max(place, 0), rowCount() - 1));
    Q_EMIT rowsChanged();
}

void ListGrid::close()
{
    m_model->close();
    Q_EMIT rowsChanged();
}

int ListGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    // An index at or beyond rowCount counts as no current row.
    return i.isValid() && i.row() < rowCount() ? i.row() : -1;
}

void ListGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    int column = 0;
    // The current index goes to the first shown column. The loop stops at the last column even if
    // that one is hidden. Example: columns 0 and 1 hidden out of 4 gives column 2.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex i = m_model->index(row, column);
    setCurrentIndex(i);
    scrollTo(i);
}

QVariant ListGrid::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : rows().value(row, field);
}

bool ListGrid::selectWhere(const QString &field, const QVariant &value)
{
    int row = -1;
    try {
        // On a window, find may read the database. A DbError then counts as not found.
        row = rows().find(field, value);
    } catch (const DbError &) {
        return false;
    }
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void ListGrid::titleClick(int column)
{
    if (!m_sortable || !isOpen())
        return;
    // A window asks GridRows for the order a click gives and sorts on the database. Fetched rows
    // sort in memory through titleClicked.
    if (rows().isWindowed()) {
        sortWindow(column, rows().clickedOrder(column));
        return;
    }
    reorder(column, [&] { m_model->titleClicked(column); });
}

void ListGrid::sortAs(const QString &field, GridRows::Order order)
{
    if (!m_sortable || !isOpen() || order == GridRows::Order::None)
        return;
    for (int c = 0; c < rows().columnCount(); ++c)
        if (rows().column(c).field == field) {
            if (rows().isWindowed())
                sortWindow(c, order);
            else
                reorder(c, [&] { m_model->sort(c, order); });
            return;
        }
}

// When sorting() yields nothing, the rows and the bold title stay as they are.
void ListGrid::sortWindow(int column, GridRows::Order order)
{
    std::optional<GridRows::Pending> sorted = rows().sorting(column, order);
    if (!sorted)
        return;
    // The row that was current stays current in the new order; where it
    // stands is found with the sort.
    const int current = currentRow();
    if (current >= 0)
        sorted->follow(rows().value(current, rows().keyField()));
    try {
        readAside(QSqlDatabase::database(rows().connectionName(), false),
                  [&sorted](const QSqlDatabase &reader) { sorted->read(reader); });
    } catch (const DbError &e) {
        Q_EMIT sortFailed(e.message());
        return;
    }
    const bool followed = current >= 0;
    const int place = sorted->place();
    m_model->apply(std::move(*sorted));
    m_model->setBoldColumn(column);
    if (followed)
        setCurrentRow(place);
    Q_EMIT rowsChanged();
}

void ListGrid::reorder(int column, const std::function<void()> &sortRows)
{
    // The row that was current stays current in the new order.
    const int current = currentRow();
    // The current row is remembered by its source row, and a linear search finds it again after
    // sorting.
    const int source = current >= 0 ? rows().sourceRow(current) : -1;
    sortRows();
    m_model->setBoldColumn(column);
    if (source >= 0) {
        for (int row = 0; row < rowCount(); ++row)
            if (rows().sourceRow(row) == source) {
                setCurrentRow(row);
                break;
            }
    }
    Q_EMIT rowsChanged();
}

void ListGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return count only with no modifier other than the keypad one. Every other key goes
    // to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        Q_EMIT rowChosen();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
