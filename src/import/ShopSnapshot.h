#pragma once

#include "ImportKind.h"
#include "Money.h"
#include "ShopCodeTable.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

class Connection;

// What the checks of a file need to know of the shop, read in a few statements before any row is checked
// (never a statement per row): the codes already in use, the code tables, and for the balances and loans the
// discs, their holders and rates, the loans still out and the opening balances already booked.
struct ShopSnapshot {
    // A code as codes compare: without regard to case or trailing blanks.
    static QString codeKey(const QString& code);

    struct Disc {
        QString code; // as stored
        QString category;
        QString language;
        QString holder; // the member holding it; empty while it is in the shop
    };

    QDate today;
    QSet<QString> mediaCodes;            // discs: every media code in use
    QHash<QString, QString> memberCodes; // every member code in use, as stored
    QHash<QString, Disc> discs;          // loans: every disc but the opening balances'
    QHash<QString, Money> rates;         // loans: rent per day per category and language (rateKey)
    QSet<QString> openLoans;             // loans: member, disc and issue date of each loan still out
    QSet<QString> openingBalances;       // balances: member, date and amount of each booked already
    ShopCodeTable categories{CodeTable::Category};
    ShopCodeTable languages{CodeTable::Language};
    ShopCodeTable movieTypes{CodeTable::MovieType};
    ShopCodeTable professions{CodeTable::Profession};

    // What the kind's checks read. Throws DbError.
    static ShopSnapshot load(Connection& connection, ImportKind kind, const QDate& today);

    ShopCodeTable& codeTable(CodeTable table);
    const ShopCodeTable& codeTable(CodeTable table) const
    {
        return const_cast<ShopSnapshot*>(this)->codeTable(table);
    }

    static QString rateKey(const QString& category, const QString& language);
    static QString loanKey(const QString& member, const QString& disc, const QDate& issued);
    static QString balanceKey(const QString& member, const QDate& date, Money amount);
};
