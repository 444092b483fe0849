#include "Money.h"

#include <QRegularExpression>

#include <cmath>

Money Money::fromRupees(double rupees)
{
    return Money(static_cast<qint64>(std::llround(rupees * 100.0)));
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

QString Money::toString() const
{
    const qint64 magnitude = m_paise < 0 ? -m_paise : m_paise;
    return QString::fromLatin1(m_paise < 0 ? "-" : "") + QString::number(magnitude / 100) + QLatin1Char('.')
           + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}
