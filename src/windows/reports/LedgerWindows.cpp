/*
 * Provides a common frame for ledger report windows and two kinds built on it. The frame drops
 * cost columns and cost sums when the session's user may not see costs, draws rows with a negative
 * quantity in red, and offers print, export, close and a query dialog. LedgerDetailWindow lists
 * one ledger table's rows for a day, a filter or a drill-down, and follows changes to that table.
 * LedgerStatisticsWindow runs grouped statistics and remembers their date range and grouping. From
 * these and the current row it opens a detail window through openDetail, which may reuse an open
 * one via openBeside.
 */
#include "windows/reports/LedgerWindows.h"

#include "report/ReportBuilders.h"
#include "ui/ChildWindows.h"
#include "ui/Messages.h"
#include "ui/ModalDialog.h"
#include "ui/ReportPrinting.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// With cost shown, every sum is kept; without it, sums on cost columns are dropped. For example,
// sums on one cost column and one quantity column leave only the quantity sum.
std::vector<SumPanel> shownSums(const std::vector<SumPanel> &sums, bool cost)
{
    std::vector<SumPanel> shown;
    for (const SumPanel &s : sums)
        if (cost || !ledgers::isCostColumn(s.column))
            shown.push_back(s);
    return shown;
}

}  // namespace

// ---- the frame -------------------------------------------------------------

LedgerReportWindow::LedgerReportWindow(const WindowContext &context, const LedgerReportWords &words,
                                       const QString &quantityColumn, QWidget *parent)
    : SummedListWindow(parent),
      m_context(context),
      m_words(words),
      m_d(ledgers::descriptor(words.ledger)),
      m_cost(ledgers::showsCost(context.session.STyhm1))
{
    setWindowTitle(words.caption);
    setObjectName(words.objectName);
    setExportName(words.caption);
    // quantityColumn is "sl" for the detail window and "zsl" for the statistics window, as their
    // constructors pass it; a negative value in that column gives the row red text.
    DBGrid1->setRowRule([quantityColumn](const GridRow &row) {
        RowLook look;
        if (row.decimal(quantityColumn).isNegative())
            look.text = QColor(Qt::red);
        return look;
    });
    // Without the cost columns the operator's sums leave their panels empty.
    setSumPanels(words.panelCount, shownSums(words.sums, m_cost));
    // The first column set, before any grouping is chosen.
    showColumns();
    resize(1000, 560);
}

void LedgerReportWindow::showColumns(const QString &groupTitle)
{
    std::vector<GridColumn> columns;
    // Each column is copied, so changing hidden or title never alters m_words.
    for (GridColumn c : m_words.columns) {
        if (!m_cost && ledgers::isCostColumn(c.field))
            continue;
        // The group column is shown only when a title is given, and then it carries that title.
        if (c.field == u"fenzu"_s) {
            c.hidden = groupTitle.isEmpty();
            if (!groupTitle.isEmpty())
                c.title = groupTitle;
        }
        columns.push_back(c);
    }
    DBGrid1->setColumns(std::move(columns));
}

void LedgerReportWindow::addCommonButtons()
{
    // Derived constructors add their own actions first, so these four come after them.
    SB88 = addRowAction(u"打印"_s, u"SB88"_s, [this] { SB88Click(); });
    SB99 = addRowAction(u"导出"_s, u"SB99"_s, [this] { exportGrid(); });
    SB100 = addRowAction(u"关闭"_s, u"SB100"_s, [this] { closeWindow(); });
    addLegend(m_words.legend, QColor(Qt::red));
}

void LedgerReportWindow::openQueryDialog(LedgerQueryDialog::Runner run,
                                         const std::function<void(QDialog &)> &prepare)
{
    // A ledger without a query dialog factory makes the query button do nothing.
    if (!m_words.queryDialog)
        return;
    ModalDialog<QDialog> dialog(m_words.queryDialog(std::move(run), this));
    // prepare runs before exec, so it can connect to the dialog's signals before the user acts.
    if (prepare)
        prepare(*dialog);
    dialog.exec();
}

