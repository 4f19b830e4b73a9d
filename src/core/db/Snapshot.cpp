/*
 * Keeps a query result compactly: two parallel arrays hold a kind and a 64-bit slot for each cell,
 * filled row after row. Texts and blobs go as bytes into a pool that all copies share, and values
 * of any other type go into a vector of QVariants. Every source fills a snapshot through Builder:
 * Writer for hand-made rows, SnapshotStream for SQLite or server statements, and the QVariant
 * constructor. Builder::finish then hands the cells and the pool over. A SnapshotStream prepares
 * and binds its statement once, and each next() returns one more batch until the rows run out. The
 * accessors decode a cell from its kind and slot only when asked, and permute() rebuilds only the
 * cells, so the pool is never copied.
 */
#include "core/db/Snapshot.h"

#include "core/money/Decimal.h"
#include "core/money/DecimalColumns.h"
#include "core/db/Engine.h"
#include "core/db/SqlFunctions.h"

#include <QByteArrayView>
#include <QSqlField>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace {

// A block of memory for the rows of a long list. Fresh memory is costly to
// touch on some machines: each 4 KiB page faults on its own, and on a virtual
// machine that can take over ten microseconds, more than the fetch of the rows
// on the page. Where the system offers huge pages on request, large blocks are
// mapped on a huge-page boundary and ask for them, which cuts the faults of a
// long list from thousands to a few.
struct Block {
    void *data = nullptr;
    size_t bytes = 0;
    // Set only for blocks from mmap. They must go back through munmap with the rounded size, and
    // the others go to free.
    bool mapped = false;
};

Block allocateBlock(size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr size_t huge = size_t(2) << 20;
    // Only requests of at least half a huge page (1 MiB) are mapped; smaller ones come from
    // malloc.
    if (bytes >= huge / 2) {
        // Rounds up to a whole number of huge pages; this relies on huge being a power of two.
        bytes = (bytes + huge - 1) & ~(huge - 1);
        void *raw = mmap(nullptr, bytes + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
        if (raw != MAP_FAILED) {
            // One huge page more was mapped; what lies before the first
            // boundary and after the block is given back.
            char *first = static_cast<char *>(raw);
            char *start = reinterpret_cast<char *>((uintptr_t(first) + huge - 1) & ~uintptr_t(huge - 1));
            const size_t head = size_t(start - first);
            if (head > 0)
                munmap(first, head);
            // When the mapping is already aligned, head is 0 and the whole spare huge page after
            // the block is given back.
            munmap(start + bytes, huge - head);
            madvise(start, bytes, MADV_HUGEPAGE);
            return {start, bytes, true};
        }
    }
#endif
    // Also the path when mmap fails. A null result is turned into std::bad_alloc, so callers never
    // see a null block.
    void *p = std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    return {p, bytes, false};
}

// A default Block has null data and mapped false, so it goes to free, which accepts null.
void releaseBlock(const Block &b)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    if (b.mapped) {
        munmap(b.data, b.bytes);
        return;
    }
#endif
    std::free(b.data);
}

// A growable array of plain values in one block.
template <class T>
class Array
{
    // The values are moved with memcpy on growth and on append, so only trivially copyable types
    // are allowed.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    Array() = default;
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    ~Array() { releaseBlock(m_block); }

    size_t size() const { return m_size; }
    const T *data() const { return static_cast<const T *>(m_block.data); }
    const T &operator[](size_t i) const { return data()[i]; }

    void reserve(size_t n)
    {
        if (n > capacity())
            grow(n);
    }
    void push_back(T v)
    {
        if (m_size == capacity())
            grow(m_size + 1);
        static_cast<T *>(m_block.data)[m_size++] = v;
    }
    void append(const T *values, size_t n)
    {
        if (n == 0)
            return;
        // The early return above means a null pointer, such as the one for an empty blob, never
        // reaches memcpy.
        std::memcpy(room(n), values, n * sizeof(T));
        m_size += n;
    }
    // Space for n more values at the end; added() counts those written.
    T *room(size_t n)
    {
        reserve(m_size + n);
        return static_cast<T *>(m_block.data) + m_size;
    }
    void added(size_t n) { m_size += n; }

private:
    // A mapped block is rounded up to whole huge pages, so the capacity can exceed the size asked
    // for in grow().
    size_t capacity() const { return m_block.bytes / sizeof(T); }

