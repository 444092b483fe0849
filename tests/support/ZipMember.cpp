/*
 * Runs unzip from the PATH and blocks, for at most Qt's default 30 seconds, until it ends.
 */
#include "ZipMember.h"

#include <QProcess>

QByteArray zipMember(const QString& archive, const QString& member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}
