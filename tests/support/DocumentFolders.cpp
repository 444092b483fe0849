/*
 * Deletes the whole folder around each listed document, including anything else stored there.
 */
#include "DocumentFolders.h"

#include <QDir>
#include <QFileInfo>

namespace DocumentFolders
{

void remove(QStringList& documents)
{
    for (const QString& document : std::as_const(documents))
        QDir(QFileInfo(document).absolutePath()).removeRecursively();
    documents.clear();
}

} // namespace DocumentFolders
