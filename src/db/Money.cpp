#include "Money.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

Money Money::fromRupees(double rupees)
{
    if (!std::isfinite(rupees))
        return Money();
    // Nearly every amount read is a whole number of paise held as the nearest double: within a millionth
    // of a paisa of it, its decimal digits (below) round to that number too, so it is taken at once. Reports
    // read several amounts on each of their lines.
    const double scaled = rupees * 100.0;
    if (std::fabs(scaled) < 1e11) {
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 1e-6)
            return Money(qint64(whole));
    }
    // Rounds the decimal number the double stands for (its 15 significant digits), not its binary value:
    // 2.675 is held as 2.67499999... and must still give 2.68, as the server rounds it.
    const QString scientific = QString::number(std::fabs(rupees), 'e', 14); // "d.dddddddddddddde+XX"
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digitsText = scientific.left(e);
    digitsText.remove(QLatin1Char('.'));
    const qint64 digits = digitsText.toLongLong();        // 15 digits: rupees = digits * 10^(exponent-14)
    const int shift = scientific.mid(e + 1).toInt() - 12; // paise = digits * 10^shift
    qint64 paise = 0;
    if (shift >= 0) {
        paise = digits;
        for (int i = 0; i < shift && paise <= std::numeric_limits<qint64>::max() / 10; ++i)
            paise *= 10;
    } else if (shift > -17) {
        qint64 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        paise = digits / divisor + (2 * (digits % divisor) >= divisor ? 1 : 0);
    }
    return Money(rupees < 0 ? -paise : paise);
}

std::optional<Money> Money::parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([-+]?)(\\d*)(?:\\.(\\d{0,2}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > 15)
        return std::nullopt;
    fraction = fraction.leftJustified(2, QLatin1Char('0'));
    const qint64 paise = whole.toLongLong() * 100 + fraction.toLongLong();
    return Money(match.captured(1) == QLatin1String("-") ? -paise : paise);
}

Money Money::leadingNumber(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?)([0-9]*)(?:\\.([0-9]*))?"));
    const QRegularExpressionMatch match = leading.match(text);
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (whole.size() > 15)
        return Money(std::numeric_limits<qint64>::max() / 2);
    qint64 paise =
        whole.toLongLong() * 100 + fraction.left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
    if (fraction.size() > 2 && fraction[2] >= QLatin1Char('5'))
        ++paise;
    return Money(match.captured(1) == QLatin1String("-") ? -paise : paise);
}

Money Money::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money(value.toLongLong() * 100);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromRupees(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString();
    if (auto exact = parse(text))
        return *exact;
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? fromRupees(number) : Money();
}

namespace
{

// The amount as rupees and paise ("-12.50"); without the paise's trailing zeros and then without the
// point when `trimmed` ("-12.5", "12"). Written backwards so that it ends just before `end` (at most 24
// characters): reports format an amount on almost every line.
char* writeDecimal(qint64 paise, bool trimmed, char* end)
{
    char* first = end;
    const quint64 magnitude = paise < 0 ? 0 - quint64(paise) : quint64(paise);
    const unsigned cents = unsigned(magnitude % 100);
    if (!trimmed || cents != 0) {
        if (!trimmed || cents % 10 != 0)
            *--first = char('0' + cents % 10);
        *--first = char('0' + cents / 10);
        *--first = '.';
    }
    quint64 rupees = magnitude / 100;
    do {
        *--first = char('0' + rupees % 10);
        rupees /= 10;
    } while (rupees != 0);
    if (paise < 0)
        *--first = '-';
    return first;
}

QString decimalText(qint64 paise, bool trimmed)
{
    char buffer[Money::PlainTextRoom];
    char* const end = buffer + sizeof buffer;
    const char* first = writeDecimal(paise, trimmed, end);
    return QString::fromLatin1(first, end - first);
}

} // namespace

QString Money::toString() const
{
    return decimalText(m_paise, false);
}

QString Money::plainText() const
{
    return decimalText(m_paise, true);
}

char* Money::writePlainText(char* end) const
{
    return writeDecimal(m_paise, true, end);
}
