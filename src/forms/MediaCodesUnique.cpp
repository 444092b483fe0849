#include "MediaCodesUnique.h"

#include "Connection.h"
#include "SchemaList.h"
#include "SessionFacts.h"

namespace
{

const QString Fact = QStringLiteral("media codes unique");

bool indexedUnique(Connection& connection)
{
    const SchemaIndex& unique = UniqueMediaCodeIndex();
    const QString opening = QStringLiteral("CREATE UNIQUE INDEX %1 ").arg(unique.name);
    for (Recordset rs = connection.query(connection.dialect().indexesOfTable(), {unique.table}); !rs.eof();
         rs.moveNext()) {
        if (rs.value(0).toString().startsWith(opening, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool mediaCodesUnique(Connection& connection)
{
    // Read once for the connection: the schema builder makes the index unique once the codes are, and
    // nothing takes it away again under an open connection (a restore opens a new one). Codes made unique
    // meanwhile keep the lookup per line, which gives the same lines.
    if (const std::optional<QVariant> known = SessionFacts::find(connection, Fact))
        return known->toBool();
    const bool unique = indexedUnique(connection);
    SessionFacts::keep(connection, Fact, unique);
    return unique;
}
