#pragma once

#include <QString>

#include <optional>

class Connection;
class Recordset;

// The shop's name and address as every printout that names the shop heads it: read from the control row
// (FUNIVNAME, FUNIVADD1, FUNIVADD2, a null read as empty text), the two address lines joined by ", " when
// the second is not blank. The text reports' page header and the receipt printer's slips read it alike.
struct ShopHeading {
    // What stands where the control table holds no row.
    static constexpr const char* DefaultName = "Zenthrope";
    static constexpr const char* DefaultAddress1 = "Mumbai";

    QString name;
    QString address1;
    QString address2;

    // The statement the heading is read with.
    static QString statement();
    // The heading in the answer of statement(); nothing when the control table holds no row.
    static std::optional<ShopHeading> from(const Recordset& control);
    // The heading read anew; the defaults when the control table holds no row. Throws DbError.
    static ShopHeading read(Connection& connection);

    // The address line: the first line, then ", " and the second when that is not blank; trimmed.
    QString addressLine() const;
};
