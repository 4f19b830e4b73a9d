/*
 * Imports the rows of a workbook's "Sheet1" into sp or one of the address books, all in one
 * transaction. Each Target pairs sheet titles with table columns. The title row locates each
 * title's sheet column, and statementOf() builds an INSERT whose binds follow the Target's column
 * order. importFile() passes each later row through a callback that converts the cells, skips
 * blank rows, fills an empty goods code from the name's pinyin, and skips address-book rows whose
 * name is empty or already taken. The first bad cell or missing title abandons the import without
 * a commit; progress is reported in permille.
 */
#include "core/masterdata/Import.h"

#include "core/db/CommissionTotals.h"
#include "core/db/Sql.h"
#include "core/masterdata/AddressBook.h"
#include "core/masterdata/Pinyin.h"
#include "core/masterdata/SheetReader.h"
#include "core/money/Decimal.h"

#include <QDir>
#include <QLocale>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace sheetimport {

namespace {

Target partners(const QString &table, const QString &caption, const QString &templateName)
{
    // Suppliers and customers share these columns and differ only in table, caption and template;
    // mc is the name column the duplicate check reads.
    return {table,
            caption,
            templateName,
            u"mc"_s,
            {{u"名称"_s, u"mc"_s},
             {u"联系人"_s, u"lxr"_s},
             {u"联系电话"_s, u"lxdh"_s},
             {u"传真号码"_s, u"lxcz"_s},
             {u"联系地址"_s, u"lxdz"_s},
             {u"邮政编码"_s, u"yb"_s},
             {u"开户银行"_s, u"yhmc"_s},
             {u"银行帐号"_s, u"yhzh"_s},
             {u"备注"_s, u"bz"_s}}};
}

const AddressBook *bookOf(const Target &target)
{
    // sp and any other table give nullptr, which importFile() treats as the goods import.
    if (target.table == u"ghs")
        return &addressbook::suppliers();
    if (target.table == u"kh")
        return &addressbook::customers();
    if (target.table == u"yg")
        return &addressbook::employees();
    return nullptr;
}

Imported failed(const QString &detail)
{
    Imported out;
    // The fixed failure text goes on the first line and the detail on the line below it.
    out.message = failureText() + u'\n' + detail;
    out.severity = Severity::Warning;
    return out;
}

// A number cell as a decimal; nothing when it is not a number.
Decimal decimalOf(const sheets::Cell &cell)
{
    using Type = sheets::Cell::Type;
    // A blank cell gives Decimal(), the same as an empty text. A Boolean cell is read from
    // cell.number like a number. An error cell or text that is not a number gives an invalid
    // decimal, which importFile() reports.
    switch (cell.type) {
    case Type::Blank:
        return Decimal();
    case Type::Number:
    case Type::Boolean:
        // The shortest text that gives the sheet's binary number back (0.1,
        // not 0.1000000000000000055): the decimals as the sheet shows them.
        return Decimal::parse(QString::number(cell.number, 'f', QLocale::FloatingPointShortest));
    case Type::Text: {
        const QString t = cell.text.trimmed();
        return t.isEmpty() ? Decimal() : Decimal::parse(t);
    }
    case Type::Error:
        break;
    }
    return Decimal::invalid();
}

QString statementOf(const Target &target)
{
    QStringList columns, marks;
    // The columns and the ? marks are built in the same order, so binds[i] is written to
    // target.columns[i].
    for (const Column &c : target.columns) {
        columns << c.column;
        marks << u"?"_s;
    }
    return u"INSERT INTO "_s + target.table + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s +
           marks.join(u", "_s) + u')';
}

}  // namespace

