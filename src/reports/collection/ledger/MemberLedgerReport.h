#pragma once

#include "MemberRangeReading.h"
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

    // The statement of a run's rows, taking params() followed by the date the ledger starts: each member's
    // rows in the report's order, with his name and each row's share of his opening balance.
    QString rowStatement() const;
    QVariantList params() const;
    // The two statements that find where the ledger starts, with their values: the earliest advance, and
    // the earliest opening balance. A run reads them in one exchange with the other reads it needs before
    // its rows (on a server far away, two round trips in all).
    struct Statement {
        QString sql;
        QVariantList values;
    };
    QList<Statement> startStatements() const;
    // Writes the whole report into the file; false, with nothing written, when no row matches.
    bool write(const QString& path) const;

private:
    // The receipt date of the earliest advance or opening balance, from the answers of startStatements();
    // null when the ledger holds neither.
    static QVariant ledgerStart(const QVariant& earliestAdvance, const QVariant& earliestOpening);
    QString rowStatement(MemberRangeReading reading) const;
    // A range of one member code on the server (see inRange in the .cpp file).
    bool oneCodeOnServer() const;

    Connection& m_connection;
    Criteria m_criteria;
};
