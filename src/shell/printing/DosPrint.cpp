#include "DosPrint.h"

#include "AtomicFile.h"
#include "Delay.h"
#include "FileSync.h"
#include "ProgramFolder.h"
#include "ReportError.h"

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

// How long the print command may take to start and to answer: it only hands the file to the scheduler.
constexpr int AnswerTime = 5000;

// The print command's refusal with its own words (its error output, else what it printed).
ReportError refusal(QProcess& lp)
{
    QString text = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (text.isEmpty())
        text = QString::fromLocal8Bit(lp.readAllStandardOutput()).trimmed();
    if (text.isEmpty())
        return ReportError::printerError();
    return ReportError(ReportError::printerError().number(), text);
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
    if (!FileSync::makeFolder(folder()))
        throw ReportError::fileAccess();
    QFile report(reportFile);
    if (!report.open(QIODevice::ReadOnly))
        throw ReportError::fileNotFound();
    if (!AtomicFile::copy(report, copyPath()))
        throw ReportError::fileAccess();
    DELAY();
    QProcess lp;
    lp.setWorkingDirectory(folder());
    lp.start(program(), {copyPath()});
    if (!lp.waitForStarted(AnswerTime))
        throw ReportError::fileNotFound();
    if (!lp.waitForFinished(AnswerTime)) {
        lp.kill();
        lp.waitForFinished(AnswerTime);
        throw ReportError::printerError();
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw refusal(lp);
}

} // namespace DosPrint
