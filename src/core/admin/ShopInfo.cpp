/*
 * Validates the shop's details and writes them into the first row of the danwei table. save calls
 * check first and returns its Problem without writing anything; message turns a Problem into the
 * text shown, empty for None.
 */
#include "core/admin/ShopInfo.h"

#include "core/db/Engine.h"
#include "core/db/Sql.h"

#include <QSqlQuery>

namespace shopinfo {

Problem check(const ShopRecord &values)
{
    // Only the shop name and the print heading are required; the other fields may be empty.
    if (values.mczc.trimmed().isEmpty())
        return Problem::EmptyShopName;
    if (values.mcdy.trimmed().isEmpty())
        return Problem::EmptyPrintHeading;
    return Problem::None;
}

QString message(Problem problem)
{
    switch (problem) {
    case Problem::EmptyShopName:
        return QStringLiteral("店铺名称不可为空！");
    case Problem::EmptyPrintHeading:
        return QStringLiteral("打印抬头不可为空！");
    case Problem::None:
        break;
    }
    return QString();
}

Problem save(const QSqlDatabase &db, const ShopRecord &values)
{
    const Problem problem = check(values);
    if (problem != Problem::None)
        return problem;
    // The row the data module reads (the first one).
    const QString entry = engine::entryOrder(engine::of(db));
    // Only the row with the smallest entry-order value is updated; any other rows in danwei stay
    // as they are.
    const sql::Query q = sql::exec(
        db,
        QStringLiteral("UPDATE danwei SET mczc = ?, mcdy = ?, lxr = ?, dh = ?, cz = ?, dz = ?,"
                       " bz1 = ?, bz2 = ?, bz3 = ?, bz4 = ? WHERE ") +
            entry + QStringLiteral(" = (SELECT min(") + entry + QStringLiteral(") FROM danwei)"),
        {values.mczc, values.mcdy, values.lxr, values.dh, values.cz, values.dz, values.bz1,
         values.bz2, values.bz3, values.bz4});
    // With danwei empty the UPDATE matches no row, and that is thrown as a DbError rather than
    // returned as a Problem.
    if (q.numRowsAffected() != 1)
        throw DbError(QStringLiteral("店铺信息记录不存在，无法保存！"));
    return Problem::None;
}

}  // namespace shopinfo
