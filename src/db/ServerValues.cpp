/*
 * Turns the text cells of a libpq result into QVariants, and bound values back into text the
 * server can parse. A result is walked cell by cell, and each cell's conversion is chosen by its
 * column's type number. Nulls take their type from a second switch over the same numbers, so a
 * type added to one switch belongs in the other as well. The way out depends on the QVariant's own
 * type alone and needs no result. The result stays the caller's throughout: it is read here and
 * not cleared.
 */
#include "ServerValues.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <libpq-fe.h>

namespace
{

// The server's type numbers of the columns read as something other than text.
enum : Oid {
    Bool = 16,
    Bytea = 17,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    RegProc = 24,
    OidType = 26,
    Xid = 28,
    Cid = 29,
    Float4 = 700,
    Float8 = 701,
    AbsTime = 702,
    RelTime = 703,
    Date = 1082,
    Time = 1083,
    Timestamp = 1114,
    TimestampTz = 1184,
    TimeTz = 1266,
    Numeric = 1700,
};

// Wraps the cell without copying it, so the array is valid only while the result lives. Use it for
// parsing on the spot; data that is to outlast the result needs a copy of its own.
QByteArray bytes(const pg_result* result, int row, int column)
{
    return QByteArray::fromRawData(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

} // namespace

namespace ServerValues
{

// Gives nulls their type in value(). A type number not listed falls through to QString, as it does
// there.
QMetaType typeOf(unsigned int typeOid)
{
    switch (typeOid) {
    case Bool:
        return QMetaType::fromType<bool>();
    case Int8:
        return QMetaType::fromType<qlonglong>();
    case Int2:
    case Int4:
    case RegProc:
    case OidType:
    case Xid:
    case Cid:
        return QMetaType::fromType<int>();
    case Float4:
    case Float8:
    case Numeric:
        return QMetaType::fromType<double>();
    case AbsTime:
    case RelTime:
    case Date:
        return QMetaType::fromType<QDate>();
    case Time:
    case TimeTz:
        return QMetaType::fromType<QTime>();
    case Timestamp:
    case TimestampTz:
        return QMetaType::fromType<QDateTime>();
    case Bytea:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

QVariant value(const pg_result* result, int row, int column)
{
    const Oid type = PQftype(result, column);
    // Must come before the text is looked at: for a null the library hands out an empty string,
    // which would otherwise read as false or 0.
    if (PQgetisnull(result, row, column))
        return QVariant(typeOf(type));
    const char* text = PQgetvalue(result, row, column);
    switch (type) {
    case Bool:
        return QVariant(text[0] == 't');
    case Int8:
        // The sign alone picks the type: "-5" becomes a qlonglong, "5" a qulonglong, so one column
        // can yield both.
        if (text[0] == '-')
            return QVariant(bytes(result, row, column).toLongLong());
        return QVariant(bytes(result, row, column).toULongLong());
    case Int2:
    case Int4:
    case RegProc:
    case OidType:
    case Xid:
    case Cid:
        return QVariant(bytes(result, row, column).toInt());
    case Float4:
    case Float8:
    case Numeric: {
        const QByteArray number = bytes(result, row, column);
        if (number == "NaN")
            return QVariant(qQNaN());
        if (number == "Infinity")
            return QVariant(qInf());
        if (number == "-Infinity")
            return QVariant(-qInf());
        // A numeric passes through a double too, so digits beyond about 15 to 17 significant ones
        // are not kept.
        return QVariant(number.toDouble());
    }
    case AbsTime:
    case RelTime:
    case Date:
        // Text that Qt cannot read as an ISO date, such as the server's "infinity", gives an
        // invalid QDate rather than an error.
        return QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    case Time:
    case TimeTz:
        return QVariant(QTime::fromString(QString::fromLatin1(text), Qt::ISODate));
    case Timestamp:
        // A clock reading without a zone: the same reading, in local time.
        return QVariant(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate));
    case TimestampTz: {
        // The session's zone is UTC: "2024-03-15 10:11:12+00", an instant shown in local time.
        QString instant = QString::fromLatin1(text);
        // The last three characters are swapped for the UTC mark: "2024-03-15 10:11:12+00" becomes
        // "2024-03-15 10:11:12Z", which is read as UTC and then moved to local time. Any other
        // ending goes to the parser as it stands.
        if (instant.endsWith(QLatin1String("+00")))
            instant.replace(instant.size() - 3, 3, QStringLiteral("Z"));
        return QVariant(QDateTime::fromString(instant, Qt::ISODate).toLocalTime());
    }
    case Bytea: {
        size_t length = 0;
        // The library allocates the unescaped bytes, and they must go back through PQfreemem. The
        // QByteArray below copies them first, by length, since the data may hold zero bytes.
        unsigned char* unescaped = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        QByteArray data(reinterpret_cast<const char*>(unescaped), qsizetype(length));
        PQfreemem(unescaped);
        return QVariant(data);
    }
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(result, row, column)));
    }
}

Recordset rows(const pg_result* result)
{
    const int columns = PQnfields(result);
    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c)
        names << QString::fromUtf8(PQfname(result, c));
    Recordset rs(names);
    const int count = PQntuples(result);
    Recordset::Row row(columns);
    for (int r = 0; r < count; ++r) {
        // One row buffer serves the whole result: each column is overwritten before the row is
        // appended, so nothing carries over from the row before.
        for (int c = 0; c < columns; ++c)
            row[c] = value(result, r, c);
        rs.appendRow(row);
    }
    rs.moveFirst();
    return rs;
}

QByteArray parameterText(const QVariant& value)
{
    // The null array is kept for null alone; the branches below return arrays that are not null,
    // even for empty text.
    if (!value.isValid() || value.isNull())
        return QByteArray();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Writes the fewest digits that read back as the same double: 0.1 goes out as "0.1", not
        // as a long tail of digits.
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        // The server's hex form of bytea: the bytes 01 and ff go out as "\x01ff".
        return QByteArrayLiteral("\\x") + value.toByteArray().toHex();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime:
        // Writes the value's own clock reading with milliseconds and no zone; nothing is converted
        // to UTC here.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    default: {
        QByteArray text = value.toString().toUtf8();
        // A value that is not null must not read as one: an empty text is an empty (non-null) array.
        if (text.isNull())
            text = QByteArray("");
        return text;
    }
    }
}

} // namespace ServerValues
