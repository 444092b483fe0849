#pragma once

#include "Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// One disc a member still holds, as his pending list prints it.
struct PendingDisc {
    QString mediaCode;
    QString mediaName;
    QString language; // MASLANG.FLANGDESC
    QString actors;
    QString category; // MASMEDIA.FMEDIATYPE
    QDateTime issued;
    QString rentPerDay; // CIRCULATE.FRENT as plain text; empty when null
    int days = 0;       // whole days from issue to the server's date
    Money accrued;      // rent per day times the days (0 counted as 1); 0 without a rent
};

// The member of a pending list with his address, phones and reference person (null read as empty).
struct PendingMember {
    QString code;
    QString name;
    QString address[5];
    QString phoneR;
    QString phoneO;
    QString mobile;
    QString refName;
    QString refAddress[4];
    QString refPhoneR;
    QString refPhoneO;
    QString refMobile;
};

struct PendingList {
    PendingMember member;
    QList<PendingDisc> discs; // empty: nothing to print
};

// Every disc the member holds whose media row (matched on the media code alone) and language row exist,
// ordered by issue date and then media code. One statement; throws DbError.
PendingList readPendingList(Connection& connection, const QString& customerCode);
