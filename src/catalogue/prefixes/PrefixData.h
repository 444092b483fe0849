#pragma once

#include "Recordset.h"
#include "category/CategoryDetailData.h"

#include <optional>

class Connection;
class Transaction;

// The statements of the media-code prefix window over MASPREFIX: for each category one row per language
// prefix with the category prefix and the last running number given for the pair. Every value is bound.
// Throws DbError.
namespace PrefixData
{

inline const CategoryDetailTable Table{QStringLiteral("MASPREFIX"), QStringLiteral("FPREFIX")};

// The category's rows in language-prefix order.
Recordset prefixes(Connection& connection, const QString& category);
void insertPrefix(Transaction& transaction, const QString& category, const QString& categoryPrefix,
                  const QString& prefix, qint64 lastNumber);
// Sets the pair's last number, provided the row still holds the one the window loaded (null counting as
// 0): another workstation's media register may have advanced it meanwhile. False when no such row was
// found, and nothing is changed.
bool updateLastNumber(Transaction& transaction, const QString& category, const QString& prefix,
                      qint64 loadedNumber, qint64 lastNumber);

} // namespace PrefixData
