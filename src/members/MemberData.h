#pragma once

#include "CodeRow.h"
#include "Exchange.h"
#include "Money.h"
#include "Recordset.h"
#include "fields/ColumnBounds.h"
#include "lookup/LookupRequest.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class Connection;
class Transaction;

// A member as the register writes him: the columns of MASCUST that the register and the member edit
// dialog own. The code, marks (cancelled, suspended, blacklisted) and queue position are not part of it.
struct MemberRecord {
    QString code;
    QString name;
    std::array<QString, 4> address; // FADDR1 to FADDR4
    QString phoneResidence;
    QString phoneOffice;
    QString mobile;
    QString email;
    QString profession;
    Money deposit;
    QDate memberSince; // invalid: none (NULL)
    QString referrer;  // FREFBY: a member code, or empty
    QString referrerName;
    std::array<QString, 4> referrerAddress; // FREFADDR1 to FREFADDR4
    QString referrerPhoneResidence;
    QString referrerPhoneOffice;
    QString referrerMobile;
    QString referrerEmail;
};

// A referrer's details as the member windows show them in their reference block.
struct ReferrerDetails {
    QString name;
    std::array<QString, 4> address;
    QString phoneResidence;
    QString phoneOffice;
    QString mobile;
    QString email;
};

// A membership category as the register's list shows it.
struct MemberCategory {
    QString code;
    QString description;
    bool granted = false; // the member holds a MEMTYPE row of it
};

// What the register shows of a member it calls up, read in one exchange with the server (MemberData::callUp).
struct MemberCallUp {
    Recordset member;                 // his whole row; empty where the code names no member
    QString profession;               // the name of his profession; empty where there is none
    Recordset referrer;               // the row of the member named by his FREFBY; empty where there is none
    QList<MemberCategory> categories; // every category, his own marked granted
};

// What the register reads as it opens, in one exchange with the server (MemberData::browse).
struct MemberBrowse {
    Recordset codes;                  // the member codes only (field FCUSTCODE), in code order
    QList<MemberCategory> categories; // every category, none ticked
    bool professionsHeld = true;      // MASPROF holds a row
};

// What a new member's entry starts from, in one exchange with the server (MemberData::newMemberLists).
struct NewMemberLists {
    QList<MemberCategory> categories; // every category, none ticked
    bool professionsHeld = true;      // MASPROF holds a row
};

// The statements of the member register (and of the member edit dialog, which writes the same columns).
// Every value is bound; codes compare without regard to case or trailing blanks. Throws DbError.
namespace MemberData
{

// The browse list with every category. The member shown is read by callUp() from the current code.
MemberBrowse browse(Connection& connection);
// Every category and whether any profession is set up, as a new member's entry starts.
NewMemberLists newMemberLists(Connection& connection);
// The member's whole row (every MASCUST column), or an empty recordset.
Recordset member(Connection& connection, const QString& code);
// The member, his profession's name, his referrer and the categories with his own marked, in one exchange.
MemberCallUp callUp(Connection& connection, const QString& code);

// The reads of a member queued in an exchange, for the windows that read him with more:
// his whole row; the description of his profession (FPROFDESC), no row where there is none; and the whole
// row of the member his FREFBY names (its blanks at either end left off), no row where there is none.
Exchange::Rows queueMember(Exchange& exchange, const QString& code);
Exchange::Rows queueProfessionOf(Exchange& exchange, const QString& code);
Exchange::Rows queueReferrerOf(Exchange& exchange, const QString& code);
// The profession's row of MASPROF (empty when there is no such profession), with whether MASPROF holds any
// row at all.
CodeRow profession(Connection& connection, const QString& code);

// A referrer who is a member: his own current name, address, phones, mobile and e-mail from his row.
ReferrerDetails referrerFromMember(const Recordset& referrer);
// The reference columns stored with a member (FREFNAME to FREFEMAIL), for a referrer who is no member.
ReferrerDetails storedReferrer(const Recordset& member);

// Every category of MASCAT once, each marked granted when MEMTYPE holds the pair (member, category);
// an empty member code marks none.
QList<MemberCategory> categories(Connection& connection, const QString& memberCode);
Exchange::Rows queueCategories(Exchange& exchange, const QString& memberCode);
QList<MemberCategory> categoriesOf(Recordset rows);

// The F1 lists: every member whatever his state, and the professions.
LookupRequest memberLookup();
LookupRequest professionLookup();

// The writes below go with the transaction's next exchange or its commit (Connection::executeLater).
//
// A new member under record.code; every column the record does not name stays null.
void insertMember(Transaction& transaction, const MemberRecord& record);
// The columns of MASCUST a new member's row names, and the record's values for them in that order (for
// writers of many members at once).
const QStringList& insertedColumns();
QVariantList insertedValues(const MemberRecord& record);
// The member's own columns; his code, marks and queue position stay as stored.
void updateMember(Transaction& transaction, const MemberRecord& record);
// The member's categories become exactly the given ones (all MEMTYPE rows of the member deleted, one
// inserted per category).
void writeCategories(Transaction& transaction, const QString& memberCode, const QStringList& categoryCodes);
// Deletes the member's MASCUST row unless CIRCULATE holds any row of his (returned or not); false when it
// does. The member's row is locked first, so an issue saved meanwhile cannot slip between test and delete.
// His MEMTYPE rows, ledger rows and photo stay.
bool deleteMemberUnlessIssued(Transaction& transaction, const QString& code);

// The deposit of a box's text: the number at its start, exact to the paisa; empty or no number is 0.
Money depositOf(const QString& text);
// The column a deposit is saved into.
inline const QList<SavedColumn> DepositColumns{{QStringLiteral("MASCUST"), QStringLiteral("FDEPOSIT")}};

} // namespace MemberData
