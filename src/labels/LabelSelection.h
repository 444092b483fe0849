#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// The discs or members a run of labels is printed for, read from the registers: each one's code and the
// text under (a disc's title) or beside (a member's name) its barcode, in the order of the codes. Codes
// and their ranges compare as bytes on both databases, as every range of codes does; dates take both days
// whole.
namespace LabelSelection
{

struct Item {
    QString code;
    QString text;
};

// Discs whose media code lies between the two codes (both included).
QList<Item> discsByCode(Connection& db, const QString& fromCode, const QString& toCode);
// Discs purchased (MASMEDIA.FDOP) on the days from `from` to `to`.
QList<Item> discsPurchased(Connection& db, const QDate& from, const QDate& to);
// Discs of one category.
QList<Item> discsOfCategory(Connection& db, const QString& category);
// The discs the last import of discs brought into the shop (ImportedDiscs).
QList<Item> discsOfLastImport(Connection& db);
// Members whose code lies between the two codes (both included).
QList<Item> membersByCode(Connection& db, const QString& fromCode, const QString& toCode);
// Members registered (MASCUST.FDOM) on the days from `from` to `to`.
QList<Item> membersRegistered(Connection& db, const QDate& from, const QDate& to);

// The shop's name as the control row holds it (empty when it has none).
QString shopName(Connection& db);

} // namespace LabelSelection
