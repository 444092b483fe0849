#include "SqliteColumns.h"

#include "DigitsText.h"
#include "SqlValue.h"
#include "SqliteApi.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <ctime>

namespace SqliteColumns
{

QList<Kind> kinds(const QSqlQuery& query)
{
    const int count = query.record().count();
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return QList<Kind>(count, Kind::Other);
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    if (!statement)
        return QList<Kind>(count, Kind::Other);
    QList<Kind> result = kinds(statement);
    result.resize(count, Kind::Other);
    return result;
}

QList<Kind> kinds(sqlite3_stmt* statement)
{
    const int count = sqlite3_column_count(statement);
    QList<Kind> result(count, Kind::Other);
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

std::optional<StoredDateTime> parseStored(const char* text, qsizetype size)
{
    // yyyy-MM-dd HH:mm:ss
    static constexpr char Shape[] = "dddd-dd-dd dd:dd:dd";
    if (size != qsizetype(sizeof(Shape) - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text[i];
        if (Shape[i] == 'd' ? (c < '0' || c > '9') : c != Shape[i])
            return std::nullopt;
    }
    const QDate date(numberFromDigits(text, 0, 4), numberFromDigits(text, 5, 2),
                     numberFromDigits(text, 8, 2));
    const QTime time(numberFromDigits(text, 11, 2), numberFromDigits(text, 14, 2),
                     numberFromDigits(text, 17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return StoredDateTime{date, time};
}

bool existsLocally(const StoredDateTime& stored)
{
    // Proved by an instant whose local time is exactly this one: the stored time less the offset from
    // UTC of the last time proved (one time zone conversion). Where that instant shows another time
    // (a change of offset lies between the two), Qt's own answer decides, and its offset is kept.
    constexpr qint64 UnixEpochJulianDay = 2440588;
    static thread_local std::optional<long> lastOffset;
    const qint64 local =
        (stored.date.toJulianDay() - UnixEpochJulianDay) * 86400 + stored.time.msecsSinceStartOfDay() / 1000;
    if (lastOffset) {
        const time_t instant = time_t(local - *lastOffset);
        tm parts{};
        if (localtime_r(&instant, &parts) && parts.tm_gmtoff == *lastOffset)
            return true;
    }
    const QDateTime dt(stored.date, stored.time);
    if (!dt.isValid())
        return false;
    lastOffset = dt.offsetFromUtc();
    return true;
}

std::optional<QVariant> typedValue(const StoredDateTime& stored, Kind kind)
{
    if (kind == Kind::Date)
        return QVariant(stored.date);
    const QDateTime dt(stored.date, stored.time);
    if (!dt.isValid())
        return std::nullopt;
    return QVariant(dt);
}

QVariant read(const QVariant& stored, Kind kind)
{
    if (kind == Kind::Other || stored.isNull() || stored.metaType().id() != QMetaType::QString)
        return stored;
    // The stored form itself is read without the general parser; anything else goes through it.
    const QString& text = *static_cast<const QString*>(stored.constData());
    if (text.size() == 19) {
        char bytes[19];
        bool latin = true;
        for (int i = 0; i < 19 && latin; ++i) {
            const char16_t c = text.at(i).unicode();
            latin = c < 0x80;
            bytes[i] = char(c);
        }
        if (latin) {
            if (const std::optional<StoredDateTime> parsed = parseStored(bytes, 19)) {
                if (const std::optional<QVariant> value = typedValue(*parsed, kind))
                    return *value;
            }
        }
    }
    switch (kind) {
    case Kind::Date: {
        const QDateTime dt = SqlValue::toDateTime(stored);
        return dt.isValid() ? QVariant(dt.date()) : stored;
    }
    case Kind::DateTime: {
        const QDateTime dt = SqlValue::toDateTime(stored);
        return dt.isValid() ? QVariant(dt) : stored;
    }
    case Kind::Expression:
        // Only the exact stored form (read above), so that text that merely starts with a date stays text.
        return stored;
    case Kind::Other:
        break;
    }
    return stored;
}

} // namespace SqliteColumns
