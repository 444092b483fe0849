#include "MediaCodesUnique.h"

#include "Connection.h"
#include "SchemaList.h"
#include "SessionFacts.h"

namespace
{

// Read once for the connection: the schema builder makes the index unique once the codes are, and nothing
// takes it away again under an open connection (a restore opens a new one). Codes made unique meanwhile
// keep the lookup per line, which gives the same lines.
const QString Fact = QStringLiteral("media codes unique");

QString indexesStatement(const Connection& connection)
{
    return connection.dialect().indexesOfTable();
}

QVariantList indexesValues()
{
    return {UniqueMediaCodeIndex().table};
}

// Whether the table's indexes (their definitions in the first column) hold the unique one.
bool holdsUniqueIndex(Recordset indexes)
{
    const SchemaIndex& unique = UniqueMediaCodeIndex();
    const QString opening = QStringLiteral("CREATE UNIQUE INDEX %1 ").arg(unique.name);
    for (indexes.moveFirst(); !indexes.eof(); indexes.moveNext()) {
        if (indexes.value(0).toString().startsWith(opening, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool mediaCodesUnique(Connection& connection)
{
    if (const std::optional<QVariant> known = SessionFacts::find(connection, Fact))
        return known->toBool();
    const bool unique = holdsUniqueIndex(connection.query(indexesStatement(connection), indexesValues()));
    SessionFacts::keep(connection, Fact, unique);
    return unique;
}

MediaCodesUniqueQuestion::MediaCodesUniqueQuestion(Exchange& exchange) : m_connection(exchange.connection())
{
    if (const std::optional<QVariant> known = SessionFacts::find(m_connection, Fact))
        m_known = known->toBool();
    else
        m_indexes = exchange.query(indexesStatement(m_connection), indexesValues());
}

bool MediaCodesUniqueQuestion::answer() const
{
    if (m_known)
        return *m_known;
    const bool unique = holdsUniqueIndex(**m_indexes);
    SessionFacts::keep(m_connection, Fact, unique);
    return unique;
}
