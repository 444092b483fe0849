/*
 * Converts between a column's declared text and its parts, and works out the number range of a
 * DECIMAL. parse() fills just the fields its type uses and leaves the others at their defaults,
 * and declared() writes the text back from them.
 */
#include "ColumnDef.h"

#include <QRegularExpression>

ColumnDef ColumnDef::parse(const QString& definition)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\w+)\\s+(VARCHAR|DECIMAL|DATETIME|DATE)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)"
                       "\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(definition);
    ColumnDef def;
    if (!m.hasMatch())
        return def;
    const QString type = m.captured(2).toUpper();
    def.name = m.captured(1).toUpper();
    if (type == QLatin1String("VARCHAR")) {
        def.kind = Kind::Varchar;
        // A VARCHAR without a width gets length 0.
        def.length = m.captured(3).toInt();
    } else if (type == QLatin1String("DECIMAL")) {
        def.kind = Kind::Decimal;
        // A bare DECIMAL becomes 18 digits with scale 0, so declared() writes it as DECIMAL(18).
        def.precision = m.captured(3).isEmpty() ? 18 : m.captured(3).toInt();
        def.scale = m.captured(4).toInt();
    } else if (type == QLatin1String("DATETIME")) {
        def.kind = Kind::DateTime;
    } else {
        def.kind = Kind::Date;
    }
    return def;
}

QString ColumnDef::declared() const
{
    switch (kind) {
    case Kind::Varchar:
        return QStringLiteral("%1 VARCHAR(%2)").arg(name).arg(length);
    case Kind::Decimal:
        return scale ? QStringLiteral("%1 DECIMAL(%2,%3)").arg(name).arg(precision).arg(scale)
                     : QStringLiteral("%1 DECIMAL(%2)").arg(name).arg(precision);
    case Kind::DateTime:
        return name + QLatin1String(" DATETIME");
    case Kind::Date:
        return name + QLatin1String(" DATE");
    }
    return name;
}

qint64 ColumnDef::largestNumber(int decimals) const
{
    // DECIMAL(10,2) has 8 whole digits: with 2 decimals the limit is 10^10 and the result
    // 9999999999, with none 99999999. The exponent must not exceed 18, as 10^19 overflows qint64.
    qint64 limit = 1; // 10^(whole digits + decimals)
    for (int i = 0; i < precision - scale + decimals; ++i)
        limit *= 10;
    return limit - 1;
}
