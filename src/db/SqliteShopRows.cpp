#include "SqliteShopRows.h"

#include "DbError.h"
#include "Money.h"
#include "RowInsert.h"
#include "SqlValue.h"
#include "SqliteApi.h"
#include "SqliteColumns.h"
#include "SqliteDialect.h"
#include "SqliteStatement.h"

#include <QSqlError>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace
{

const char* textOf(sqlite3_stmt* statement, int column)
{
    return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

// A whole number followed by `scale` decimals ("1234" of 123400 at a scale of 2 reads "1234.00" as
// written here: the digits of `scaled`, a point before the last `scale` of them), without a sign for zero.
QByteArrayView scaledText(qint64 scaled, int scale, QByteArray& scratch)
{
    char digits[32];
    const bool negative = scaled < 0;
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, negative ? -scaled : scaled);
    Q_UNUSED(error);
    QByteArrayView whole(digits, end - digits);
    scratch.clear();
    if (negative && scaled != 0)
        scratch += '-';
    if (scale <= 0) {
        scratch += whole;
        return scratch;
    }
    // At least one digit before the point.
    const qsizetype places = whole.size();
    if (places <= scale) {
        scratch += '0';
        scratch += '.';
        scratch += QByteArray(scale - places, '0');
        scratch += whole;
    } else {
        scratch += whole.first(places - scale);
        scratch += '.';
        scratch += whole.sliced(places - scale);
    }
    return scratch;
}

// A stored number as the server writes a DECIMAL of the column's scale. An amount (two decimals) is
// rounded as the program reads it (Money::fromRupees), any other by its binary value.
QByteArrayView decimalText(sqlite3_stmt* statement, int column, int scale, QByteArray& scratch)
{
    if (sqlite3_column_type(statement, column) == SqliteApi::Integer) {
        qint64 scaled = sqlite3_column_int64(statement, column);
        for (int i = 0; i < scale; ++i)
            scaled *= 10;
        return scaledText(scaled, scale, scratch);
    }
    const double value = sqlite3_column_double(statement, column);
    if (scale == 2 && std::isfinite(value))
        return scaledText(Money::fromRupees(value).paise(), 2, scratch);
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, scale);
    scratch = error == std::errc() ? QByteArray(text, end - text) : QByteArray::number(value);
    // "-0.00": zero has no sign.
    if (scratch.startsWith('-') &&
        std::all_of(scratch.cbegin() + 1, scratch.cend(), [](char c) { return c == '0' || c == '.'; }))
        scratch.remove(0, 1);
    return scratch;
}

// A date, or a date and time, as the program reads it from a column of that kind (SqliteColumns): the
// stored form "yyyy-MM-dd HH:mm:ss" as it is (of a date, its first ten characters, the date the program
// reads), any other text the program reads as a date and time in that form; a text it reads as no date as
// it is.
QByteArrayView dateText(QByteArrayView text, ColumnDef::Kind kind, QByteArray& scratch)
{
    if (SqliteColumns::parseStored(text.data(), text.size()))
        return kind == ColumnDef::Kind::Date ? text.first(10) : text;
    const QDateTime read = SqlValue::toDateTime(QString::fromUtf8(text));
    if (!read.isValid())
        return text;
    scratch = read.toString(kind == ColumnDef::Kind::Date ? QStringLiteral("yyyy-MM-dd")
                                                          : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                  .toLatin1();
    return scratch;
}

std::optional<QByteArrayView> movedValue(sqlite3_stmt* statement, int column, const ColumnDef& definition,
                                         QByteArray& scratch)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SqliteApi::Null)
        return std::nullopt;
    if (definition.kind == ColumnDef::Kind::Decimal &&
        (type == SqliteApi::Integer || type == SqliteApi::Float))
        return decimalText(statement, column, definition.scale, scratch);
    if (type == SqliteApi::Blob)
        return QByteArrayView(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                              sqlite3_column_bytes(statement, column));
    const QByteArrayView text(textOf(statement, column), sqlite3_column_bytes(statement, column));
    if (definition.kind == ColumnDef::Kind::Date || definition.kind == ColumnDef::Kind::DateTime)
        return dateText(text, definition.kind, scratch);
    return text;
}

// Binds one value as the program stores it in a column of that kind (see the class).
int bindValue(sqlite3_stmt* statement, int index, const ColumnDef& definition, QByteArrayView value)
{
    switch (definition.kind) {
    case ColumnDef::Kind::Decimal: {
        // A whole number as an integer, any other as the double nearest its decimals: what the column
        // keeps of the number the program binds.
        const std::string text(value.data(), size_t(value.size()));
        char* end = nullptr;
        const long long whole = std::strtoll(text.c_str(), &end, 10);
        if (end != text.c_str() &&
            (*end == '\0' || (*end == '.' && std::strspn(end + 1, "0") == std::strlen(end + 1))))
            return sqlite3_bind_int64(statement, index, whole);
        const double number = std::strtod(text.c_str(), &end);
        if (end != text.c_str() && *end == '\0')
            return sqlite3_bind_double(statement, index, number);
        break;
    }
    case ColumnDef::Kind::Date:
        if (value.size() == 10) {
            const QByteArray midnight = value.toByteArray() + " 00:00:00";
            return sqlite3_bind_text(statement, index, midnight.constData(), int(midnight.size()),
                                     SqliteApi::transient);
        }
        break;
    case ColumnDef::Kind::Varchar:
    case ColumnDef::Kind::DateTime:
        break;
    }
    return sqlite3_bind_text(statement, index, value.data(), int(value.size()), SqliteApi::transient);
}

