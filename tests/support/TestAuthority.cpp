/*
 * Gives tests the certificate files for checking verified encryption: one path comes from the
 * environment, the other certificate is made on the spot by the openssl command.
 */
#include "TestAuthority.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace TestAuthority
{

QString serverAuthority()
{
    return qEnvironmentVariable("KZ4_TEST_PG_AUTHORITY");
}

bool makeOther(const QString& file)
{
    // Holds the private key and is deleted on return, so only the certificate in the given file
    // remains.
    QTemporaryDir keys;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new"),
                   QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Another shop's authority"), QStringLiteral("-addext"),
                   QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-keyout"),
                   keys.filePath(QStringLiteral("other.key")), QStringLiteral("-out"), file});
    // waitForFinished is also false when openssl could not be started. The exit code means
    // something only after a normal exit, so that is tested first.
    if (!openssl.waitForFinished(60'000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        qWarning() << "openssl could not make an authority:" << openssl.readAllStandardError();
        return false;
    }
    return QFileInfo::exists(file);
}

} // namespace TestAuthority
