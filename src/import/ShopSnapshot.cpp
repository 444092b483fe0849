/*
 * Reads from the shop what the checks of one kind of import compare against, and builds the keys
 * those comparisons use. load() fills only the members its kind needs and leaves the others empty.
 * The key functions serve both sides: a set filled here answers correctly only when it is asked
 * with a key from the same function.
 */
#include "ShopSnapshot.h"

#include "Connection.h"
#include "ReceiptLedger.h"
#include "SqlValue.h"
#include "StoredValues.h"

namespace
{

QSet<QString> codesOf(Connection& connection, const QString& table, const QString& column)
{
    QSet<QString> codes;
    RowStream rows =
        connection.stream(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table));
    while (rows.next())
        codes.insert(ShopSnapshot::codeKey(rows.text(0)));
    return codes;
}

} // namespace

// Only blanks at the end are dropped: "ab1  " becomes AB1, but a leading blank stays and makes a
// different code. ShopCodeTable.cpp compares codes by the same rule, so the two must change
// together.
QString ShopSnapshot::codeKey(const QString& code)
{
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1) == QLatin1Char(' '))
        --end;
    return code.left(end).toUpper();
}

// The null character keeps the parts apart: without it, AB with C and A with BC would give the
// same key.
QString ShopSnapshot::rateKey(const QString& category, const QString& language)
{
    return codeKey(category) + QChar(0) + codeKey(language);
}

QString ShopSnapshot::loanKey(const QString& member, const QString& disc, const QDate& issued)
{
    return codeKey(member) + QChar(0) + codeKey(disc) + QChar(0) + issued.toString(Qt::ISODate);
}

// The amount goes in as whole paise, so equal amounts give equal text. A member's balances of the
// same day but different amounts stay distinct.
QString ShopSnapshot::balanceKey(const QString& member, const QDate& date, Money amount)
{
    return codeKey(member) + QChar(0) + date.toString(Qt::ISODate) + QChar(0) +
           QString::number(amount.paise());
}

ShopCodeTable& ShopSnapshot::codeTable(CodeTable table)
{
    switch (table) {
    case CodeTable::Category:
        return categories;
    case CodeTable::Language:
        return languages;
    case CodeTable::MovieType:
        return movieTypes;
    // None has no table of its own and ends at the professions too, so a caller must rule it out
    // beforehand.
    case CodeTable::Profession:
    case CodeTable::None:
        break;
    }
    return professions;
}

ShopSnapshot ShopSnapshot::load(Connection& connection, ImportKind kind, const QDate& today)
{
    ShopSnapshot shop;
    shop.today = today;
    const QString openingDisc = QString::fromLatin1(ReceiptLedger::OpeningBalanceDisc);
    // Discs name no member, so this kind returns before the member codes are read; the other kinds
    // all need them.
    if (kind == ImportKind::Discs) {
        shop.mediaCodes = codesOf(connection, QStringLiteral("MASMEDIA"), QStringLiteral("FMEDIACODE"));
        shop.categories = ShopCodeTable::load(connection, CodeTable::Category);
        shop.languages = ShopCodeTable::load(connection, CodeTable::Language);
        shop.movieTypes = ShopCodeTable::load(connection, CodeTable::MovieType);
        return shop;
    }
    {
        RowStream rows =
            connection.stream(QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE FCUSTCODE IS NOT NULL"));
        while (rows.next())
            shop.memberCodes.insert(codeKey(rows.text(0)), rows.text(0));
    }
    if (kind == ImportKind::Members) {
        shop.categories = ShopCodeTable::load(connection, CodeTable::Category);
        shop.professions = ShopCodeTable::load(connection, CodeTable::Profession);
    } else if (kind == ImportKind::Balances) {
        // A booked opening balance is a return row of the opening balances' disc, so both
        // conditions are needed to tell it from the charge of an ordinary disc.
        RowStream rows = connection.stream(
            QStringLiteral("SELECT FCUSTCODE, FRECDATE, FAMOUNT FROM RECDETL WHERE FENTMODE = ? AND "
                           "FMEDIACODE = ?"),
            {QString::fromLatin1(ReceiptLedger::ReturnMode), openingDisc});
        while (rows.next())
            shop.openingBalances.insert(balanceKey(rows.text(0), rows.dateTime(1).date(), rows.money(2)));
    } else if (kind == ImportKind::Loans) {
        {
            RowStream rows =
                connection.stream(QStringLiteral("SELECT FMEDIACODE, FMEDIATYPE, FLANGCODE, FTAKEN FROM "
                                                 "MASMEDIA WHERE FMEDIACODE IS NOT NULL"));
            while (rows.next()) {
                const QString code = rows.text(0);
                // The constant is compared as it stands, not through codeKey(), so it must itself
                // be in capitals without trailing blanks for its disc to be left out.
                if (codeKey(code) == openingDisc)
                    continue;
                const QString holder = rows.text(3).trimmed();
                // A holder value that stands for "in the shop" is stored as empty, so a check need
                // only test whether the holder is empty.
                shop.discs.insert(codeKey(code),
                                  {code, rows.text(1), rows.text(2),
                                   StoredValues::holderMeansInShop(holder) ? QString() : holder});
            }
        }
        {
            RowStream rows =
                connection.stream(QStringLiteral("SELECT FCATCODE, FLANGCODE, FRENT FROM RENTDET"));
            while (rows.next()) {
                const QString key = rateKey(rows.text(0), rows.text(1));
                // The first rate read for a category and language is kept; later rows with the
                // same key are ignored.
                if (!shop.rates.contains(key))
                    shop.rates.insert(key, rows.money(2));
            }
        }
        // A loan without a return date is still out; returned loans are left out and cannot match
        // a row of the file.
        RowStream rows = connection.stream(
            QStringLiteral("SELECT FCUSTCODE, FMEDIACODE, FDOI FROM CIRCULATE WHERE FDOR IS NULL"));
        while (rows.next())
            shop.openLoans.insert(loanKey(rows.text(0), rows.text(1), rows.dateTime(2).date()));
    }
    return shop;
}