    void grow(size_t needed)
    {
        // Grows at least to double, with a floor of 4 KiB of values. Example: the first push_back
        // on an Array<int64_t> gets 512 slots.
        const size_t wanted = std::max({needed, capacity() * 2, 4096 / sizeof(T)});
        const Block fresh = allocateBlock(wanted * sizeof(T));
        if (m_size > 0)
            std::memcpy(fresh.data, m_block.data, m_size * sizeof(T));
        releaseBlock(m_block);
        m_block = fresh;
    }

    Block m_block;
    size_t m_size = 0;
};

// A text or blob slot: where it starts in the pool, shifted left, and its
// length in bytes in the low bits. Longer values are kept as QVariants.
constexpr int LengthBits = 24;
// Allows lengths up to 16,777,215 bytes and offsets up to 2^39 - 1. Example: offset 100 and length
// 5 give (100 << 24) | 5 = 1677721605.
constexpr int64_t MaxPooledLength = (int64_t(1) << LengthBits) - 1;
constexpr int64_t MaxPoolOffset = (int64_t(1) << (63 - LengthBits)) - 1;

}  // namespace

// The cells, row after row; never changed once made, only replaced.
struct Snapshot::Cells {
    // Kept in parallel, with entry i of both arrays describing the same cell. A slot holds an
    // integer, the bits of a double, a pool offset and length, or an index into the others of the
    // pool, depending on the kind.
    Array<Kind> kinds;
    Array<int64_t> slots;
};

// The bytes of the texts and blobs back to back, and the values of any other
// type; shared by every copy of a snapshot, permuted ones included.
struct Snapshot::Pool {
    // Slots refer to the pool only by offset or index, so a reordering of the cells keeps every
    // slot valid.
    Array<char> bytes;
    std::vector<QVariant> others;
};

// Fills the cells and the pool of a new snapshot, one cell after another.
class Snapshot::Builder
{
public:
    Builder() : m_cells(std::make_shared<Cells>()), m_pool(std::make_shared<Pool>()) {}

    void reserve(size_t cells)
    {
        m_cells->kinds.reserve(cells);
        m_cells->slots.reserve(cells);
    }
    void reserveBytes(size_t bytes) { m_pool->bytes.reserve(bytes); }

    void null() { add(Kind::Null, 0); }
    void integer(int64_t v) { add(Kind::Integer, v); }
    // The double is kept bit for bit in the slot and read back by realOf().
    void real(double v)
    {
        int64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(Kind::Real, bits);
    }
    // UTF-8 text or blob bytes.
    void bytes(Kind kind, const char *data, size_t size)
    {
        const size_t offset = m_pool->bytes.size();
        // Too long, or too far into the pool, to pack into a slot. The value is then kept whole as
        // a QString or a QByteArray instead.
        if (!fitsPool(offset, size)) {
            if (kind == Kind::Text)
                other(QString::fromUtf8(data, qsizetype(size)));
            else
                other(QByteArray(data, qsizetype(size)));
            return;
        }
        m_pool->bytes.append(data, size);
        add(kind, slotOf(offset, size));
    }
    void text(const QString &s)
    {
        const size_t offset = m_pool->bytes.size();
        // requiredSpace is an upper bound on the UTF-8 size. The check and the reservation use the
        // bound, and added() then counts only the bytes actually written.
        const size_t room = size_t(m_utf8.requiredSpace(s.size()));
        if (!fitsPool(offset, room)) {
            other(s);
            return;
        }
        char *out = m_pool->bytes.room(room);
        const size_t size = size_t(m_utf8.appendToBuffer(out, s) - out);
        m_pool->bytes.added(size);
        add(Kind::Text, slotOf(offset, size));
    }
    void other(QVariant v)
    {
        m_pool->others.push_back(std::move(v));
        // The slot of such a cell is its index in others.
        add(Kind::Other, int64_t(m_pool->others.size() - 1));
    }

