/*
 * Steps one prepared SQLite statement on the raw handle of a Qt connection: the constructor
 * prepares it and binds the values, next() steps a row at a time, and the accessors read that
 * row's cells straight from SQLite; any engine error becomes a DbError carrying SQLite's own
 * message.
 */
#include "core/db/RowWalk.h"

#include "core/db/SqlFunctions.h"

#include <QStringEncoder>

#include <sqlite3.h>

RowWalk::RowWalk(const QSqlDatabase &db, const QString &statement, const sql::Binds &binds)
    : m_db(sqliteHandle(db))
{
    if (!m_db)
        throw DbError(QStringLiteral("not an open SQLite connection"));
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail();
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // One buffer per bound value goes to bindAsTheDriverDoes with it; SQLite numbers its
    // parameters from 1, hence i + 1.
    m_texts.resize(binds.size());
    for (size_t i = 0; i < binds.size(); ++i)
        if (bindAsTheDriverDoes(m_stmt, int(i) + 1, binds[i], m_texts[i], utf8) != SQLITE_OK)
            fail();
}

RowWalk::~RowWalk()
{
    sqlite3_finalize(m_stmt);
}

void RowWalk::fail() const
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

bool RowWalk::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

std::string_view RowWalk::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // A NULL cell gives a null pointer, read as an empty view; the byte count is taken after the
    // text, so it counts the UTF-8 bytes.
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
}

qint64 RowWalk::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool RowWalk::isInteger(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

bool RowWalk::isText(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_TEXT;
}
