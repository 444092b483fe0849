#pragma once

// A small shop with known figures (each part on the masters of CollectionFixture, inserted first) for the
// shop-at-a-glance charts: money with paise in every entry mode, discs out 0, 7, 8, 30, 31, 90 and 91 days on
// the fixed day 31/03/2024, a disc issued and returned on one day, members who owe in each band and one who
// owes nothing.

#include "../collection/CollectionFixture.h"

#include "Clock.h"

#include <QDate>
#include <QRegularExpression>

namespace GlanceFixture
{

using namespace CollectionFixture;

inline const QDate Today(2024, 3, 31);

inline QVariant at(const QDate& date)
{
    return QDateTime(date, QTime());
}

inline QVariant rupees(qint64 paise)
{
    return QVariant::fromValue(Money::fromPaise(paise));
}

inline void pay(ScreenFixture& f, const QString& recNo, const QDate& date, const QString& cust,
                const QString& mode, qint64 paid, const QString& code = QStringLiteral("D0001"))
{
    const bool advance = mode == QLatin1String("A");
    ledger(f, {recNo, at(date), advance ? QString() : QStringLiteral("90"), cust,
               advance ? QStringLiteral("X") : QStringLiteral("D"), advance ? QString() : code, mode,
               rupees(paid), rupees(paid), rupees(0), QStringLiteral("ADMIN")});
}

// Ledger lines in March 2024 (and around it) whose takings are known; see the test for the figures.
inline void takings(ScreenFixture& f)
{
    pay(f, "1", QDate(2024, 3, 5), "0001", "D", 150'50);
    pay(f, "2", QDate(2024, 3, 5), "0001", "A", 500'00);
    pay(f, "3", QDate(2024, 3, 5), "0002", "B", 20'25);
    pay(f, "4", QDate(2024, 3, 6), "0001", "D", 10);
    pay(f, "5", QDate(2024, 3, 6), "0001", "B", 20);
    pay(f, "6", QDate(2024, 3, 7), "0003", "D", 5);
    pay(f, "7", QDate(2024, 3, 7), "9999", "D", 300'00); // no such member: in no figure
    pay(f, "8", QDate(2024, 3, 10), "0004", "B", 99'99);
    pay(f, "9", QDate(2024, 3, 10), "0004", "A", 1000'00);
    pay(f, "10", QDate(2024, 3, 4), "0001", "D", 11'11);  // the day before the period
    pay(f, "11", QDate(2024, 3, 11), "0002", "A", 22'22); // the day after
    pay(f, "12", QDate(2024, 1, 14), "0002", "D", 1'01);
    pay(f, "13", QDate(2024, 1, 15), "0002", "D", 2'02);
    pay(f, "14", QDate(2024, 2, 29), "0003", "B", 3'03);
    pay(f, "15", QDate(2024, 2, 1), "0003", "A", 4'04);
}

// Discs out 0, 7, 8, 30, 31, 90 and 91 days on Today; a disc issued and returned on one day and one
// returned later, both issued in March.
inline void loans(ScreenFixture& f)
{
    const QList<std::pair<int, QString>> out{{0, "D0001"},  {7, "D0002"},  {8, "V0003"}, {30, "D0004"},
                                             {31, "D0001"}, {90, "D0002"}, {91, "V0003"}};
    const QStringList members{"0001", "0002", "0003", "0004"};
    int doc = 0;
    for (const auto& [days, code] : out) {
        const QString cust = members.at(doc % 4);
        issue(f, QString::number(++doc), cust, code.left(1), code, "D", at(Today.addDays(-days)));
    }
    insert(f, "CIRCULATE", {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI", "FDOR"},
           {"20", "0002", "D", "D0001", "D", at(QDate(2024, 3, 15)), at(QDate(2024, 3, 15))});
    insert(f, "CIRCULATE", {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI", "FDOR"},
           {"21", "0003", "D", "D0002", "D", at(QDate(2024, 3, 10)), at(QDate(2024, 3, 12))});
}

// A returned disc charged `charge` paise of which `paid` were paid at the return.
inline void charged(ScreenFixture& f, const QString& doc, const QString& cust, const QString& code,
                    qint64 charge, qint64 paid)
{
    const QString type = code.left(1);
    insert(f, "CIRCULATE", {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI", "FDOR"},
           {doc, cust, type, code, "D", at(QDate(2024, 3, 1)), at(QDate(2024, 3, 3))});
    ledger(f, {QStringLiteral("R") + doc, at(QDate(2024, 3, 3)), doc, cust, type, code, "D", rupees(charge),
               rupees(paid), rupees(0), "ADMIN"});
}

// 0001 owes 80.50 + 30.25, 0002 600, 0003 nothing (paid in full), 0004 2,500.01, 0005 99.99.
inline void balances(ScreenFixture& f)
{
    insert(f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"}, {"0005", "Five"});
    charged(f, "11", "0001", "D0001", 80'50, 0);
    charged(f, "12", "0001", "D0002", 40'25, 10'00);
    charged(f, "13", "0002", "D0004", 600'00, 0);
    charged(f, "14", "0003", "V0003", 50'00, 50'00);
    charged(f, "15", "0004", "D0001", 2500'01, 0);
    charged(f, "16", "0005", "D0002", 99'99, 0);
}

// ---- reading the reports' own output

inline QStringList lines(const QString& path)
{
    return QString::fromUtf8(readAll(path)).split(QStringLiteral("\r\n"));
}

// The daily collection's Paid total, "0" when the report found no line.
inline QString dailyPaidTotal(const QStringList& report)
{
    for (const QString& line : report) {
        if (line.startsWith(QString(57, u' ') + QStringLiteral("Total")))
            return line.mid(81, 10).trimmed();
    }
    return QStringLiteral("0");
}

} // namespace GlanceFixture
