#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class Connection;

// The member list spreadsheet: the members of one membership category within a range of member codes,
// or, with allMembers, every member of the range with the categories each may rent ("Type": each distinct
// code followed by "*", "D*V*"). One row a member in member-code order under bold headings, with a serial
// number, the code, name, address lines joined by blanks and the mobile number; the shop's title block with
// "Customer Details (" + the category's description + ")" in the centre header, "&P of &N" in the footer
// and the headings printed on every page. Codes and mobile numbers are text cells.
class MemberListSheet
{
public:
    struct Criteria {
        QString category; // a MASCAT code: the filter without allMembers, the title's description always
        QString fromMember;
        QString toMember;
        bool allMembers = false;
    };
    // Told the code of each member as its row is written.
    using Progress = std::function<void(const QString& memberCode)>;

    MemberListSheet(Connection& connection, Criteria criteria);

    QString statement() const;
    QVariantList params() const;
    // The category's description, empty when the code is no category.
    QString categoryDescription() const;
    // Writes the whole workbook to path; false, with no file, when no member matches. Throws DbError or
    // std::runtime_error, leaving no file.
    bool write(const QString& path, const Progress& progress = {}) const;

private:
    Connection& m_connection;
    Criteria m_criteria;
};
