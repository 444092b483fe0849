#include "DosPrint.h"

#include "AtomicFile.h"
#include "Delay.h"
#include "ProgramFolder.h"
#include "ReportError.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace DosPrint
{

namespace
{
QString& program()
{
    static QString name = QStringLiteral("lp");
    return name;
}
} // namespace

QString folder()
{
    return ProgramFolder::file(QStringLiteral("KZ4Tmp"));
}

QString copyPath()
{
    return folder() + QStringLiteral("/Tmprep.prn");
}

QString printProgram()
{
    return program();
}

void setPrintProgram(const QString& name)
{
    program() = name.isEmpty() ? QStringLiteral("lp") : name;
}

void print(const QString& reportFile)
{
    if (!QDir().mkpath(folder()))
        throw ReportError::fileAccess();
    QFile report(reportFile);
    if (!report.open(QIODevice::ReadOnly))
        throw ReportError::fileNotFound();
    if (!AtomicFile::write(copyPath(), report.readAll()))
        throw ReportError::fileAccess();
    DELAY();
    if (!QProcess::startDetached(program(), {copyPath()}, folder()))
        throw ReportError::fileNotFound();
}

} // namespace DosPrint
