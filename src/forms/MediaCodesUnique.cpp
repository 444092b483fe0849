#include "MediaCodesUnique.h"

#include "Connection.h"
#include "SchemaList.h"

bool mediaCodesUnique(Connection& connection)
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