void LedgerReportWindow::SB88Click()
{
    // Stops when the list is not open or the ledger has no print form.
    if (!checkOpen() || !m_words.printForm)
        return;
    std::unique_ptr<report::ListForm> form = m_words.printForm();
    form->setHeading(m_context.DM1.ATdanwei1(), m_words.printTitle);
    // Column titles go to the form by position, starting at 0.
    for (int i = 0; i < m_words.printColumnTitles.size(); ++i)
        form->setColumnTitle(i, m_words.printColumnTitles.at(i));
    // Reading the printed rows can throw DbError; the error is shown and nothing is previewed.
    try {
        form->setDataset(DBGrid1->printedRows());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    // Totals are numbered from 1: printTotals[0] becomes total 1, each being the sum of that
    // column in the list.
    for (int i = 0; i < m_words.printTotals.size(); ++i)
        form->setTotal(i + 1, sumOf(m_words.printTotals.at(i)).toShortest());
    // A set previewer replaces the preview window.
    if (previewer)
        previewer(*form);
    else
        report::preview(this, *form);
}

// ---- the detail ------------------------------------------------------------

LedgerDetailWindow::LedgerDetailWindow(const WindowContext &context,
                                       const LedgerReportWords &words, QWidget *parent)
    : LedgerReportWindow(context, words, u"sl"_s, parent)
{
    SB77 = addRowAction(u"查询"_s, u"SB77"_s, [this] { SB77Click(); });
    addCommonButtons();
    // A document posted or reversed elsewhere shows here too.
    showsTables(context.DM1.ADOC1(), {m_d.table});
    // The window opens on today's rows.
    showDay(QDate::currentDate());
}

bool LedgerDetailWindow::showDay(const QDate &day)
{
    return openList(m_context.DM1.ADOC1(), ledgers::dayList(m_d, day));
}

bool LedgerDetailWindow::showFilter(const ledgers::Filter &filter)
{
    return openList(m_context.DM1.ADOC1(), ledgers::detailList(m_d, filter));
}

bool LedgerDetailWindow::showDrillDown(const ledgers::DrillDown &rows)
{
    return openList(m_context.DM1.ADOC1(), ledgers::drillDownList(m_d, rows));
}

LedgerDetailWindow *LedgerDetailWindow::openBeside(
    QWidget *opener, const QString &key, const std::function<LedgerDetailWindow *()> &make)
{
    // Tries three ways in turn: the opener's ChildWindows keyed by key; then a top-level detail
    // window whose object name equals key, raised and reused; and only then a new window from
    // make, which deletes itself on close.
    if (ChildWindows *children = ChildWindows::of(opener))
        return qobject_cast<LedgerDetailWindow *>(children->open(key, [&] { return make(); }));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *detail = qobject_cast<LedgerDetailWindow *>(w); detail && w->objectName() == key) {
            detail->raise();
            return detail;
        }
    LedgerDetailWindow *detail = make();
    detail->setAttribute(Qt::WA_DeleteOnClose);
    detail->show();
    return detail;
}

void LedgerDetailWindow::SB77Click()
{
    // The detail list ignores the grouping the dialog returns.
    openQueryDialog([this](const ledgers::Filter &f, ledgers::Grouping) { return showFilter(f); });
}

// ---- the statistics --------------------------------------------------------

LedgerStatisticsWindow::LedgerStatisticsWindow(const WindowContext &context, const Words &words,
                                               QWidget *parent)
    : LedgerReportWindow(context, words.report, u"zsl"_s, parent), m_stats(words)
{
    setClosedMessage(u"数据表未打开，请先统计！"_s);
    setReadingWords(u"统计"_s, u"正在统计，请稍候……"_s);
    SB66 = addRowAction(u"明细"_s, u"SB66"_s, [this] { SB66Click(); });
    SB77 = addRowAction(u"统计"_s, u"SB77"_s, [this] { SB77Click(); });
    addCommonButtons();
    // Choosing a row does the same as the detail button.
    onRowChosen([this] { SB66Click(); });
    // Starts with no result and blank sum panels.
    closeResult();
}

