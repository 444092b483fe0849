#pragma once

#include "lookup/LookupRequest.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// What the reservation window reads: the reservations of a title or of a member, one by its number, and
// the pick-lists of its boxes. Each read is one statement; values are bound.
// They throw DbError.
namespace ReservationLists
{

// One reservation as the window shows it.
struct Line {
    qint64 number = 0;
    QDate reservedOn;
    QString custCode;
    QString custName;
    QString mediaType;
    QString mediaName;
    QString askedDisc; // the one disc asked for, or empty
    QString state;     // the stored letter
    QString disc;      // the disc set aside (or collected, or that expired)
    QDate collectBy;
    QDate endedOn;
    QString remarks;
    int place = 0; // a waiting reservation's place in its title's queue (1 the next); 0 otherwise

    bool open() const;
};

// The open reservations of a title in the order of its queue (by number), the waiting ones with their
// places.
QList<Line> queueOf(Connection& connection, const QString& mediaType, const QString& mediaName);
// Every reservation of a member, the latest first; the waiting ones with their places.
QList<Line> ofMember(Connection& connection, const QString& custCode);
// A reservation by its number, with its place when it waits.
std::optional<Line> byNumber(Connection& connection, qint64 number);
// The reservations a condition on RESERVE R picks, in the order it gives (a fixed text with "?" for the
// values): "R.FSTATUS = ? ORDER BY R.FRESNO".
QList<Line> where(Connection& connection, const QString& conditionAndOrder, const QVariantList& params);

bool categoryExists(Connection& connection, const QString& category);

// F1 in the boxes: the open reservations (number, title and member), the members who may reserve, the
// categories, the titles of a category (each name once, with its category), the discs of a title.
LookupRequest openReservationLookup(Connection& connection);
LookupRequest memberLookup();
LookupRequest categoryLookup();
LookupRequest titleLookup(Connection& connection, const QString& mediaType);
LookupRequest discLookup(Connection& connection, const QString& mediaType, const QString& mediaName);

} // namespace ReservationLists
