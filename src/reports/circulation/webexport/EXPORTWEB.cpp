/*
 * Takes a purchase-date range and writes the web export into the program folder. The export step
 * gives runExport the file path, a call to WebExport::write with a progress callback, and the text
 * for a range without media; the success message is shown only when runExport returns true.
 */
#include "EXPORTWEB.h"

#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "WebExport.h"

#include <QElapsedTimer>

namespace
{
// The status panel follows the export at most this often, so painting never slows it down.
constexpr qint64 ProgressIntervalMs = 250;
} // namespace

EXPORTWEB::EXPORTWEB(QWidget* parent)
    : ReportForm(QStringLiteral("EXPORTWEB"), QStringLiteral("Export to Web . . ."), parent)
{
    addDateRange();
}

void EXPORTWEB::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1");
    RequiredCount = 2;
    FocusOrder = QStringLiteral("M0,M1");
    FocusCount = 2;
}

void EXPORTWEB::Gen_Report_Data_CSV()
{
    const WebExport exporter(*DbConnection, reportDates());
    QElapsedTimer sinceShown;
    sinceShown.start();
    const WebExport::Progress progress = [this, &sinceShown](const QString& code, qint64 line) {
        if (line > 1 && sinceShown.elapsed() < ProgressIntervalMs)
            return;
        sinceShown.restart();
        setStatusPanelText(code + QStringLiteral("-->") + QString::number(line));
        repaint();
    };
    const bool written = runExport(
        ProgramFolder::file(WebExport::FileName),
        [&exporter, &progress](const QString& path) { return exporter.write(path, progress); },
        QStringLiteral("No media purchased for the given date range"));
    if (written)
        Messages::show(QStringLiteral("Export Data Generated Successfully"), QString(),
                       Messages::Icon::Exclamation);
}
