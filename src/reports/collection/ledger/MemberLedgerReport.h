#pragma once

#include "ReportDates.h"

#include <QString>
#include <QVariantList>

class Connection;

// The member ledger "Customer Ledger": for each member with ledger rows in a range of receipt dates and
// member codes, a section of its own (pages numbered from 1) with the opening balance (advances less other
// amounts), the rows by receipt date and number with a running balance of what was paid ("A" rows add,
// others subtract), and the closing balance. Rows dated before the ledger's earliest advance of any member
// count nowhere; a ledger without any advance gives no report. 96 wide.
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

    // The two statements of a run, both taking params() followed by the earliest advance's date.
    QString memberStatement() const;
    QString rowStatement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when no row matches.
    bool write(const QString& path) const;

private:
    // A range of one member code on the server (see inRange in the .cpp file).
    bool oneCodeOnServer() const;

    Connection& m_connection;
    Criteria m_criteria;
};
