#pragma once

#include <QDate>
#include <QString>

// A member's reservation of a title: a row of RESERVE. A title is the discs of one name and category
// (MASMEDIA.FMEDIANAME and FMEDIATYPE, compared as the columns compare); a reservation may instead ask for
// one disc of it. The reservations of a title wait in the order of their numbers, which are drawn in the
// order the saves that make them commit.
//
// A reservation is open while it waits or is ready. Ready: a copy came back and is set aside for the
// member (FMEDIACODE); the member collects it by FDUEDATE, or it expires and the disc goes to the next in
// the queue. Collected, cancelled and expired reservations are kept with the day they ended.
namespace Reservation
{

inline constexpr const char* Table = "RESERVE";

// The states as stored (FSTATUS).
inline const QString Waiting = QStringLiteral("W");
inline const QString Ready = QStringLiteral("R");
inline const QString Collected = QStringLiteral("C");
inline const QString Cancelled = QStringLiteral("X");
inline const QString Expired = QStringLiteral("E");

// The state's word as the windows and the report show it ("waiting", "ready", "collected", "cancelled",
// "expired"); the stored letter itself for anything else.
QString stateWord(const QString& state);

// The number as the windows and the report show it: five digits at least, with leading zeros.
QString numberText(qint64 number);
// The number typed into a box ("12", "00012"); 0 when it is none.
qint64 numberOf(const QString& text);

// The shop's rules as the control row sets them (FRESLIMIT, FRESDAYS); an empty or unreadable value, or
// one below 1, counts as the default.
struct Settings {
    static constexpr int DefaultLimit = 5;
    static constexpr int DefaultDaysToCollect = 3;
    int limit = DefaultLimit;                 // open reservations a member may hold
    int daysToCollect = DefaultDaysToCollect; // days a disc set aside waits for its member
};

} // namespace Reservation
