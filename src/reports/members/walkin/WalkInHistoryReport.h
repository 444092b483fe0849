#pragma once

#include <QString>
#include <QVariantList>

class Connection;

// The walk-in history: for each member of the code range, in code order, the discs still out ("ISS"),
// the returns with their charge ("RET", "D" ledger rows) and the later collections on open charges ("BAL",
// "B" ledger rows), in date order, each member under a page heading of its own whose page numbers start
// at 1. A date line heads each new date. Rows whose disc is not in MASMEDIA are left out; rows equal in
// every column within a member print once. The trailer totals the whole run: the charges of the "RET"
// lines, what was paid and given off on every line, and the balance of the three. 120 characters wide.
// One statement reads every member's rows.
class WalkInHistoryReport
{
public:
    static constexpr int Width = 120;

    struct Criteria {
        QString fromMember;
        QString toMember;
    };

    WalkInHistoryReport(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // Writes the whole report into the file; false, with nothing written, when the range holds no member.
    // Members of the range without a row give the trailer alone.
    bool write(const QString& path) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
