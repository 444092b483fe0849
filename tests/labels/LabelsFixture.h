#pragma once

// A shop for the labels: discs with codes of every kind of character, purchased on known days in two
// categories, and members registered on known days.

#include "ScreenFixture.h"

#include <QDate>
#include <QDateTime>

namespace LabelsFixture
{

struct Disc {
    const char* code;
    const char* name;
    const char* category;
    QDate purchased;
};

// In byte order of their codes as the ranges compare them (ASCII capitals folded): "0001" < "_X" < "A100" =
// "a100" ... < "Z999" < "~1".
inline const Disc Discs[] = {
    {"0001", "FIRST", "D", {2024, 3, 1}},    {"A100", "ALPHA", "D", {2024, 3, 2}},
    {"a200", "LOWER", "V", {2024, 3, 2}},    {"B300", "BRAVO", "V", {2024, 3, 10}},
    {"_X", "UNDERLINE", "D", {2024, 2, 29}}, {"Z999", "ZULU", "D", {}},
    {"~1", "TILDE", "V", {2024, 3, 11}},
};

inline void discs(ScreenFixture& f)
{
    f.exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD')"));
    f.exec(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('V', 'VCD')"));
    for (const Disc& d : Discs)
        f.exec(QStringLiteral(
                   "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FDOP) VALUES (?, ?, ?, ?)"),
               {QString::fromLatin1(d.code), QString::fromLatin1(d.name), QString::fromLatin1(d.category),
                d.purchased.isValid() ? QVariant(QDateTime(d.purchased, QTime(15, 30)))
                                      : QVariant(QMetaType::fromType<QDateTime>())});
}

inline void members(ScreenFixture& f)
{
    f.exec(QStringLiteral("UPDATE CONTROL SET FUNIVNAME = 'DISCOVANE VIDEO LIBRARY'"));
    const struct {
        const char* code;
        const char* name;
        QDate registered;
    } rows[] = {{"0001", "ASHA", {2024, 1, 5}},
                {"0002", "BALA", {2024, 2, 1}},
                {"0010", "CHITRA", {2024, 2, 1}},
                {"0100", "DIVYA", {2024, 3, 1}}};
    for (const auto& m : rows)
        f.exec(
            QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FDOM) VALUES (?, ?, ?)"),
            {QString::fromLatin1(m.code), QString::fromLatin1(m.name), QDateTime(m.registered, QTime(0, 0))});
}

} // namespace LabelsFixture
