#pragma once

#include "CodeRow.h"
#include "Money.h"
#include "Recordset.h"
#include "lookup/LookupRequest.h"

#include <QDate>
#include <QString>

class Connection;
class Transaction;

// A disc as the media register saves it.
struct MediaDisc {
    QString category;
    QString code;
    QString name;
    QString movieType;
    QString language;
    QString actors;
    Money price;
    QDate purchaseDate; // invalid: none (NULL)
    QString location;
    QString user;           // written at insert only
    bool suspended = false; // written at update only
};

// What the register reads as it opens, in one exchange with the server: the browse list and whether each
// code table a new disc needs holds any row yet.
struct MediaBrowse {
    Recordset codes; // every disc's code (FMEDIACODE), by category and then by code
    bool categoriesHeld = true;
    bool movieTypesHeld = true;
    bool languagesHeld = true;
};

// The statements of the media register. Every value is bound; codes compare without regard to case or
// trailing blanks. Throws DbError.
namespace MediaRegisterData
{

// The codes of every disc (FMEDIACODE), by category and then by code, with the code tables' state.
MediaBrowse browse(Connection& connection);
// The number of discs before this one in that order.
int browsePlace(Connection& connection, const QString& code);
// The disc of a code (adding: a code that may not exist yet).
Recordset discByCode(Connection& connection, const QString& code);
// The disc the register shows, in one statement: its whole row with the names of its category (FCATDESC),
// movie type (FTYPEDESC) and language (FLANGDESC), each null where its table lacks the code. By its code
// (browsing), or by its code in a category (editing and deleting by a typed code). Empty: no such disc.
Recordset shownDisc(Connection& connection, const QString& code);
Recordset shownDisc(Connection& connection, const QString& code, const QString& category);

// The rows of the code tables (empty when the table lacks the code), each with whether its table holds any
// row at all.
CodeRow category(Connection& connection, const QString& code);
CodeRow movieType(Connection& connection, const QString& code);
CodeRow language(Connection& connection, const QString& code);

// The F1 lists of the register: the discs of a category, and the three code tables.
LookupRequest discLookup(const QString& category);
LookupRequest categoryLookup();
LookupRequest movieTypeLookup();
LookupRequest languageLookup();

// A new disc: its suspension stays NULL.
void insertDisc(Transaction& transaction, const MediaDisc& disc);
// The disc's data; its category, code and registering user stay as stored.
void updateDisc(Transaction& transaction, const MediaDisc& disc);
// Deletes the disc unless it was ever issued (any CIRCULATE row of the code, returned or not); false when
// it was. The disc's row is locked first, so an issue saved meanwhile cannot slip between check and delete.
bool deleteDiscUnlessIssued(Transaction& transaction, const QString& code);

} // namespace MediaRegisterData
