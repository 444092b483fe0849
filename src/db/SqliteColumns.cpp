#include "SqliteColumns.h"

#include "SqlValue.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

// The one function of the SQLite library that the driver does not pass on: the declared type of a result
// column. The driver links the same library, so its statement handle is valid here.
extern "C" {
struct sqlite3_stmt;
const char* sqlite3_column_decltype(sqlite3_stmt* statement, int column);
}

namespace SqliteColumns
{

QList<Kind> kinds(const QSqlQuery& query)
{
    const int count = query.record().count();
    QList<Kind> result(count, Kind::Other);
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return result;
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    if (!statement)
        return result;
    for (int i = 0; i < count; ++i) {
        const char* declared = sqlite3_column_decltype(statement, i);
        if (!declared) {
            result[i] = Kind::Expression;
            continue;
        }
        const QByteArray type = QByteArray(declared).trimmed().toUpper();
        if (type == "DATE")
            result[i] = Kind::Date;
        else if (type == "DATETIME")
            result[i] = Kind::DateTime;
    }
    return result;
}

QVariant read(const QVariant& stored, Kind kind)
{
    if (kind == Kind::Other || stored.isNull() || stored.metaType().id() != QMetaType::QString)
        return stored;
    switch (kind) {
    case Kind::Date: {
        const QDateTime dt = SqlValue::toDateTime(stored);
        return dt.isValid() ? QVariant(dt.date()) : stored;
    }
    case Kind::DateTime: {
        const QDateTime dt = SqlValue::toDateTime(stored);
        return dt.isValid() ? QVariant(dt) : stored;
    }
    case Kind::Expression: {
        // Only the exact stored form, so that text that merely starts with a date stays text.
        static const QRegularExpression storedForm(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        const QString text = stored.toString();
        if (!storedForm.match(text).hasMatch())
            return stored;
        const QDateTime dt = SqlValue::toDateTime(stored);
        return dt.isValid() ? QVariant(dt) : stored;
    }
    case Kind::Other:
        break;
    }
    return stored;
}

} // namespace SqliteColumns
