#include "SmsReply.h"

#include <QRegularExpression>

#include <cmath>

namespace SmsReply
{

namespace
{

// The text that starts two characters after the label (past its equals sign and opening double quote)
// and runs to the next double quote.
QString quotedValueAfter(const QString& reply, const QString& label)
{
    const qsizetype at = reply.indexOf(label);
    if (at < 0)
        return {};
    const qsizetype start = at + label.size() + 2;
    const qsizetype end = reply.indexOf(u'"', start);
    return reply.mid(start, end < 0 ? -1 : end - start);
}

// The whole-number part of the number the text begins with (0 when it begins with none).
QString wholeNumberPart(const QString& text)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    const double value = match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
    return QString::number(static_cast<qint64>(std::floor(value)));
}

} // namespace

bool isRefused(const QString& reply)
{
    return reply.contains(QLatin1String("Err Code"));
}

bool isAccepted(const QString& reply)
{
    return !isRefused(reply) && reply.contains(QLatin1String("SUBMITDATE"));
}

std::optional<Credits> credits(const QString& reply)
{
    if (!reply.contains(QLatin1String("Credit Limit")) || reply.trimmed().isEmpty())
        return std::nullopt;
    return Credits{quotedValueAfter(reply, QStringLiteral("Credit Limit")),
                   wholeNumberPart(quotedValueAfter(reply, QStringLiteral("Used")))};
}

} // namespace SmsReply
