/*
 * Runs one prepared SQLite statement through the C library and turns its columns into Qt values.
 * The constructor prepares and binds, step() walks the rows, and the column readers look at the
 * row step() last reached, so they are called only after it returned true. m_done keeps a finished
 * or failed statement from starting over until rebind() clears it. A value's storage class is
 * looked at first and, for text, the column's declared kind in m_kinds; storedDate() is the short
 * way for dates, with value() to fall back on.
 */
#include "SqliteStatement.h"

#include "DbError.h"
#include "SqlValue.h"
#include "SqliteApi.h"

#include <QSqlError>

namespace
{

bool isBlank(const char* text)
{
    // A null pointer counts as blank, and the cast keeps a byte above 127 from becoming a negative
    // number where char is signed.
    for (; text && *text; ++text) {
        if (!QChar::isSpace(uchar(*text)))
            return false;
    }
    return true;
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* database, const QString& sql, const QVariantList& params)
    : m_database(database)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // The length takes in the closing zero, which spares the library a copy of the text.
    const int prepared =
        sqlite3_prepare_v2(m_database, text.constData(), int(text.size() + 1), &m_statement, &tail);
    if (prepared != SqliteApi::Ok)
        fail(prepared, "Unable to execute statement");
    // The tail starts where the first statement ended: "SELECT 1; " leaves a blank and passes,
    // "SELECT 1; SELECT 2" leaves a second statement and is refused.
    if (!isBlank(tail)) {
        throw DbError::fromSqlError(
            QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), QString(),
                      QSqlError::StatementError, QString::number(SqliteApi::Misuse)),
            Backend::Sqlite);
    }
    if (!m_statement) // only blanks or a comment: a statement without rows
        return;
    bind(params);
    m_columns = sqlite3_column_count(m_statement);
    m_kinds = SqliteColumns::kinds(m_statement);
}

void SqliteStatement::bind(const QVariantList& params)
{
    // As through the driver, a statement run without values leaves its placeholders null.
    if (!params.isEmpty() && sqlite3_bind_parameter_count(m_statement) != params.size()) {
        throw DbError::fromSqlError(
            QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError),
            Backend::Sqlite);
    }
    // Bound as the driver binds them.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        // SQLite numbers its placeholders from 1, the list from 0.
        const int index = i + 1;
        int bound = SqliteApi::Ok;
        if (value.isNull()) {
            bound = sqlite3_bind_null(m_statement, index);
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::Bool:
            case QMetaType::UInt:
            case QMetaType::LongLong:
                bound = sqlite3_bind_int64(m_statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
                bound = sqlite3_bind_double(m_statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // The library must take its own copy, as the byte array is gone at the end of this
                // case; the text below is bound the same way for the same reason.
                bound = sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()),
                                          SqliteApi::transient);
                break;
            }
            // Types not listed above, a date or an unsigned 64-bit integer among them, are bound
            // as their toString() text, so a caller who needs another form converts first.
            default: {
                const QByteArray utf8 = value.toString().toUtf8();
                bound = sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()),
                                          SqliteApi::transient);
                break;
            }
            }
        }
        if (bound != SqliteApi::Ok)
            fail(bound, "Unable to bind parameters");
    }
}

void SqliteStatement::rebind(const QVariantList& params)
{
    if (!m_statement)
        return;
    // The reset comes first because the library refuses to bind on a statement in the middle of a
    // run. Bindings outlive a reset, so without clearing them an empty list would run with the
    // previous values instead of nulls.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_done = false;
    bind(params);
}

void SqliteStatement::reset()
{
    // The bound values and m_done stay as they are: after a reset in mid-run step() begins again
    // at the first row, but a finished statement keeps answering false until rebind().
    if (m_statement)
        sqlite3_reset(m_statement);
}

SqliteStatement::~SqliteStatement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

void SqliteStatement::fail(int code, const char* what) const
{
    // The message belongs to the connection's latest call, so this must run before anything else
    // uses the handle.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_database));
    throw DbError::fromSqlError(
        QSqlError(QString::fromLatin1(what), message, QSqlError::StatementError, QString::number(code)),
        Backend::Sqlite);
}

QStringList SqliteStatement::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_columns; ++i) {
        QString name = QString::fromUtf8(sqlite3_column_name(m_statement, i));
        name.remove(u'"');
        // A name such as "T"."FNAME" is T.FNAME without its quotes and FNAME after the last dot;
        // with no dot lastIndexOf gives -1 and the whole name is kept.
        names << name.mid(name.lastIndexOf(u'.') + 1);
    }
    return names;
}