const Target &goods()
{
    // The goods Target has an empty name column, and importFile() looks up ppgg by name instead.
    // kcje is read from its own sheet column like the other numbers; it is not computed from kcsl
    // and kcjg.
    static const Target t{u"sp"_s,
                          u"导入商品资料"_s,
                          u"商品资料"_s,
                          QString(),
                          {{u"类别"_s, u"lb"_s},
                           {u"编码"_s, u"txm"_s},
                           {u"商品名称"_s, u"ppgg"_s},
                           {u"单位"_s, u"dw"_s},
                           {u"采购单价"_s, u"jj"_s, true},
                           {u"批发单价"_s, u"xjpf"_s, true},
                           {u"零售单价"_s, u"xjls"_s, true},
                           {u"库存数量"_s, u"kcsl"_s, true},
                           {u"库存单价"_s, u"kcjg"_s, true},
                           {u"库存金额"_s, u"kcje"_s, true},
                           {u"数量提成"_s, u"slt"_s, true},
                           {u"金额提成"_s, u"jet"_s, true},
                           {u"商品描述"_s, u"ms"_s},
                           {u"备注"_s, u"bz"_s}}};
    return t;
}

const Target &suppliers()
{
    static const Target t = partners(u"ghs"_s, u"导入厂商资料"_s, u"厂商资料"_s);
    return t;
}

const Target &customers()
{
    static const Target t = partners(u"kh"_s, u"导入客户资料"_s, u"客户资料"_s);
    return t;
}

const Target &employees()
{
    // xm is the name checked against the employee book for empty and already-taken names.
    static const Target t{u"yg"_s,
                          u"导入员工资料"_s,
                          u"员工资料"_s,
                          u"xm"_s,
                          {{u"姓名"_s, u"xm"_s},
                           {u"性别"_s, u"xb"_s},
                           {u"职务"_s, u"zw"_s},
                           {u"部门"_s, u"bm"_s},
                           {u"联系电话"_s, u"dh"_s},
                           {u"住址"_s, u"dz"_s},
                           {u"基本工资"_s, u"jbgz"_s, true},
                           {u"身份证编号"_s, u"sfz"_s},
                           {u"备注"_s, u"bz"_s}}};
    return t;
}

QString templateFolder(const QString &programDir)
{
    return QDir(programDir).filePath(u"数据导入模版"_s);
}

QString templatePath(const QString &programDir, const Target &target)
{
    // Example: for goods, the file 商品资料.xls inside the template folder under programDir.
    return QDir(templateFolder(programDir)).filePath(target.templateName + u".xls"_s);
}

QString failureText()
{
    return u"批量导入失败!"_s;
}

