#pragma once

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
    QString empCode; // "D": taken at the counter; anything else, or nothing, a home delivery

    bool isHomeDelivery() const { return empCode != QLatin1String("D"); }
};

// The member's open loans, in one statement, by document, category and media code.
QList<DiscOut> DiscsOut(Connection& connection, const QString& custCode);
