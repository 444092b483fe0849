#include "DateCheck.h"

#include <QDate>

namespace
{

// The number formed by the part's digits up to the first character that is neither a digit nor a
// blank, blanks being ignored; 0 when it starts with any other character.
int leadingNumber(const QString& part)
{
    int value = 0;
    for (const QChar c : part) {
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

bool IsValidDate(const QString& text)
{
    return dateFromText(text).isValid();
}

QDate dateFromText(const QString& text)
{
    const int year = leadingNumber(text.mid(6, 4));
    if (year <= 1900)
        return QDate();
    const int month = leadingNumber(text.mid(3, 2));
    if (month < 1 || month > 12)
        return QDate();
    const int day = leadingNumber(text.mid(0, 2));
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        return QDate();
    return QDate(year, month, day);
}
