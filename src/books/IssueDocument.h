#pragma once

#include "Money.h"
#include "Recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;
class Transaction;

// An issue document: one number, one member, one issue date, one delivering employee and one line per
// disc, stored as rows of CIRCULATE that all carry the number. While a line's disc is out, MASMEDIA.FTAKEN
// of the disc holds the member's code.
struct IssueLine {
    int row = 0;       // the grid line it came from, so the window can go back to it
    QString category;  // FMEDIATYPE
    QString mediaCode; // FMEDIACODE
    Money rent;        // rent per day
    QString remarks;
    QString status; // "A" new, "E" loaded and unchanged, "U" loaded and changed
    bool ticked = false;
};

struct IssueHeader {
    QString documentNumber; // ignored for a new document: the save draws it
    QDate issueDate;
    QString customerCode;
    QString employeeCode;
};

struct IssueDocument {
    IssueHeader header;
    QList<IssueLine> lines;
};

// What a save came to. Anything but Saved has rolled nothing forward: the caller rolls the transaction
// back and says why.
struct IssueSaveOutcome {
    enum class Kind {
        Saved,
        MemberRefused,   // the member may no longer borrow: "Invalid Customer Id."
        EmployeeRefused, // the employee is gone: "Invalid Employee Code"
        DiscTaken,       // another save took a new line's disc first (holder)
        DiscGone,        // a new line's disc is no longer in the register
        DiscReserved     // a new line's disc is set aside for another member's reservation (reservedFor)
    };
    Kind kind = Kind::Saved;
    QString documentNumber; // the number the lines were stored under
    int row = 0;            // the refused line's grid row
    QString holder;
    QString reservedFor; // the refusal's words (ReservationRules::HeldFor::message)
};

namespace IssueDocuments
{

// The number as documents carry it: at least five digits, with leading zeros ("00042", "100000").
QString formatNumber(qint64 number);

// Draws the numbers of `count` new documents at once inside the saving transaction, under the counter's
// write lock, passing over numbers CIRCULATE holds already; in order, formatted. Throws DbError.
QStringList drawNumbers(Transaction& transaction, qint64 count);

// Saves the document inside the open transaction, in one exchange with the database however many lines it
// has; its writes go with the commit. A new document first draws its number from CONTROL.FDOCNO under the
// write lock, skipping numbers CIRCULATE already holds; a loaded one takes the same lock without changing
// it, so two saves never interleave. The member and the employee are checked again. Then line by line in
// order: a ticked line still out is deleted and its disc freed (where FTAKEN holds this member or nothing);
// a ticked new line is dropped; a new line takes its disc by a conditional update of FTAKEN that must
// change exactly one row, is refused when the disc is set aside for another member's reservation (one set
// aside for this member is collected: ReservationRules::atIssue), then is inserted; a changed loaded line
// takes the header's date and employee and its own remarks. Lines without a media code are passed over.
// The first refusal in that order is the outcome. Throws DbError.
IssueSaveOutcome save(Transaction& transaction, const IssueDocument& document, bool newDocument,
                      const QString& confirmedUser);

// The stored lines of a document in issue-date and media-code order, each joined to its member and disc
// (lines whose member or disc is gone drop out): the CIRCULATE columns with FCUSTNAME, FMEDIANAME, FACTOR
// and FLOCATION.
Recordset load(Connection& connection, const QString& documentNumber);

} // namespace IssueDocuments
