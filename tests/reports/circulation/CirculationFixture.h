#pragma once

// The rows the circulation reports read: the collection reports' masters (categories, employees,
// languages, discs, members), discs with actors, and circulation rows with their return, charge, employee
// and users, inserted with bound values.

#include "../collection/CollectionFixture.h"

namespace CirculationFixture
{

using CollectionFixture::insert;

inline QVariant on(int d, int month = 3, int hour = 0)
{
    return QDateTime(QDate(2024, month, d), QTime(hour, 0));
}

// A disc of the given category and language with actors; the name says its code.
inline void disc(ScreenFixture& f, const QString& code, const QString& type, const QString& language,
                 const QString& name, const QString& actors = QStringLiteral("Amitabh, Dharmendra, Hema"))
{
    insert(f, "MASMEDIA", {"FMEDIACODE", "FMEDIATYPE", "FLANGCODE", "FMEDIANAME", "FACTOR"},
           {code, type, language, name, actors});
}

struct Out {
    QString doc;
    QString cust;
    QString code;
    QVariant issued;
    QVariant returned = QVariant();
    QVariant fine = QVariant();
    QVariant employee = QVariant();
    QString type = QStringLiteral("D");
    QString issuedBy = QStringLiteral("ADMIN");
    QString receivedBy = QStringLiteral("CLERK-EVENING-1");
};

inline void circulate(ScreenFixture& f, const Out& o)
{
    insert(f, "CIRCULATE",
           {"FDOCNO", "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FEMPCODE", "FDOI", "FDOR", "FFINE",
            "FUSERISS", "FUSERREC"},
           {o.doc, o.cust, o.type, o.code, o.employee, o.issued, o.returned, o.fine, o.issuedBy,
            o.returned.isNull() ? QVariant() : QVariant(o.receivedBy)});
}

inline QVariant fine(const char* text)
{
    return CollectionFixture::money(text);
}

inline QStringList linesOf(const QString& path)
{
    return QString::fromUtf8(CollectionFixture::readAll(path)).split(QStringLiteral("\r\n"));
}

} // namespace CirculationFixture
