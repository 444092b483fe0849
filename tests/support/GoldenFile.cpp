/*
 * Compares produced bytes with a stored file; the emptiness test keeps an unreadable file, read as
 * empty, from matching an empty report.
 */
#include "GoldenFile.h"

#include "FileBytes.h"

namespace GoldenFile
{

bool matches(const QByteArray& produced, const QString& goldenPath)
{
    if (qEnvironmentVariableIsSet("KZ_WRITE_GOLDEN"))
        FileBytes::write(goldenPath, produced);
    return !produced.isEmpty() && produced == FileBytes::read(goldenPath);
}

} // namespace GoldenFile
