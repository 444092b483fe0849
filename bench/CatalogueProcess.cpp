/*
 * Runs the benchmark's own program a second time as a child and talks with it over pipes, one line
 * each way. The parent's side puts the settings into the child's environment, starts it and keeps
 * its first line; asked() then writes a line and reads one back. The child's side rebuilds the
 * settings with handedOver() and loops on its input until the parent's destructor closes it. Both
 * sides must agree on the variable names and on one line per answer.
 */
#include "CatalogueProcess.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

CatalogueProcess::CatalogueProcess(const CatalogueSettings& settings, const QStringList& arguments)
{
    const ConnectionSettings& c = settings.connection;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KZ_CATALOGUE_FILE"), c.sqliteFile);
    environment.insert(QStringLiteral("KZ_CATALOGUE_SERVER"),
                       QStringLiteral("%1:%2").arg(c.host).arg(c.port));
    environment.insert(QStringLiteral("KZ_CATALOGUE_DATABASE"), c.databaseName);
    environment.insert(QStringLiteral("KZ_CATALOGUE_LOGIN"), c.user);
    environment.insert(QStringLiteral("KZ_CATALOGUE_PASSWORD"), c.password);
    environment.insert(QStringLiteral("KZ_CATALOGUE_AUTHORITY"), c.serverAuthority);
    m_process.setProcessEnvironment(environment);
    // The child's error text goes straight to ours, so that its output holds nothing but the lines
    // read here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationFilePath(), arguments);
    // A read may bring part of a line, so this waits on until a whole one is there, the child ends
    // or 30 seconds pass in silence.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
    }
    m_firstLine = QString::fromUtf8(m_process.readLine()).trimmed();
}

CatalogueProcess::~CatalogueProcess()
{
    m_process.closeWriteChannel();
    m_process.waitForFinished(30000);
}

CatalogueSettings CatalogueProcess::handedOver()
{
    // A file name that is not empty decides for the embedded shop, and the server's variables are
    // then not read.
    if (!qEnvironmentVariableIsEmpty("KZ_CATALOGUE_FILE"))
        return CatalogueSettings::embedded(qEnvironmentVariable("KZ_CATALOGUE_FILE"));
    CatalogueSettings settings = CatalogueSettings::server(qEnvironmentVariable("KZ_CATALOGUE_SERVER"),
                                                           qEnvironmentVariable("KZ_CATALOGUE_LOGIN"),
                                                           qEnvironmentVariable("KZ_CATALOGUE_PASSWORD"));
    settings.connection.databaseName = qEnvironmentVariable("KZ_CATALOGUE_DATABASE");
    settings.connection.serverAuthority = qEnvironmentVariable("KZ_CATALOGUE_AUTHORITY");
    return settings;
}

QString CatalogueProcess::asked(const QByteArray& line)
{
    m_process.write(line + '\n');
    m_process.waitForBytesWritten(10000);
    while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void CatalogueProcess::answerUntilTold(const std::function<QByteArray(const QByteArray& line)>& answer)
{
    char line[256];
    // A line must fit in 255 bytes with its newline: a longer one would be read in pieces, each
    // answered, and answers would no longer pair with questions.
    while (std::fgets(line, sizeof line, stdin)) {
        std::fputs((answer(QByteArray(line).trimmed()) + '\n').constData(), stdout);
        // Output to a pipe is buffered in blocks: unflushed, the answer would stay here while
        // asked() waits for it.
        std::fflush(stdout);
    }
}

void CatalogueProcess::waitUntilTold()
{
    char rest[64];
    while (std::fread(rest, 1, sizeof rest, stdin) > 0) {
    }
}