void LedgerStatisticsWindow::closeResult()
{
    DBGrid1->close();
    for (const SumPanel &s : m_words.sums)
        setPanelText(s.panel, QString());
}

bool LedgerStatisticsWindow::showStatistics(const ledgers::Filter &filter,
                                            ledgers::Grouping grouping)
{
    // The grouping is stored and the columns set before the list opens, so the group column
    // matches it; both stay as they are even if opening fails.
    m_grouping = grouping;
    showColumns(grouping == ledgers::Grouping::Partner   ? m_stats.partnerTitle
                : grouping == ledgers::Grouping::Handler ? u"经办人"_s
                                                         : QString());
    const ledgers::LedgerDescriptor &d = m_d;
    // The head lambda captures the descriptor by reference to the member m_d, and the filter and
    // grouping by value.
    if (!openList(m_context.DM1.ADOC1(), ledgers::groupedList(d, filter, grouping),
                  [&d, filter, grouping](const QSqlDatabase &db) {
                      return ledgers::groupedHead(db, d, filter, grouping);
                  }))
        return false;
    // The range is kept only when both ends are set, as "yyyy-MM-dd" strings; otherwise both
    // strings are empty.
    const bool dated = filter.from && filter.to;
    m_rq1 = dated ? filter.from->toString(u"yyyy-MM-dd"_s) : QString();
    m_rq2 = dated ? filter.to->toString(u"yyyy-MM-dd"_s) : QString();
    msg::info(this, u"统计完毕！"_s);
    return true;
}

ledgers::DrillDown LedgerStatisticsWindow::drillDownOfCurrentRow() const
{
    ledgers::DrillDown r;
    // The drill-down takes the article keys and the group value from the current row, together
    // with the last grouping.
    r.txm = DBGrid1->currentValue(u"txm"_s).toString();
    r.ppgg = DBGrid1->currentValue(u"ppgg"_s).toString();
    r.dw = DBGrid1->currentValue(u"dw"_s).toString();
    r.grouping = m_grouping;
    r.group = DBGrid1->currentValue(u"fenzu"_s).toString();
    // Dates are parsed back only when both strings are set, so a statistics run without a full
    // range drills down undated.
    if (!m_rq1.isEmpty() && !m_rq2.isEmpty()) {
        r.from = QDate::fromString(m_rq1, u"yyyy-MM-dd"_s);
        r.to = QDate::fromString(m_rq2, u"yyyy-MM-dd"_s);
    }
    return r;
}

void LedgerStatisticsWindow::SB66Click()
{
    if (!checkOpen())
        return;
    // Stops with a warning when the list is empty or no row is current.
    if (DBGrid1->rowCount() == 0 || DBGrid1->currentRow() < 0) {
        msg::warning(this, u"没有数据可查阅！"_s);
        return;
    }
    if (!m_stats.openDetail)
        return;
    // Read before the detail window opens; a null result from openDetail leaves nothing to show.
    const ledgers::DrillDown rows = drillDownOfCurrentRow();
    if (LedgerDetailWindow *detail = m_stats.openDetail(*this))
        detail->showDrillDown(rows);
}

void LedgerStatisticsWindow::SB77Click()
{
    // The dialog starts a new statistics: the last one is closed, its range
    // forgotten, its group column hidden.
    m_rq1.clear();
    m_rq2.clear();
    m_grouping = ledgers::Grouping::None;
    closeResult();
    showColumns();
    openQueryDialog(
        [this](const ledgers::Filter &f, ledgers::Grouping g) { return showStatistics(f, g); },
        [this](QDialog &dialog) {
            // Only a LedgerQueryDialog gets the connection; any other dialog type runs without it.
            if (auto *d = qobject_cast<LedgerQueryDialog *>(&dialog))
                connect(d, &LedgerQueryDialog::groupingChosen, this, [this](ledgers::Grouping g) {
                    // Each grouping change in the dialog drops the shown result and switches the
                    // group column before the statistics run.
                    closeResult();
                    showColumns(g == ledgers::Grouping::Partner   ? m_stats.partnerTitle
                                : g == ledgers::Grouping::Handler ? u"经办人"_s
                                                                  : QString());
                });
        });
}