    void finish(Snapshot &s, int width)
    {
        const size_t cells = m_cells->kinds.size();
        // Any cells past the last whole row are left out of the count. With a width of 0 the
        // snapshot has no rows. This leaves the builder's pointers empty, so a builder is finished
        // only once.
        s.m_rowCount = width > 0 ? int(cells / size_t(width)) : 0;
        s.m_cells = std::move(m_cells);
        s.m_pool = std::move(m_pool);
    }

private:
    static bool fitsPool(size_t offset, size_t size)
    {
        return size <= size_t(MaxPooledLength) && offset <= size_t(MaxPoolOffset);
    }
    static int64_t slotOf(size_t offset, size_t size)
    {
        return int64_t(offset) << LengthBits | int64_t(size);
    }
    void add(Kind kind, int64_t slot)
    {
        m_cells->kinds.push_back(kind);
        m_cells->slots.push_back(slot);
    }

    std::shared_ptr<Cells> m_cells;
    std::shared_ptr<Pool> m_pool;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

Snapshot::Writer::Writer(QStringList columns)
    : m_columns(std::move(columns)), m_builder(std::make_unique<Builder>())
{
}

Snapshot::Writer::~Writer() = default;

void Snapshot::Writer::reserve(size_t rows, size_t textBytes)
{
    // Reserves one cell per column for each row expected.
    m_builder->reserve(rows * size_t(m_columns.size()));
    m_builder->reserveBytes(textBytes);
}

void Snapshot::Writer::text(std::string_view utf8)
{
    // Goes through bytes(), so a text too long for a slot is kept as a QString.
    m_builder->bytes(Kind::Text, utf8.data(), utf8.size());
}

void Snapshot::Writer::integer(qint64 v)
{
    m_builder->integer(v);
}

Snapshot Snapshot::Writer::finish()
{
    Snapshot s;
    // The columns are copied rather than moved, so the writer can go on to fill another snapshot
    // with the same columns.
    s.m_columns = m_columns;
    s.markDecimals();
    m_builder->finish(s, int(m_columns.size()));
    // The old builder gave its cells and pool away in finish(). A fresh one starts the next batch.
    m_builder = std::make_unique<Builder>();
    return s;
}

namespace {

struct FinalizeStatement {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Takes the message of the connection's last error, so it is called right after the failing call.
[[noreturn]] void fail(sqlite3 *db)
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

double realOf(int64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

struct SnapshotStream::Prepared {
    sqlite3 *handle = nullptr;
    // The bound texts, which outlive the statement (it is finalized first).
    std::vector<std::string> texts;
    Statement stmt;
    // On a server: the statement run through its SQL driver, read forward.
    std::optional<QSqlQuery> server;
    std::vector<bool> numeric;  // its columns of numbers read as text
};

namespace {

// A statement on a server connection, run forward only (the driver keeps no
// row it has handed over) with its values bound in order.
QSqlQuery runOnServer(const QSqlDatabase &db, const QString &statement, const sql::Binds &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The statement is rewritten for PostgreSQL before it is prepared, and values are bound by
    // position.
    if (!q.prepare(engine::statementFor(engine::Kind::Postgres, statement)))
        throw DbError(q.lastError());
    for (size_t i = 0; i < binds.size(); ++i)
        q.bindValue(int(i), binds[i]);
    if (!q.exec())
        throw DbError(q.lastError());
    return q;
}

}  // namespace

SnapshotStream::SnapshotStream(const QSqlDatabase &db, const QString &statement,
                               const sql::Binds &binds)
    : m_prepared(std::make_unique<Prepared>())
{
    sqlite3 *handle = sqliteHandle(db);
    // The server path is taken only for an open server connection that gives no SQLite handle. Any
    // other connection without a handle is refused just below.
    if (!handle && engine::onServer(db) && db.isOpen()) {
        m_prepared->server.emplace(runOnServer(db, statement, binds));
        const QSqlRecord columns = m_prepared->server->record();
        for (int c = 0; c < columns.count(); ++c) {
            m_columns << columns.fieldName(c);
            m_prepared->numeric.push_back(engine::isNumericColumn(columns, c));
        }
        return;
    }
    if (!handle)
        throw DbError(QStringLiteral("not an open SQLite connection"));
    m_prepared->handle = handle;

    const QByteArray text = statement.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, &tail) != SQLITE_OK)
        fail(handle);
    m_prepared->stmt.reset(prepared);
    sqlite3_stmt *stmt = m_prepared->stmt.get();
    // sqlite3_prepare_v2 succeeds with no statement when the text holds only blanks or comments.
    if (!stmt)
        throw DbError(QStringLiteral("no statement to run"));
    // Whatever follows the first statement must be blank; a second statement would otherwise be
    // silently ignored.
    if (tail && !QByteArrayView(tail, text.constData() + text.size() - tail).trimmed().isEmpty())
        throw DbError(QStringLiteral("only one statement can be run at a time"));

