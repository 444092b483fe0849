#pragma once

// A small shop for the web catalogue, built in code on the fixed day 15/03/2024: two categories, three
// languages, titles with copies in and out (a holder of blanks counts as in), one title spelt in three cases,
// one name in two categories, a suspended disc, a title holding markup and quotes, one holding "%" and "_",
// one with capitals outside ASCII, a short one; reservations waiting, ready and ended; issues of the last 30
// days and before, and issues by a member the register does not hold (which the owner's charts do not
// count); discs bought in the last 30 days, before them and after today.

#include "Connection.h"
#include "SqlValue.h"
#include "TestDatabase.h"
#include "startup/SchemaBuilder.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace CatalogueShop
{

inline const QDate Today(2024, 3, 15);
inline const QString Markup = QStringLiteral("<script>alert(\"x\")</script> & \"Quotes\" O`BRIEN");
inline const QString Percent = QStringLiteral("100% LOVE_STORY");
inline const QString Accented = QStringLiteral("ÉTÉ À PARIS");

// The members, whose names and codes nothing the catalogue gives may hold.
inline const QStringList MemberCodes{QStringLiteral("M901"), QStringLiteral("M902"), QStringLiteral("M903")};
inline const QStringList MemberNames{QStringLiteral("ANITA KURIAN"), QStringLiteral("BIJU PAUL"),
                                     QStringLiteral("CHITRA NAIR")};

inline void insert(Connection& db, const QString& table, const QStringList& columns,
                   const QVariantList& values)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
}

inline QVariant textOrNull(const char* text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant(QMetaType::fromType<QString>());
}

inline QVariant daysAgo(int days)
{
    return SqlValue::date(Today.addDays(-days));
}

struct Disc {
    const char* code;
    QString name;
    const char* category;
    const char* language;
    const char* movieType;
    const char* actors;
    const char* location;
    int boughtDaysAgo;
    const char* holder; // FTAKEN
    const char* suspend;
};

inline void disc(Connection& db, const Disc& d)
{
    insert(db, QStringLiteral("MASMEDIA"),
           {"FMEDIACODE", "FMEDIANAME", "FMEDIATYPE", "FLANGCODE", "FMOVIETYPE", "FACTOR", "FLOCATION",
            "FDOP", "FTAKEN", "FSUSPEND", "FUSERNAME"},
           {d.code, d.name, d.category, d.language, d.movieType, d.actors, d.location,
            daysAgo(d.boughtDaysAgo), textOrNull(d.holder), textOrNull(d.suspend), "ADMIN"});
}

// A reservation; one ready to collect ("R") holds the disc set aside for it.
inline void reservation(Connection& db, int number, const QString& member, const QString& category,
                        const QString& name, const QString& state, const QString& setAside = QString())
{
    insert(db, QStringLiteral("RESERVE"),
           {"FRESNO", "FRESDATE", "FCUSTCODE", "FMEDIATYPE", "FMEDIANAME", "FSTATUS", "FMEDIACODE"},
           {number, daysAgo(3), member, category, name, state,
            setAside.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(setAside)});
}