[[noreturn]] void failBinding(sqlite3* handle, int code)
{
    throw DbError::fromSqlError(QSqlError(QStringLiteral("Unable to bind parameters"),
                                          QString::fromUtf8(sqlite3_errmsg(handle)),
                                          QSqlError::StatementError, QString::number(code)),
                                Backend::Sqlite);
}

} // namespace

namespace SqliteShopRows
{

namespace
{
void runPragma(sqlite3* handle, const QString& pragma)
{
    SqliteStatement statement(handle, pragma, {});
    while (statement.step()) {
    }
}
} // namespace

void prepareNewFile(sqlite3* handle)
{
    // A page cache of 64 MiB: the indexes made after the rows are sorted in it.
    for (const char* pragma :
         {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=OFF", "PRAGMA cache_size=-65536"})
        runPragma(handle, QString::fromLatin1(pragma));
}

void finishNewFile(sqlite3* handle)
{
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
        runPragma(handle, QString::fromLatin1(pragma));
}

qint64 count(sqlite3* handle, const ShopTable& table)
{
    SqliteStatement statement(
        handle, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.quotedTable(SqliteDialect())), {});
    return statement.step() ? statement.value(0).toLongLong() : 0;
}

void read(sqlite3* handle, const ShopTable& table, const std::function<void(const MovedRow&)>& row)
{
    const SqliteDialect dialect;
    SqliteStatement statement(
        handle,
        QStringLiteral("SELECT %1 FROM %2").arg(table.quotedColumns(dialect), table.quotedTable(dialect)),
        {});
    const int columns = int(table.columns.size());
    MovedRow values(static_cast<size_t>(columns));
    std::vector<QByteArray> scratch(static_cast<size_t>(columns));
    while (statement.step()) {
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = movedValue(statement.handle(), c, table.columns[c], scratch[size_t(c)]);
        row(values);
    }
}

} // namespace SqliteShopRows

SqliteRowWriter::SqliteRowWriter(sqlite3* handle, ShopTable table)
    : m_handle(handle), m_table(std::move(table))
{
    const int columns = std::max(1, int(m_table.columns.size()));
    m_rowsPerStatement =
        std::clamp(RowInsert::MaxValuesPerStatement / columns, 1, RowInsert::MaxRowsPerStatement);
    m_full = std::make_unique<SqliteStatement>(m_handle, statementFor(m_rowsPerStatement), QVariantList());
    m_values.reserve(size_t(m_rowsPerStatement) * size_t(columns));
    m_bytes.reserve(1 << 16);
}

SqliteRowWriter::~SqliteRowWriter() = default;

QString SqliteRowWriter::statementFor(int rows) const
{
    const SqliteDialect dialect;
    QStringList marks(m_table.columns.size(), QStringLiteral("?"));
    const QString group = QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table.quotedTable(dialect), m_table.quotedColumns(dialect),
             QStringList(rows, group).join(QLatin1String(", ")));
}

void SqliteRowWriter::add(const MovedRow& row)
{
    for (const std::optional<QByteArrayView>& value : row) {
        if (!value) {
            m_values.push_back(Span{});
            continue;
        }
        m_values.push_back(Span{m_bytes.size(), value->size()});
        m_bytes += *value;
    }
    if (++m_waiting == m_rowsPerStatement)
        write(*m_full, m_waiting);
}

void SqliteRowWriter::finish()
{
    if (m_waiting == 0)
        return;
    SqliteStatement last(m_handle, statementFor(m_waiting), {});
    write(last, m_waiting);
}

void SqliteRowWriter::write(SqliteStatement& statement, int rows)
{
    statement.rebind({});
    sqlite3_stmt* handle = statement.handle();
    const qsizetype columns = m_table.columns.size();
    for (qsizetype i = 0; i < qsizetype(m_values.size()) && i < rows * columns; ++i) {
        const Span& span = m_values[size_t(i)];
        const int index = int(i) + 1;
        const int bound = span.length < 0
                              ? sqlite3_bind_null(handle, index)
                              : bindValue(handle, index, m_table.columns[i % columns],
                                          QByteArrayView(m_bytes.constData() + span.offset, span.length));
        if (bound != SqliteApi::Ok)
            failBinding(m_handle, bound);
    }
    while (statement.step()) {
    }
    m_values.clear();
    m_bytes.resize(0); // keeps its room for the next rows
    m_waiting = 0;
}
