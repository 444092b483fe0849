#pragma once

// The rows the collection reports read, built in code: categories, employees, languages, discs, members,
// issue rows and ledger lines, inserted with bound values.

#include "GoldenFile.h"
#include "MovedShop.h"
#include "ScreenFixture.h"

#include <QStringList>
#include <QVariantList>

namespace CollectionFixture
{

inline void insert(ScreenFixture& f, const QString& table, const QStringList& columns,
                   const QVariantList& values)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    f.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
}

inline QVariant money(const char* text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

inline QVariant day(int d, int month = 3)
{
    return QDateTime(QDate(2024, month, d), QTime());
}

// The shop's heading, categories "D" (DVD) and "V" (VCD), employees "D" (Counter), "E1" and "E2",
// languages, discs and members whose names mix digits, blanks and punctuation.
inline void masters(ScreenFixture& f)
{
    f.exec(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?, FUNIVADD1 = ?, FUNIVADD2 = ?"),
           {QStringLiteral("Reel Corner"), QStringLiteral("12 Hill Road"), QStringLiteral("Pune")});
    insert(f, "MASCAT", {"FCATCODE", "FCATDESC"}, {"D", "DVD"});
    insert(f, "MASCAT", {"FCATCODE", "FCATDESC"}, {"V", "VCD"});
    insert(f, "MASEMP", {"FEMPCODE", "FEMPNAME"}, {"D", "Counter"});
    insert(f, "MASEMP", {"FEMPCODE", "FEMPNAME"}, {"E1", "Ravi 2-wheeler"});
    insert(f, "MASEMP", {"FEMPCODE", "FEMPNAME"}, {"E2", "anil (van)"});
    insert(f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"HI", "Hindi"});
    insert(f, "MASLANG", {"FLANGCODE", "FLANGDESC"}, {"EN", "english"});
    const QList<QStringList> media{{"D0001", "D", "HI", "Sholay: The 70mm Cut"},
                                   {"D0002", "D", "EN", "_Alien (1979)"},
                                   {"V0003", "V", "HI", "3 Idiots"},
                                   {"D0004", "D", "EN", "o'Neil's Heist, Part II of III"}};
    for (const QStringList& m : media)
        insert(f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME"},
               {m[0], m[1], m[2], m[3]});
    const QList<QStringList> members{{"0001", "Asha Rao"},
                                     {"0002", "O'BRIEN & Sons, 2nd floor flat"},
                                     {"0003", "[Kumar] 9"},
                                     {"0004", "zeta-1"}};
    for (const QStringList& m : members)
        insert(f, "MASCUST", {"FCUSTCODE", "FCUSTNAME"}, {m[0], m[1]});
}

struct Line {
    QString recNo;
    QVariant date;
    QString docNo;
    QString cust;
    QString type;
    QString code;
    QString mode;
    QVariant payable;
    QVariant paid;
    QVariant discount;
    QString user;
};

inline void ledger(ScreenFixture& f, const Line& l)
{
    insert(f, "RECDETL",
           {"FRECNO", "FRECDATE", "FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FENTMODE", "FAMOUNT",
            "FPAYABLE", "FPAID", "FDISCOUNT", "FUSERNAME"},
           {l.recNo, l.date, l.docNo, l.cust, l.type, l.code, l.mode, l.payable, l.payable, l.paid,
            l.discount, l.user});
}

inline void issue(ScreenFixture& f, const QString& docNo, const QString& cust, const QString& type,
                  const QString& code, const QString& employee, const QVariant& date)
{
    insert(f, "CIRCULATE", {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI"},
           {docNo, cust, type, code, employee, date});
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares with the golden file beside the test; KZ_WRITE_GOLDEN=1 writes it anew first.
inline bool sameAsGolden(const QByteArray& produced, const QString& goldenName)
{
    return GoldenFile::matches(produced, QStringLiteral(KZ_TEST_DATA_DIR "/") + goldenName);
}

// The same, for what `write` writes on the program's shop where it is and, on the embedded database, once
// more on the shop moved to the server and once more on the shop back from there in a file of its own
// (MovedShop::holdsWhereverMoved; the program's connection then on that file).
inline bool sameAsGoldenWhereverMoved(const ScreenFixture& f, const std::function<QByteArray()>& write,
                                      const QString& goldenName)
{
    return MovedShop::holdsWhereverMoved([&] { return sameAsGolden(write(), goldenName); }, f.env.folder());
}

} // namespace CollectionFixture
