#pragma once

// Rows for the member windows' tests: members with their categories, discs and loans, written straight
// into the tables of a test database.

#include "Connection.h"
#include "SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace MembersFixture
{

struct Member {
    QString code;
    QVariant name;
    QVariant phoneR;
    QVariant phoneO;
    QVariant mobile;
    QStringList categories; // MEMTYPE rows
    QString suspend;        // FSUSPEND
};

inline const QVariant Null = QVariant(QMetaType::fromType<QString>());

inline void addCodeTables(Connection& db)
{
    db.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD'), ('V', 'VCD')"));
    db.execute(QStringLiteral(
        "INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English'), ('HI', 'Hindi')"));
}

inline void addMember(Connection& db, const Member& m)
{
    db.execute(
        QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FPHONER, FPHONEO, FMOBILE, FSUSPEND) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {m.code, m.name, m.phoneR, m.phoneO, m.mobile, m.suspend.isEmpty() ? Null : QVariant(m.suspend)});
    for (const QString& category : m.categories)
        db.execute(QStringLiteral("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) VALUES (?, ?)"),
                   {category, m.code});
}

inline void addDisc(Connection& db, const QString& code, const QString& category, const QString& name,
                    const QString& language, const QString& actors = QString())
{
    db.execute(QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, FLANGCODE, FACTOR) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {code, category, name, language, actors});
}

// A loan of a disc; returned when `returned` is valid.
inline void addLoan(Connection& db, const QString& member, const QString& disc, const QString& category,
                    const QDateTime& issued, const QVariant& rent, const QDate& returned = QDate())
{
    db.execute(
        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIACODE, FMEDIATYPE, FDOI, FDOR, FRENT) "
                       "VALUES ('00001', ?, ?, ?, ?, ?, ?)"),
        {member, disc, category, SqlValue::dateTime(issued), SqlValue::date(returned), rent});
}

// Midnight of a day counted from the real date (the database's own clock rules the days out).
inline QDateTime daysAgo(int days)
{
    return QDate::currentDate().addDays(-days).startOfDay();
}

} // namespace MembersFixture