    if (sqlite3_bind_parameter_count(stmt) != int(binds.size()))
        throw DbError(QStringLiteral("%1 values bound to a statement with %2 parameters")
                          .arg(binds.size())
                          .arg(sqlite3_bind_parameter_count(stmt)));
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // Sized once before binding, so the strings never move while the statement may point into
    // them.
    m_prepared->texts.resize(binds.size());
    for (size_t i = 0; i < binds.size(); ++i)
        if (bindAsTheDriverDoes(stmt, int(i) + 1, binds[i], m_prepared->texts[i], utf8) !=
            SQLITE_OK)
            fail(handle);

    const int width = sqlite3_column_count(stmt);
    for (int c = 0; c < width; ++c)
        m_columns << QString::fromUtf8(sqlite3_column_name(stmt, c)).remove(u'"');
}

SnapshotStream::~SnapshotStream() = default;

// Returns at most limit rows. Once the statement is done, every further call returns a snapshot
// with the columns and no rows.
Snapshot SnapshotStream::next(int limit)
{
    Snapshot s;
    s.m_columns = m_columns;
    s.markDecimals();
    if (m_prepared->server) {
        nextFromServer(s, limit);
        return s;
    }
    sqlite3 *handle = m_prepared->handle;
    sqlite3_stmt *stmt = m_prepared->stmt.get();
    const int width = int(m_columns.size());
    using Kind = Snapshot::Kind;
    Snapshot::Builder b;
    for (int row = 0; row < limit && !m_done; ++row) {
        const int rc = sqlite3_step(stmt);
        // m_done keeps later calls from stepping a statement that has finished or failed.
        if (rc == SQLITE_DONE) {
            m_done = true;
            break;
        }
        if (rc != SQLITE_ROW) {
            m_done = true;
            fail(handle);
        }
        for (int c = 0; c < width; ++c) {
            // The type is read before any value, since reading a value as another type can convert
            // the column.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                b.integer(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                b.real(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                b.null();
                break;
            case SQLITE_BLOB: {
                // The pointer is taken before the length, the order SQLite asks for. An empty blob
                // can give a null pointer with length 0, which bytes() copies nothing from.
                const char *data = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                b.bytes(Kind::Blob, data, size_t(sqlite3_column_bytes(stmt, c)));
                break;
            }
            // Covers SQLITE_TEXT, the only type left.
            default: {
                const char *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                b.bytes(Kind::Text, data, size_t(sqlite3_column_bytes(stmt, c)));
                break;
            }
            }
        }
    }
    b.finish(s, width);
    return s;
}

void SnapshotStream::nextFromServer(Snapshot &s, int limit)
{
    // The same cells as SQLite's: whole numbers (and truth values, which
    // SQLite gives as 0 and 1) as integers, texts in the pool.
    QSqlQuery &q = *m_prepared->server;
    const int width = int(m_columns.size());
    using Kind = Snapshot::Kind;
    Snapshot::Builder b;
    for (int row = 0; row < limit && !m_done; ++row) {
        // A false next() means either the end or an error, told apart by lastError().
        if (!q.next()) {
            m_done = true;
            if (q.lastError().isValid())
                throw DbError(q.lastError());
            break;
        }
        for (int c = 0; c < width; ++c) {
            // The numeric flag of the column tells engine::fromServer how to convert a number the
            // driver returned as text.
            const QVariant v = engine::fromServer(q.value(c), m_prepared->numeric[size_t(c)]);
            if (v.isNull()) {
                b.null();
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::Bool:
            case QMetaType::Short:
                b.integer(v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                b.real(v.toDouble());
                break;
            case QMetaType::QString:
                b.text(v.toString());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                b.bytes(Kind::Blob, bytes.constData(), size_t(bytes.size()));
                break;
            }
            // Values of any other type, such as dates, are kept as their QVariant.
            default:
                b.other(v);
                break;
            }
        }
    }
    b.finish(s, width);
}

// Reads the whole result in one batch. The stream and its statement are released on return.
Snapshot Snapshot::fetch(const QSqlDatabase &db, const QString &statement, const sql::Binds &binds)
{
    SnapshotStream stream(db, statement, binds);
    return stream.next(std::numeric_limits<int>::max());
}

Snapshot::Snapshot(QStringList columns, std::vector<QVariant> cells) : m_columns(std::move(columns))
{
    markDecimals();
    const int width = int(m_columns.size());
    // Cells past the last whole row are dropped. Example: 3 columns and 10 cells use 9 cells,
    // which make 3 rows.
    const size_t used = width > 0 ? cells.size() - cells.size() % size_t(width) : 0;
    Builder b;
    b.reserve(used);
    for (size_t i = 0; i < used; ++i) {
        QVariant &v = cells[i];
        if (v.isNull()) {
            // A null string is what a fetched NULL gives; other nulls keep their type.
            if (v.typeId() == QMetaType::QString)
                b.null();
            else
                b.other(std::move(v));
            continue;
        }
        // Only LongLong and Double become packed numbers. Int and other types are kept as Other
        // with their own type.
        switch (v.typeId()) {
        case QMetaType::LongLong:
            b.integer(v.toLongLong());
            break;
        case QMetaType::Double:
            b.real(v.toDouble());
            break;
        case QMetaType::QString:
            b.text(*static_cast<const QString *>(v.constData()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray &bytes = *static_cast<const QByteArray *>(v.constData());
            b.bytes(Kind::Blob, bytes.constData(), size_t(bytes.size()));
            break;
        }
        default:
            b.other(std::move(v));
            break;
        }
    }
    b.finish(*this, width);
}

void Snapshot::markDecimals()
{
    // One flag per column, set when decimalcolumns lists its name. displayText() reads these
    // flags.
    m_decimal.assign(size_t(m_columns.size()), false);
    for (int i = 0; i < m_columns.size(); ++i)
        m_decimal[size_t(i)] = decimalcolumns::contains(m_columns[i]);
}

// Compares names without regard to case and returns the first match, or -1 when no column matches.
int Snapshot::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

inline Snapshot::Kind Snapshot::kindAt(int row, int column) const
{
    return m_cells->kinds[at(row, column)];
}

inline int64_t Snapshot::slotAt(int row, int column) const
{
    return m_cells->slots[at(row, column)];
}

inline const char *Snapshot::bytesOf(int64_t slot, qsizetype *size) const
{
    *size = qsizetype(slot & MaxPooledLength);
    return m_pool->bytes.data() + (slot >> LengthBits);
}

inline const QVariant &Snapshot::otherOf(int64_t slot) const
{
    return m_pool->others[size_t(slot)];
}

QVariant Snapshot::value(int row, int column) const
{
    const int64_t slot = slotAt(row, column);
    switch (kindAt(row, column)) {
    case Kind::Null:
        // A null QString variant, the same value the QVariant constructor turns into a Null cell,
        // so the cell survives a round trip.
        return QVariant(QMetaType::fromType<QString>());
    case Kind::Integer:
        return QVariant(qlonglong(slot));
    case Kind::Real:
        return QVariant(realOf(slot));
    case Kind::Text:
        return QVariant(text(row, column));
    case Kind::Blob: {
        qsizetype size;
        const char *data = bytesOf(slot, &size);
        return QVariant(QByteArray(data, size));
    }
    case Kind::Other:
        break;
    }
    return otherOf(slot);
}

QVariant Snapshot::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    // An unknown column gives an invalid QVariant, unlike the null QString of a NULL cell.
    return c < 0 ? QVariant() : value(row, c);
}

// A cell of kind Other is null when the QVariant it holds is null, for example a null date kept
// with its type.
bool Snapshot::isNull(int row, int column) const
{
    switch (kindAt(row, column)) {
    case Kind::Null:
        return true;
    case Kind::Other:
        return otherOf(slotAt(row, column)).isNull();
    default:
        return false;
    }
}

// A NULL reports QString, matching the variant that value() returns for it.
int Snapshot::typeId(int row, int column) const
{
    switch (kindAt(row, column)) {
    case Kind::Null:
    case Kind::Text:
        return QMetaType::QString;
    case Kind::Integer:
        return QMetaType::LongLong;
    case Kind::Real:
        return QMetaType::Double;
    case Kind::Blob:
        return QMetaType::QByteArray;
    case Kind::Other:
        break;
    }
    return otherOf(slotAt(row, column)).typeId();
}

// NULL reads as 0, and integers come straight from the slot. Other kinds go through QVariant
// conversion, so a text such as "12" gives 12.
qint64 Snapshot::toLongLong(int row, int column) const
{
    switch (kindAt(row, column)) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return slotAt(row, column);
    default:
        return value(row, column).toLongLong();
    }
}