bool SqliteStatement::step()
{
    // Stepped again after its last row, the library would run the statement anew.
    if (!m_statement || m_done)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SqliteApi::Row)
        return true;
    // Set before the result is examined, so that a failed run is not stepped again either.
    m_done = true;
    if (result == SqliteApi::Done)
        return false;
    // A generic error names its cause only after the reset.
    const int code = result == SqliteApi::Error ? sqlite3_reset(m_statement) : result;
    // Other failures already carry their exact code; this reset only ends the run, so that the
    // statement holds no lock after the throw.
    if (result != SqliteApi::Error)
        sqlite3_reset(m_statement);
    fail(code, "Unable to fetch row");
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SqliteApi::Null;
}

QString SqliteStatement::storedText(int column) const
{
    // The text is asked for before its length: the call may convert the value to UTF-8, and the
    // length then counts the converted bytes.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

QVariant SqliteStatement::value(int column) const
{
    // Storage class goes before declared kind: an integer stored in a date column comes back as a
    // qint64, and only text reaches the kinds below.
    switch (sqlite3_column_type(m_statement, column)) {
    case SqliteApi::Integer:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SqliteApi::Float:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SqliteApi::Null:
        return QVariant(QMetaType::fromType<QString>());
    case SqliteApi::Blob: {
        const char* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, column)));
    }
    default:
        break;
    }
    const SqliteColumns::Kind kind = m_kinds.value(column, SqliteColumns::Kind::Other);
    if (kind != SqliteColumns::Kind::Other) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // The quick parse handles the usual stored form; text it can't read, or that yields no
        // typed value, goes on to the general reader at the end.
        if (const auto parsed = SqliteColumns::parseStored(text, sqlite3_column_bytes(m_statement, column))) {
            if (const std::optional<QVariant> typed = SqliteColumns::typedValue(*parsed, kind))
                return *typed;
        }
    }
    return SqliteColumns::read(storedText(column), kind);
}

std::optional<QDate> SqliteStatement::storedDate(int column) const
{
    // An empty result means only that the short way does not apply, not that the column holds no
    // date, so callers go on to value().
    if (sqlite3_column_type(m_statement, column) != SqliteApi::Text)
        return std::nullopt;
    const SqliteColumns::Kind kind = m_kinds.value(column, SqliteColumns::Kind::Other);
    if (kind == SqliteColumns::Kind::Other)
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    const auto parsed = SqliteColumns::parseStored(text, sqlite3_column_bytes(m_statement, column));
    // A time the local clock skips has no moment of its own: value() reads it as the general parser
    // does, left to it here too.
    if (!parsed || (kind != SqliteColumns::Kind::Date && !SqliteColumns::existsLocally(*parsed)))
        return std::nullopt;
    return parsed->date;
}

QString SqliteStatement::text(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SqliteApi::Null)
        return QString();
    if (type == SqliteApi::Text) {
        // Text of a column without a date kind is returned unchanged, with no parsing at all.
        if (m_kinds.value(column, SqliteColumns::Kind::Other) == SqliteColumns::Kind::Other)
            return storedText(column);
        // A date in the stored form is written as the reports show it without a date object between.
        if (const std::optional<QDate> date = storedDate(column))
            return SqlValue::dayMonthYear(*date);
    }
    // Numbers, blobs and dates outside the stored form arrive here; whatever value() reads as a
    // date is still written day first.
    const QVariant v = value(column);
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return SqlValue::dayMonthYear(SqlValue::toDateTime(v).date());
    return v.toString();
}

QByteArrayView SqliteStatement::utf8(int column, QByteArray& scratch) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SqliteApi::Null)
        return {};
    if (type == SqliteApi::Text) {
        // This view points into the library's memory, so nothing is copied and `scratch` stays
        // untouched.
        if (m_kinds.value(column, SqliteColumns::Kind::Other) == SqliteColumns::Kind::Other)
            return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                  sqlite3_column_bytes(m_statement, column));
        if (const std::optional<QDate> date = storedDate(column))
            return SqlValue::dayMonthYear(*date, scratch);
    }
    // The converted text is kept in the caller's buffer because a view of a local one would dangle
    // on return.
    scratch = text(column).toUtf8();
    return scratch;
}

Money SqliteStatement::money(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SqliteApi::Integer:
        // A stored integer is whole rupees: 125 becomes 12500 paise, without passing through a
        // double.
        return Money::fromPaise(qint64(sqlite3_column_int64(m_statement, column)) * 100);
    case SqliteApi::Float:
        return Money::fromRupees(sqlite3_column_double(m_statement, column));
    case SqliteApi::Null:
        return Money();
    default:
        return Money::fromVariant(value(column));
    }
}

QDate SqliteStatement::date(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SqliteApi::Null)
        return QDate();
    // Text in the stored form ends here; numbers and other texts take the longer way through
    // value().
    if (const std::optional<QDate> date = storedDate(column))
        return *date;
    return SqlValue::toDateTime(value(column)).date();
}
