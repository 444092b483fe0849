#include "DosPrint.h"

#include "AtomicFile.h"
#include "Delay.h"
#include "FileSync.h"
#include "PrinterPaper.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "ReportError.h"
#include "TextSheetLayout.h"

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

// The raw text printer of the settings file; empty when none is named.
QString rawTextPrinter()
{
    return ProfileFile(ProgramFolder::file(QStringLiteral("Quellbar.INI")))
        .read(QStringLiteral("APATH"), QStringLiteral("DOSPRINTER"))
        .trimmed();
}

// The arguments of the print command before the file: the raw text printer and "raw", or the options that
// lay the report on the default printer's paper.
QStringList printOptions(const QByteArray& report)
{
    const QString printer = rawTextPrinter();
    if (!printer.isEmpty())
        return {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw")};
    return TextSheetLayout::layOut(report, PrinterPaper::defaultPaper()).lpOptions();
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
    if (!report.seek(0))
        throw ReportError::fileNotFound();
    const QStringList options = printOptions(report.readAll());
    DELAY();
    QProcess lp;
    lp.setWorkingDirectory(folder());
    lp.start(program(), options + QStringList{copyPath()});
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
