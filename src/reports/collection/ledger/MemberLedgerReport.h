#pragma once

#include "ReportDates.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Connection;

// The member ledger "Customer Ledger": for each member with ledger rows in a range of receipt dates and
// member codes, a section of its own (pages numbered from 1) with the opening balance (advances less other
// amounts), the rows by receipt date and number with a running balance of what was paid ("A" rows add,
// others subtract), and the closing balance. The ledger starts at its earliest advance of any member, or
// at its earliest opening balance (what a member owed when the shop moved in, ReceiptLedger) where that is
// earlier: rows dated before its start count nowhere, and a ledger without either gives no report. 96
// wide.
class MemberLedgerReport
{
public:
    static constexpr int Width = 96;

    struct Criteria {
        ReportDates dates;
        QString fromCode;
        QString toCode;
    };

    MemberLedgerReport(Connection& connection, Criteria criteria);

    // The two statements of a run, both taking params() followed by the date the ledger starts.
    QString memberStatement() const;
    QString rowStatement() const;
    QVariantList params() const;
    // The two statements that find where the ledger starts, with their values: the earliest advance, and
    // the earliest opening balance.
    struct Statement {
        QString sql;
        QVariantList values;
    };
    QList<Statement> startStatements() const;
    // Writes the whole report into the file; false, with nothing written, when no row matches.
    bool write(const QString& path) const;

private:
    // The receipt date of the earliest advance or opening balance; null when the ledger holds neither.
    QVariant ledgerStart() const;
    // A range of one member code on the server (see inRange in the .cpp file).
    bool oneCodeOnServer() const;

    Connection& m_connection;
    Criteria m_criteria;
};
