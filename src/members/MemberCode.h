#pragma once

#include <QString>

class Transaction;

// Member codes: a running number with at least four digits ("0000": 1 is 0001, 12345 stays 12345). The
// last number drawn is kept unpadded in CONTROL.FCUSTCODE; only the register's add save draws one.
namespace MemberCode
{

// What the register's code box shows while a member is being added.
inline const QString Placeholder = QStringLiteral("CNO");

// The code of a running number.
QString format(qint64 number);

struct Drawn {
    qint64 number = 0;
    QString code;
};

// Draws the next code inside the saving transaction: the counter row is read under a write lock and the
// new number written back, so two workstations never draw the same code. A counter that is null or empty
// counts as 0. A code some member holds already (a counter set back, members brought in from another
// list) is passed over for the first free one, and the counter ends at the code drawn. One exchange with
// the database, unless the counter lags behind the members' codes. Throws DbError.
Drawn draw(Transaction& transaction);

} // namespace MemberCode
