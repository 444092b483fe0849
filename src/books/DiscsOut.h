#pragma once

#include "Exchange.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// A disc a member still holds: an open loan (CIRCULATE without a return date) with its disc's title,
// actors and shelf location (empty for a disc no longer registered).
struct DiscOut {
    QString docNo;
    QString mediaType;
    QString mediaCode;
    QString title;
    QString actors;
    QString location;
    QDate issued;
    Money rentPerDay;
    QString empCode;         // "D": taken at the counter; anything else, or nothing, a home delivery
    bool registered = false; // MASMEDIA holds a disc of the loan's category and media code

    bool isHomeDelivery() const { return empCode != QLatin1String("D"); }
};

// The member's open loans, in one statement, by document, category and media code.
QList<DiscOut> DiscsOut(Connection& connection, const QString& custCode);
// The same statement sent with others (Exchange), and the discs once sent.
Exchange::Rows queueDiscsOut(Exchange& exchange, const QString& custCode);
QList<DiscOut> discsOutOf(const Recordset& loans);

// A disc out as the return grid lists it: the days it is charged for up to the receipt date and its charge.
struct ChargedDisc {
    DiscOut disc;
    int days = 1;
    Money charge;
};

// The discs charged up to the receipt date (RentalDays, ReturnCharge).
QList<ChargedDisc> chargeDiscs(const QList<DiscOut>& discs, QDate receiptDate);
// "HD" when a disc of the list was lent for home delivery, else empty.
QString homeDeliveryMark(const QList<DiscOut>& discs);
