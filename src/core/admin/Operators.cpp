/*
 * Reads and edits the shop's operators (table yhsz: name yhmc, password yhmm) and their grants
 * (table quanxian: operator yh, grant qx), and builds a Session from a set of grants. names,
 * checkLogin and grantsOf only read. add, changePassword, remove and setGrants each work inside
 * one Transaction and return an Answer: a default Answer on success, a refusal with severity,
 * message and field when a rule stops them, or a failure carrying a DbError's message. The
 * schema's administrator can be neither removed nor given other grants.
 */
#include "core/admin/Operators.h"

#include "core/admin/Permissions.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/Sql.h"
#include "core/db/TextSearch.h"

#include <QSqlQuery>

namespace operators {

QStringList names(const QSqlDatabase &db)
{
    QStringList out;
    // The sort key comes from engine::entryOrder for the connection's engine, so each engine
    // orders the names by its own expression.
    sql::Query q = sql::exec(db, QStringLiteral("SELECT yhmc FROM yhsz ORDER BY ") +
                                     engine::entryOrder(engine::of(db)));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

LoginCheck checkLogin(const QSqlDatabase &db, const QString &name, const QString &password)
{
    // A name of spaces alone counts as empty; any other name is looked up exactly as given,
    // untrimmed, although add stores trimmed names.
    if (name.trimmed().isEmpty())
        return LoginCheck::EmptyName;
    sql::Query q = sql::exec(db, QStringLiteral("SELECT yhmm FROM yhsz WHERE yhmc = ?"), {name});
    if (!q.next())
        return LoginCheck::NoSuchOperator;
    // The password must match exactly, case and spaces included.
    return q.value(0).toString() == password ? LoginCheck::Accepted : LoginCheck::WrongPassword;
}

QString loginMessage(LoginCheck check)
{
    switch (check) {
    case LoginCheck::EmptyName:
        return QStringLiteral("请选择用户名称！");
    case LoginCheck::NoSuchOperator:
        return QStringLiteral("该用户不存在！");
    case LoginCheck::WrongPassword:
        return QStringLiteral("用户密码不正确！");
    case LoginCheck::Accepted:
        break;
    }
    // Accepted yields an empty message, so a caller can tell success by an empty string.
    return QString();
}

QSet<QString> grantsOf(const QSqlDatabase &db, const QString &name)
{
    QSet<QString> out;
    sql::Query q = sql::exec(db, QStringLiteral("SELECT qx FROM quanxian WHERE yh = ?"), {name});
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

bool isAdministrator(const QString &name)
{
    return name == schema::administratorName();
}

QString listStatement()
{
    return QStringLiteral("SELECT yhmc, yhmm FROM yhsz");
}

Answer add(const QSqlDatabase &db, const QString &name, const QString &password,
           const QString &confirmation)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Answer::refused(Severity::Info, QStringLiteral("用户名称不可为空！"), Field::Name);
    // Both passwords are compared after trimming, so "abc " and "abc" agree and "abc" is what gets
    // stored.
    if (password.trimmed() != confirmation.trimmed())
        return Answer::refused(Severity::Info, QStringLiteral("密码前后不一致！"),
                               Field::SecondPassword);
    try {
        // The duplicate check and the new row see the same operators.
        Transaction transaction(db);
        // The match ignores case, so "ABC" is refused when "abc" exists, while checkLogin's lookup
        // is exact.
        if (sql::exists(db,
                        QStringLiteral("SELECT yhmc FROM yhsz WHERE ") +
                            textsearch::equalsIgnoringCase(QStringLiteral("yhmc"), engine::of(db)),
                        {trimmed}))
            return Answer::refused(Severity::Warning, QStringLiteral("用户名称不可重复！"),
                                   Field::Name);
        sql::exec(db, QStringLiteral("INSERT INTO yhsz (yhmc, yhmm) VALUES (?, ?)"),
                  {trimmed, password.trimmed()});
        // A refusal returns before this line, so the transaction ends without committing and
        // nothing is written.
        transaction.commit();
    } catch (const DbError &e) {
        return Answer::failed(e.message());
    }
    return {};
}

Answer changePassword(const QSqlDatabase &db, const QString &name, const QString &oldPassword,
                      const QString &newPassword)
{
    try {
        Transaction transaction(db);
        sql::Query q =
            sql::exec(db, QStringLiteral("SELECT yhmm FROM yhsz WHERE yhmc = ?"), {name});
        if (!q.next())
            return Answer::refused(Severity::Warning, QStringLiteral("该用户不存在！"));
        const QString stored = q.value(0).toString();
        // The read is ended before the UPDATE of the same table runs in the same transaction.
        q.finish();
        // The old password is compared untrimmed, unlike the trimmed one that add stores.
        if (stored != oldPassword)
            return Answer::refused(Severity::Info, QStringLiteral("原密码录入错误！"),
                                   Field::FirstPassword);
        sql::exec(db, QStringLiteral("UPDATE yhsz SET yhmm = ? WHERE yhmc = ?"),
                  {newPassword, name});
        transaction.commit();
    } catch (const DbError &e) {
        return Answer::failed(e.message());
    }
    return {};
}

Answer remove(const QSqlDatabase &db, const QString &name)
{
    if (isAdministrator(name))
        return Answer::refused(Severity::Warning, QStringLiteral("不可删除系统管理员！"));
    try {
        // His grants go with him, so that a later operator of the same name
        // starts without them.
        Transaction transaction(db);
        sql::exec(db, QStringLiteral("DELETE FROM quanxian WHERE yh = ?"), {name});
        sql::exec(db, QStringLiteral("DELETE FROM yhsz WHERE yhmc = ?"), {name});
        transaction.commit();
    } catch (const DbError &e) {
        return Answer::failed(e.message());
    }
    return {};
}

Answer setGrants(const QSqlDatabase &db, const QString &name, const QSet<QString> &granted)
{
    if (name.trimmed().isEmpty())
        return Answer::refused(Severity::Info, QStringLiteral("操作员不可为空！"), Field::Operator);
    if (isAdministrator(name))
        return Answer::refused(Severity::Warning, QStringLiteral("不可更改系统管理员权限！"),
                               Field::Operator);
    try {
        // The whole set at once: the old rows go and the new ones come in the
        // same transaction, so a failure halfway keeps the old set.
        Transaction transaction(db);
        sql::exec(db, QStringLiteral("DELETE FROM quanxian WHERE yh = ?"), {name});
        // Only names listed by permissions::all() are written, so an entry of `granted` outside
        // that list is dropped without a message.
        for (const QString &qx : permissions::all()) {
            if (granted.contains(qx))
                sql::exec(db, QStringLiteral("INSERT INTO quanxian (yh, qx) VALUES (?, ?)"),
                          {name, qx});
        }
        transaction.commit();
    } catch (const DbError &e) {
        return Answer::failed(e.message());
    }
    return {};
}

}  // namespace operators

// Only two grants change the session: zeroStock sets STkcsc and showStockPrices sets STkcjg. Any
// other grant is ignored, and each field keeps its default when its grant is missing.
Session Session::forOperator(const QString &name, const QSet<QString> &grants)
{
    Session s;
    s.STyhm1 = name;
    if (grants.contains(permissions::zeroStock()))
        s.STkcsc = QStringLiteral("归零");
    if (grants.contains(permissions::showStockPrices()))
        s.STkcjg = QStringLiteral("显示价格");
    return s;
}
