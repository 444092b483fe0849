#pragma once

#include "Money.h"
#include "Recordset.h"
#include "category/CategoryDetailData.h"

class Connection;
class Transaction;

// The statements of the rental-rates window over RENTDET: one rent per day for each category and language.
// Every value is bound. Throws DbError.
namespace RentRatesData
{

inline const CategoryDetailTable Table{QStringLiteral("RENTDET"), QStringLiteral("FLANGCODE")};

// The category's rates in language-code order: FCATCODE, FLANGCODE, FRENT and the language's name
// FLANGDESC (null when MASLANG lacks the code).
Recordset rates(Connection& connection, const QString& category);
void insertRate(Transaction& transaction, const QString& category, const QString& language, Money rent);
void updateRate(Transaction& transaction, const QString& category, const QString& language, Money rent);

} // namespace RentRatesData
