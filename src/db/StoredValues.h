#pragma once

#include <QString>

// How statements read columns whose stored values may come in more than one form (written by older data,
// an import or another program). Every statement that compares, joins or groups such a column uses these
// rules, so the program and the database read one value one way.
namespace StoredValues
{

// A money expression taken to the paisa. The embedded database keeps money as binary doubles, and rows
// written elsewhere may hold a figure a hair off its paisa (30.299999999999997 for 30.30); compared and
// grouped through this they match the exact figures the program writes.
QString moneyToPaisa(const QString& expr);

// A condition on MASMEDIA.FTAKEN (or an expression of it): true when the disc is in the shop, that is
// when the holder is null, empty or only blanks.
QString discInShop(const QString& holderColumn);
// The same rule for a holder read into the program.
bool holderMeansInShop(const QString& holderText);

} // namespace StoredValues