QString Snapshot::text(int row, int column) const
{
    const int64_t slot = slotAt(row, column);
    switch (kindAt(row, column)) {
    case Kind::Null:
        return QString();
    case Kind::Integer:
        // An integer is given as its decimal digits, for example 42 as "42".
        return QString::number(slot);
    case Kind::Text: {
        qsizetype size;
        const char *data = bytesOf(slot, &size);
        // An empty text is still a text, not a NULL.
        return size == 0 ? QStringLiteral("") : QString::fromUtf8(data, size);
    }
    default:
        return value(row, column).toString();
    }
}

// Gives a view into the pool without a copy. It is true only for packed texts, so a text kept as a
// QString gives false. The view stays valid while the pool is alive.
bool Snapshot::utf8(int row, int column, std::string_view *bytes) const
{
    if (kindAt(row, column) != Kind::Text)
        return false;
    qsizetype size;
    const char *data = bytesOf(slotAt(row, column), &size);
    *bytes = std::string_view(data, size_t(size));
    return true;
}

QString Snapshot::displayText(int row, int column) const
{
    if (isNull(row, column))
        return QString();
    // The stored integer is read as the scaled units of a Decimal and shown in its shortest form.
    if (isDecimal(column))
        return Decimal::fromUnits(toLongLong(row, column)).toShortest();
    return text(row, column);
}

void Snapshot::permute(const std::vector<int> &order)
{
    permute(order, 0, order.size());
}

// Builds new cells from rows order[first] through order[first + count - 1], in that order. A row
// can be taken twice or left out. Example: order {2, 0, 1} with first 0 and count 2 gives the old
// rows 2 and 0. The pool is kept as it is.
void Snapshot::permute(const std::vector<int> &order, size_t first, size_t count)
{
    // A default snapshot has no cells, so there is nothing to reorder.
    if (!m_cells)
        return;
    Q_ASSERT(first + count <= order.size());
    const size_t width = size_t(m_columns.size());
    auto out = std::make_shared<Cells>();
    out->kinds.reserve(count * width);
    out->slots.reserve(count * width);
    for (size_t i = first; i < first + count; ++i) {
        const int r = order[i];
        Q_ASSERT(r >= 0 && r < m_rowCount);
        const size_t from = size_t(r) * width;
        out->kinds.append(m_cells->kinds.data() + from, width);
        out->slots.append(m_cells->slots.data() + from, width);
    }
    // Fresh cells replace the old ones, so other copies that share the old cells keep their rows
    // as they were.
    m_cells = std::move(out);
    m_rowCount = int(count);
}
