#include "DiskRoom.h"

#include "PartFile.h"

#include <QByteArray>

#include <cerrno>
#include <unistd.h>

namespace DiskRoom
{

bool takes(const QString& folder, qint64 bytes)
{
    // A part file: a run killed while it writes leaves nothing the next start does not remove.
    PartFile probe(folder + QStringLiteral("/room"));
    if (!probe.exists())
        return errno != ENOSPC && errno != EDQUOT;
    const QByteArray zeros(64 * 1024, '\0');
    for (qint64 left = bytes; left > 0;) {
        const ssize_t written =
            ::write(probe.descriptor(), zeros.constData(), size_t(qMin<qint64>(left, zeros.size())));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno != ENOSPC && errno != EDQUOT;
        if (written == 0)
            return true;
        left -= written;
    }
    return true;
}

} // namespace DiskRoom
