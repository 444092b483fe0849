/*
 * Converts values between the program's types and the forms the database stores, and writes dates
 * for display. Parameters are normalised by type on the way in, while date columns on the way out
 * are tried against the stored format and then shorter ones. The two display functions share one
 * digit writer, which works on a caller's buffer of either character type.
 */
#include "SqlValue.h"

#include "Money.h"

#include <algorithm>
#include <iterator>

namespace
{

// Fixed in width at 19 characters, so stored times sort as text in the order of time.
const QString StoredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Strips only the blank character, and only at the end: "AB  " becomes "AB", while a tab or a
// leading blank stays.
QString rightTrimmed(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == QLatin1Char(' '))
        --end;
    return s.left(end);
}

} // namespace

namespace SqlValue
{

QVariant toParameter(const QVariant& value, Backend backend)
{
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    // Tested ahead of the switch because a custom type's number is given at run time and cannot be
    // a case label.
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money m = value.value<Money>();
        return backend == Backend::Postgres ? QVariant(m.toString()) : QVariant(m.toDouble());
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        // An empty date box gives an invalid date: stored as null, as an empty date always was.
        return value.toDate().isValid() ? QVariant(value.toDate().startOfDay().toString(StoredFormat))
                                        : QVariant(QMetaType::fromType<QString>());
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? QVariant(value.toDateTime().toString(StoredFormat))
                                            : QVariant(QMetaType::fromType<QString>());
    case QMetaType::QString:
        return rightTrimmed(value.toString());
    case QMetaType::Bool:
        // Stored as the number 1 or 0, not as a boolean.
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QDateTime toDateTime(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QDateTime();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // Cutting to 19 characters drops a fraction: "2024-03-15 10:11:12.345" is read as 10:11:12.
    QDateTime dt = QDateTime::fromString(text.left(19), StoredFormat);
    // Text without seconds comes next, and the bare date only after it; tried sooner, the date
    // would match as well and lose the time.
    if (!dt.isValid())
        dt = QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    return dt;
}

namespace
{
// The date as "dd/MM/yyyy" in `text` (10 characters) for a year of four digits; false otherwise.
template <typename Char> bool writeDayMonthYear(const QDate& date, Char* text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Other years do not fit four digits. Nothing has been written to the buffer yet, so the
    // caller can fall back to the formatter.
    if (year < 0 || year > 9999)
        return false;
    // Each digit is cut out by division: for 2024, 2024 / 1000 is 2, 2024 / 100 % 10 is 0, 2024 /
    // 10 % 10 is 2 and 2024 % 10 is 4.
    const Char digits[] = {Char('0' + day / 10),    Char('0' + day % 10),        Char('/'),
                           Char('0' + month / 10),  Char('0' + month % 10),      Char('/'),
                           Char('0' + year / 1000), Char('0' + year / 100 % 10), Char('0' + year / 10 % 10),
                           Char('0' + year % 10)};
    std::copy(std::begin(digits), std::end(digits), text);
    return true;
}
} // namespace

QString dayMonthYear(const QDate& date)
{
    if (!date.isValid())
        return QString();
    char16_t text[10];
    if (!writeDayMonthYear(date, text))
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // The length is passed because the buffer has no terminating zero.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QByteArrayView dayMonthYear(const QDate& date, QByteArray& scratch)
{
    if (!date.isValid())
        return {};
    // Resized before the write, which fills exactly 10 characters and checks no bounds. An invalid
    // date returns above and leaves the buffer untouched.
    scratch.resize(10);
    if (!writeDayMonthYear(date, scratch.data()))
        scratch = dayMonthYear(date).toUtf8();
    return scratch;
}

} // namespace SqlValue