inline void issues(Connection& db, const QString& code, const QString& category, int daysAgo_, int count,
                   const QString& member = MemberCodes[0])
{
    static int document = 0;
    for (int i = 0; i < count; ++i)
        insert(db, QStringLiteral("CIRCULATE"), {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FDOI"},
               {QString::number(++document), member, category, code, daysAgo(daysAgo_)});
}

// Builds the schema and the shop on a fresh database.
inline void build(Connection& db)
{
    buildSchema(db);
    insertDefaultControlRow(db);
    for (const auto& [code, name] : {std::pair{"D", "DVD"}, std::pair{"V", "VCD"}})
        insert(db, QStringLiteral("MASCAT"), {"FCATCODE", "FCATDESC"}, {code, name});
    for (const auto& [code, name] :
         {std::pair{"ENG", "English"}, std::pair{"HIN", "Hindi"}, std::pair{"MAL", "Malayalam"}})
        insert(db, QStringLiteral("MASLANG"), {"FLANGCODE", "FLANGDESC"}, {code, name});
    for (const auto& [code, name] : {std::pair{"DR", "Drama"}, std::pair{"AC", "Action"}})
        insert(db, QStringLiteral("MOVIETYPE"), {"FMOVIETYPE", "FTYPEDESC"}, {code, name});
    for (qsizetype i = 0; i < MemberCodes.size(); ++i)
        insert(db, QStringLiteral("MASCUST"), {"FCUSTCODE", "FCUSTNAME"}, {MemberCodes[i], MemberNames[i]});

    const QList<Disc> discs{
        {"D0001", QStringLiteral("LOVE RIVER"), "D", "ENG", "DR", "ACTOR A", "R1", 100, nullptr, "F"},
        {"D0002", QStringLiteral("LOVE RIVER"), "D", "ENG", "DR", "ACTOR A", "R2", 5, "M901", "F"},
        {"D0003", QStringLiteral("Love River"), "D", "ENG", "DR", "ACTOR A", "R3", 200, "   ", nullptr},
        {"D0005", QStringLiteral("love river"), "D", "ENG", "DR", "ACTOR A", "R5", 300, "", "F"},
        {"V0004", QStringLiteral("LOVE RIVER"), "V", "ENG", "DR", "ACTOR A", "V4", 400, nullptr, "F"},
        {"D0006", QStringLiteral("STORM KING"), "D", "HIN", "AC", "ACTRESS B", "S6", 1, nullptr, "T"},
        {"D0007", QStringLiteral("STORM KING"), "D", "HIN", "AC", "ACTRESS B", "S7", 200, "M902", "F"},
        {"D0008", Markup, "D", "MAL", "DR", "<b>BOLD</b>", "M8", 0, nullptr, "F"},
        {"D0009", Percent, "D", "ENG", "DR", "ACTOR C", "P9", -1, nullptr, "F"},
        {"D0010", Accented, "D", "MAL", "DR", "ACTOR D", "E10", 29, "M903", "F"},
        {"D0011", QStringLiteral("UP"), "V", "ENG", "AC", "ACTOR E", "U11", 30, nullptr, "F"},
    };
    for (const Disc& d : discs)
        disc(db, d);

    reservation(db, 1, MemberCodes[0], QStringLiteral("D"), QStringLiteral("LOVE RIVER"),
                QStringLiteral("W"));
    // D0003 kept aside for it; D0007, ready for another member, went out all the same.
    reservation(db, 2, MemberCodes[1], QStringLiteral("d"), QStringLiteral("love river"), QStringLiteral("R"),
                QStringLiteral("D0003"));
    reservation(db, 3, MemberCodes[2], QStringLiteral("D"), QStringLiteral("LOVE RIVER"),
                QStringLiteral("C"));
    reservation(db, 4, MemberCodes[2], QStringLiteral("D"), QStringLiteral("LOVE RIVER"),
                QStringLiteral("X"));
    reservation(db, 5, MemberCodes[2], QStringLiteral("D"), QStringLiteral("LOVE RIVER"),
                QStringLiteral("E"));
    reservation(db, 6, MemberCodes[0], QStringLiteral("V"), QStringLiteral("LOVE RIVER"),
                QStringLiteral("W"));
    reservation(db, 7, MemberCodes[1], QStringLiteral("D"), QStringLiteral("STORM KING"), QStringLiteral("R"),
                QStringLiteral("D0007"));

    // The last 30 days are 16/02 to 15/03: STORM KING 3, LOVE RIVER (DVD) 2, the markup title 2 (after LOVE
    // RIVER by its lowest code), the accented one 1 (five more the day before the 30 days); UP's issues are
    // by a member the register does not hold.
    issues(db, QStringLiteral("D0007"), QStringLiteral("D"), 1, 1, MemberCodes[0]);
    issues(db, QStringLiteral("D0007"), QStringLiteral("D"), 10, 1, MemberCodes[1]);
    issues(db, QStringLiteral("D0006"), QStringLiteral("D"), 20, 1, MemberCodes[2]);
    issues(db, QStringLiteral("D0002"), QStringLiteral("D"), 0, 1);
    issues(db, QStringLiteral("D0001"), QStringLiteral("D"), 29, 1);
    issues(db, QStringLiteral("D0008"), QStringLiteral("D"), 2, 2);
    issues(db, QStringLiteral("D0010"), QStringLiteral("D"), 29, 1);
    issues(db, QStringLiteral("D0010"), QStringLiteral("D"), 30, 5);
    issues(db, QStringLiteral("D0011"), QStringLiteral("V"), 3, 4, QStringLiteral("M999"));
}

} // namespace CatalogueShop
