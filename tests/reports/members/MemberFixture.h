#pragma once

// The rows the member reports read, built in code on top of the collection reports' fixture: professions
// and members with their joining and cancellation details.

#include "../collection/CollectionFixture.h"

#include "ReportDates.h"
#include "ReportText.h"

#include <QRegularExpression>

namespace MemberFixture
{
using namespace CollectionFixture;

struct Member {
    QString code;
    QString name;
    QVariant profession;
    QVariant deposit;
    QVariant joined;
    QVariant cancelled;
    QVariant reason;
};

inline void member(ScreenFixture& f, const Member& m)
{
    insert(f, "MASCUST", {"FCUSTCODE", "FCUSTNAME", "FPROFCODE", "FDEPOSIT", "FDOM", "FCANDATE", "FCANREM"},
           {m.code, m.name, m.profession, m.deposit, m.joined, m.cancelled, m.reason});
}

inline ReportDates march(int from, int to)
{
    return {QStringLiteral("%1/03/2024").arg(from, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1/03/2024").arg(to, 2, 10, QLatin1Char('0')), QDate(2024, 3, from),
            QDate(2024, 3, to)};
}

// The detail lines of a report: those that begin with a serial number.
inline int countLines(const QByteArray& report, const QString& pattern)
{
    const QRegularExpression re(pattern);
    int count = 0;
    for (const QString& line : QString::fromUtf8(report).split(QStringLiteral("\r\n")))
        if (re.match(line).hasMatch())
            ++count;
    return count;
}

} // namespace MemberFixture