Imported importFile(const QSqlDatabase &db, const Target &target, const QString &path,
                    const Progress &progress)
{
    QString error;
    const std::unique_ptr<sheets::Workbook> book = sheets::open(path, &error);
    if (!book)
        return failed(error);
    // Sheet names are told apart without regard to case, as spreadsheet programs do.
    const QStringList sheetNames = book->sheetNames();
    int sheet = -1;
    // The first sheet whose name equals Sheet1 in any letter case is taken, so "SHEET1" matches
    // too.
    for (int i = 0; i < sheetNames.size() && sheet < 0; ++i)
        if (sheetNames[i].compare(u"Sheet1"_s, Qt::CaseInsensitive) == 0)
            sheet = i;
    if (sheet < 0)
        return failed(u"工作簿中没有名为“Sheet1”的工作表。"_s);

    const AddressBook *names = bookOf(target);
    // This is the position of the name column in target.columns: the book's name column for
    // address books, ppgg for goods, or -1 when absent.
    const int nameAt = [&] {
        for (size_t i = 0; i < target.columns.size(); ++i)
            if (target.columns[i].column == (names ? target.nameColumn : u"ppgg"_s))
                return int(i);
        return -1;
    }();
    // The code column is found only for goods and is -1 otherwise, so it is read only in the goods
    // branch below.
    const int codeAt = [&] {
        for (size_t i = 0; i < target.columns.size(); ++i)
            if (!names && target.columns[i].column == u"txm")
                return int(i);
        return -1;
    }();
    const QString insert = statementOf(target);

    Imported out;
    try {
        Transaction transaction(db);
        std::vector<int> source;  // the sheet's column of each of the target's columns
        QString failure;
        int lastPermille = -1;
        // The binds are sized once, and each imported row overwrites every element before the
        // insert, so no value carries over from one row to the next.
        sql::Binds binds(target.columns.size());

        const auto take = [&](const sheets::Row &row) -> bool {
            // An empty source means the titles have not been read yet. The first row handed over
            // must be row 1, and each title must appear there as a text cell equal to it exactly;
            // otherwise the first missing title is reported.
            if (source.empty()) {
                // The titles: on the first row, each of the target's there.
                for (const Column &c : target.columns) {
                    int found = -1;
                    if (row.number == 1)
                        for (size_t i = 0; i < row.cells.size() && found < 0; ++i)
                            if (row.cells[i].type == sheets::Cell::Type::Text &&
                                row.cells[i].text == c.title)
                                found = int(i);
                    if (found < 0) {
                        failure = u"第1行缺少列标题“%1”。"_s.arg(c.title);
                        return false;
                    }
                    source.push_back(found);
                }
                return true;
            }
            // A row whose mapped cells are all blank is skipped and not counted; cells in columns
            // without a title are ignored.
            bool blank = true;
            for (int column : source)
                blank = blank && row.cell(column).isBlank();
            if (blank)
                return true;

            for (size_t i = 0; i < target.columns.size(); ++i) {
                const Column &c = target.columns[i];
                const sheets::Cell &cell = row.cell(source[i]);
                if (!c.decimal) {
                    // A blank cell is an empty text (the columns take no NULL).
                    const QString text = cell.asText();
                    binds[i] = text.isNull() ? QStringLiteral("") : text;
                    continue;
                }
                const Decimal d = decimalOf(cell);
                if (!d.isValid()) {
                    // A Number cell that does not fit a Decimal is reported as out of range; any
                    // other invalid cell as not a number. The message names the row, the column
                    // letters, the title and the cell's text.
                    const bool tooLarge = cell.type == sheets::Cell::Type::Number;
                    failure = u"第%1行第%2列（%3）：“%4”%5。"_s.arg(row.number)
                                  .arg(sheets::columnLetters(source[i]), c.title, cell.asText(),
                                       tooLarge ? u"超出范围"_s : u"不是数字"_s);
                    return false;
                }
                binds[i] = qint64(d.units());
            }
            if (names) {
                const QString name = binds[size_t(nameAt)].toString();
                // nameTaken() runs inside this transaction, so it also sees rows inserted earlier
                // in the same import, and a name repeated within the sheet is skipped.
                if (name.trimmed().isEmpty() || addressbook::nameTaken(db, *names, name)) {
                    ++out.skipped;
                    return true;
                }
            } else if (binds[size_t(codeAt)].toString().trimmed().isEmpty()) {
                // For goods, a blank code is replaced by the pinyin code of the name; a name that
                // gives no code stores an empty text.
                const QString code = pinyin::goodsCode(binds[size_t(nameAt)].toString());
                binds[size_t(codeAt)] = code.isNull() ? QStringLiteral("") : code;
            }
            sql::exec(db, insert, binds);
            ++out.inserted;
            // Example: a row.progress of 0.4567 gives 456. The callback runs only when that number
            // changes, so it is not called for every row.
            const int permille = int(row.progress * 1000);
            if (progress && permille != lastPermille) {
                lastPermille = permille;
                progress(permille);
            }
            return true;
        };

        const bool read = book->readSheet(sheet, take, &error);
        // The callback's own failure is checked first, because it carries the specific reason for
        // stopping the read.
        if (!failure.isEmpty())
            return failed(failure);
        if (!read)
            return failed(error);
        // No row at all reached the callback, which is reported as the first title missing.
        if (source.empty())
            return failed(u"第1行缺少列标题“%1”。"_s.arg(target.columns.front().title));
        commissiontotals::settle(db);
        transaction.commit();
    } catch (const DbError &e) {
        return failed(e.message());
    }
    // The final 1000 is sent only after the commit has succeeded.
    if (progress)
        progress(1000);
    return out;
}

}  // namespace sheetimport
