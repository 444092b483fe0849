/*
 * Reads and writes the user rows of MASUSER for the permissions window. Names are trimmed on the
 * way into each statement, so a lookup finds what an insert stored. The reads take a plain
 * connection; the writes take the caller's Transaction and leave the commit to it.
 */
#include "UserStore.h"

#include "BlankText.h"
#include "Exchange.h"
#include "Passwords.h"

namespace UserStore
{

Recordset browse(Connection& connection)
{
    return connection.query(QStringLiteral("SELECT FUSERNAME FROM MASUSER ORDER BY FUSERNAME"));
}

namespace
{

const QString ByNameQuery = QStringLiteral("SELECT * FROM MASUSER WHERE FUSERNAME = ?");

} // namespace

Recordset byName(Connection& connection, const QString& name)
{
    return connection.query(ByNameQuery, {trimBlanks(name)});
}

Shown shown(Connection& connection, const QString& name)
{
    // Both queries are queued first and go out with the one send(); their rows are dereferenced
    // only after it.
    Exchange exchange(connection);
    const Exchange::Rows row = exchange.query(ByNameQuery, {trimBlanks(name)});
    const Exchange::Rows failures = SignInFailures::queueLatest(exchange, trimBlanks(name), FailuresShown);
    exchange.send();
    return {*row, SignInFailures::failuresIn(*failures)};
}

QList<SignInFailures::Failure> failures(Connection& connection, const QString& name)
{
    Exchange exchange(connection);
    const Exchange::Rows failures = SignInFailures::queueLatest(exchange, trimBlanks(name), FailuresShown);
    exchange.send();
    return SignInFailures::failuresIn(*failures);
}

bool hasEncodedForm(const QString& name)
{
    // A null encoding is the sign that the name cannot serve as a password.
    return !EncodePassword(trimBlanks(name)).isNull();
}

bool insertUser(Transaction& transaction, const QString& name, const QString& section,
                const QString& permission)
{
    Connection& connection = transaction.connection();
    // The lock comes before the name check, so no other writer can add the same name between the
    // check and the insert. A dialect that returns an empty text has no lock statement to run
    // here.
    const QString lock = connection.dialect().lockTableForWrite(QString::fromLatin1(Table));
    if (!lock.isEmpty())
        connection.execute(lock);
    const QString user = trimBlanks(name);
    if (!byName(connection, user).isEmpty())
        return false;
    // The password is made from the trimmed name, the same text that is stored as FUSERNAME.
    connection.execute(
        QStringLiteral("INSERT INTO MASUSER (FUSERNAME, FSECTION, FPASSWD, FPERMISSION) VALUES (?, ?, ?, ?)"),
        {user, trimBlanks(section), PasswordHash::hashEncoded(EncodePassword(user)), permission});
    return true;
}

void updateUser(Transaction& transaction, const QString& name, const QString& section,
                const QString& permission)
{
    // The values follow the order of the question marks, permission before section, which differs
    // from the parameter order.
    transaction.connection().execute(
        QStringLiteral("UPDATE MASUSER SET FPERMISSION = ?, FSECTION = ? WHERE FUSERNAME = ?"),
        {permission, trimBlanks(section), trimBlanks(name)});
}

void deleteUser(Transaction& transaction, const QString& name)
{
    // A name that matches no row deletes nothing and raises no error.
    transaction.connection().execute(QStringLiteral("DELETE FROM MASUSER WHERE FUSERNAME = ?"),
                                     {trimBlanks(name)});
}

} // namespace UserStore
