/*
 * Lists income and expense entries for one day or for a filter, and keeps a balance panel showing
 * the income sum minus the expense sum. The constructor sets up the grid columns, the row
 * colouring and the sum panels, then opens today's entries through a replaceable clock. Opening
 * and requerying both recompute the balance. The add, edit, delete, query and print actions work
 * on the list; edit and delete first require an open, non-empty list and fall back to the first
 * row when none is selected.
 */
#include "windows/finance/Uszfx1.h"

#include "report/forms/Udyszfx1.h"
#include "ui/Messages.h"
#include "ui/ModalDialog.h"
#include "ui/Outcomes.h"
#include "ui/ReportPrinting.h"
#include "windows/finance/Ucxszfx1.h"
#include "windows/finance/Utjszfx1.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// Returns a reference to a static function, so callers can reassign it to fix the date; the
// constructor calls it once to choose the first day shown.
std::function<QDate()> &TFszfx1::today()
{
    static std::function<QDate()> t = [] { return QDate::currentDate(); };
    return t;
}

TFszfx1::TFszfx1(const WindowContext &context, QWidget *parent)
    : SummedListWindow(parent), m_context(context)
{
    setWindowTitle(u"其他收支明细表"_s);
    setObjectName(u"TFszfx1"_s);
    setClosedMessage(u"收支表未打开，请先查询！"_s);
    SB44 = addRowAction(u"新增"_s, u"SB44"_s, [this] { SB44Click(); });
    SB55 = addRowAction(u"修改"_s, u"SB55"_s, [this] { SB55Click(); });
    SB66 = addRowAction(u"删除"_s, u"SB66"_s, [this] { SB66Click(); }, u"删除"_s, u"N1"_s);
    SB77 = addRowAction(u"查询"_s, u"SB77"_s, [this] { SB77Click(); });
    SB88 = addRowAction(u"打印"_s, u"SB88"_s, [this] { SB88Click(); });
    SB99 = addRowAction(u"导出"_s, u"SB99"_s, [this] { exportGrid(); });
    SB100 = addRowAction(u"关闭"_s, u"SB100"_s, [this] { closeWindow(); });
    addLegend(u"支出费用"_s, QColor(Qt::red));
    onRowChosen([this] { SB55Click(); });
    setExportName(u"其他收支明细表"_s);

    const int number = 85;
    DBGrid1->setColumns({{u"rq"_s, u"日期"_s, 85},
                         {u"lb"_s, u"类别"_s, 50, Qt::AlignHCenter},
                         {u"xm"_s, u"项目"_s, 150},
                         {u"se"_s, u"收入额"_s, number},
                         {u"ze"_s, u"支出额"_s, number},
                         {u"jsr"_s, u"经办人"_s, 70},
                         {u"bz"_s, u"备注"_s, 180}});
    // Rows with a positive expense amount get red text, which matches the legend added above.
    DBGrid1->setRowRule([](const GridRow &row) {
        RowLook look;
        if (row.decimal(u"ze"_s).isPositive())
            look.text = QColor(Qt::red);
        return look;
    });
    // Panel 2 carries the income sum and panel 3 the expense sum; panel 4 holds the balance and
    // starts at "0" until showBalance fills it.
    setSumPanels(5, {{u"se"_s, 2}, {u"ze"_s, 3}});
    setPanelText(4, u"0"_s);
    showsTables(context.DM1.ADOC1(), {u"szfx"_s});
    resize(860, 520);
    showDay(today()());
}

void TFszfx1::showBalance()
{
    // Example: an income sum of 300 and an expense sum of 120 put 180 in panel 4.
    setPanelText(4, (sumOf(u"se"_s) - sumOf(u"ze"_s)).toShortest());
}

// Refreshes the balance whether or not opening succeeded, then passes the open result through
// unchanged.
bool TFszfx1::opened(bool ok)
{
    showBalance();
    return ok;
}

bool TFszfx1::showDay(const QDate &day)
{
    return opened(openList(m_context.DM1.ADOC1(), incomeexpense::ofDay(day)));
}

bool TFszfx1::showFilter(const incomeexpense::Filter &filter)
{
    return opened(openList(m_context.DM1.ADOC1(), incomeexpense::filtered(filter)));
}

void TFszfx1::requery()
{
    // The base requery reloads the rows; without the following recompute, panel 4 would keep the
    // old balance.
    SummedListWindow::requery();
    showBalance();
}

void TFszfx1::SB44Click()
{
    ModalDialog<TFtjszfx1> window(new TFtjszfx1(m_context, this));
    window->startAdd();
    window.exec();
}

void TFszfx1::SB55Click()
{
    if (!checkOpen())
        return;
    if (DBGrid1->rowCount() == 0) {
        msg::warning(this, u"没有收支可修改！"_s);
        return;
    }
    // When rows exist but none is selected, the first row is chosen so that currentValue has a row
    // to read.
    if (DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
    std::optional<incomeexpense::Entry> entry;
    try {
        // Re-reads the entry from the database by its id instead of using the grid values; a
        // DbError is shown and ends the edit.
        entry = incomeexpense::read(m_context.DM1.ADOC1(), DBGrid1->currentValue(u"id"_s).toLongLong());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    // An empty result means the entry was removed after the list was loaded.
    if (!entry) {
        msg::warning(this, u"本收支已不存在，请重新查询！"_s);
        return;
    }
    ModalDialog<TFtjszfx1> window(new TFtjszfx1(m_context, this));
    window->startEdit(*entry);
    window.exec();
}

void TFszfx1::SB66Click()
{
    if (!checkOpen())
        return;
    if (DBGrid1->rowCount() == 0) {
        msg::warning(this, u"没有收支可删除！"_s);
        return;
    }
    if (DBGrid1->currentRow() < 0)
        DBGrid1->setCurrentRow(0);
    // Cancelling leaves the data untouched; otherwise the result of the removal is reported
    // through showOutcome.
    if (!msg::confirmOkCancel(this, u"确定要删除此收支么？"_s))
        return;
    showOutcome(this, incomeexpense::remove(m_context.DM1.ADOC1(),
                                            DBGrid1->currentValue(u"id"_s).toLongLong()));
}

void TFszfx1::SB77Click()
{
    ModalDialog<TFcxszfx1> dialog(new TFcxszfx1(*this));
    dialog.exec();
}

void TFszfx1::SB88Click()
{
    if (!checkOpen())
        return;
    TFdyszfx1 form;
    form.setHeading(m_context.DM1.ATdanwei1(), TFdyszfx1::title());
    try {
        // If reading the printed rows throws a DbError, its message is shown and no preview opens.
        form.setDataset(DBGrid1->printedRows());
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    form.setTotal(1, sumOf(u"se"_s).toShortest());
    form.setTotal(2, sumOf(u"ze"_s).toShortest());
    // A set previewer takes the place of the standard report preview, and the form is retitled
    // before it is handed over.
    if (previewer) {
        form.setReportTitle(u"打印预览"_s);
        previewer(form);
    } else {
        report::preview(this, form);
    }
}
